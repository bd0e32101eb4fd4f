#pragma once
// The background music: the hidden host frmMuziek, which holds the one player and the number of
// the tune that the next choice opens, and the three procedures that drive a player.
#include "sound/audio.h"
#include "toolkit/screen.h"

namespace kk {

class MuziekHost : public tk::Screen {
    Q_OBJECT
public:
    // The player it holds, which outlives it.
    explicit MuziekHost(MusicPlayer& player);
    MusicPlayer& player() const { return m_player; }
    // The tune the next choice opens: the one last picked in a music panel, 7 at first.
    int keuze() const { return m_keuze; }
    void setKeuze(int tune) { m_keuze = tune; }

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    MusicPlayer& m_player;
    int m_keuze = 7;
};

namespace Muziek {
// How many times in a row a tune plays: the start tune and a chosen one alike.
inline constexpr int TunePlays = 20;
// The file of tune k (1 to 8), or an empty text for any other number.
QString tuneFile(int k);
// Opens the start tune "cooleys.mid" from the current folder's Geluid and plays it 20 times.
void StartMuziek(MusicPlayer& player);
// The music toggle: halts a playing tune, plays a stopped one, leaves a busy player alone.
void WisselMuziek(MusicPlayer& player);
// Halts, opens tune k (1 to 8; any other number keeps the file the player has), plays it 20 times.
void KiesMuziek(MusicPlayer& player, int k);
// At the splash screen's end: loads the host hidden, whose load step starts the music.
void startAtStartup(MuziekHost& host);
} // namespace Muziek

} // namespace kk
