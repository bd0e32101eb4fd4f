#pragma once
// The music's level: where the mixer's music volume stands, and how it steps back while the voice
// speaks and comes back afterwards. Plain arithmetic, so that the sound layer's audio thread only
// has to advance it once per mixing pass.
namespace kk {

class MusicLevel {
public:
    // The music's volume on the mixer's scale (0 to 128) when it is not stepped back. At the
    // mixer's full volume the loudest of our tunes peaks at -1.2 dBFS (ballet.mid) and the effects
    // at -3.1 dBFS, so an effect over a loud passage would pass full scale and clip. At 40
    // (-10.1 dB) the tunes peak at -11.3 dBFS at most, and a tune and an effect together stay
    // below -0.2 dBFS even where their peaks meet. The effects keep their level.
    static constexpr int BaseVolume = 40;
    // How far the music steps back while the voice speaks, chosen on its own, as if the music were
    // at full volume: there the voice was measured at a median of -16 dBFS and the music at
    // -18 dBFS, so for the voice to stand 10 dB above the music the music must drop at least 12 dB;
    // 3 dB more covers the louder tunes and passages (the loudest tenth of their speech band is
    // 2 dB above the start tune's). At the base volume it is 7 on the mixer's scale (-15.1 dB).
    static constexpr double DuckedDb = -15.0;
    // Short ramps, so that the change is heard as a step back and not as a click: down quickly, so
    // that the first word is not covered, and up again more slowly.
    static constexpr double DownMs = 150.0;
    static constexpr double UpMs = 400.0;

    // Starting at the given place: stepped back or not.
    explicit MusicLevel(bool ducked = false) : m_db(ducked ? DuckedDb : 0.0) {}

    // The level after `ms` of output spent moving toward the ducked level or back to the base,
    // linearly in decibels, never past its end.
    void advance(bool ducked, double ms);

    // The current level in decibels relative to the base (0 to DuckedDb).
    double db() const { return m_db; }
    // The mixer's music volume for the current level.
    int volume() const;

private:
    double m_db;
};

} // namespace kk
