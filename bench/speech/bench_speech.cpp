// The voice's delay: from the click on "Hoger" to the first spoken sample that reaches the output;
// from the tick of the switch "Voorlezen" to the first spoken sample; and its cost while the game is
// idle.
//   bench_speech guess <data folder> <runs>
//   bench_speech tick <data folder> <cold|warm>
//                         the program's flow from its start to the variant choice, the switch
//                         ticked: to the first sample of "Voorlezen staat aan." on the output; cold:
//                         the tick starts the speech service (as the first tick of a session does),
//                         warm: the service already runs (another client is connected)
//   bench_speech idle <data folder> <seconds> <voice|none>
//                         processor time on the idle game screen, with the voice made, connected
//                         and having spoken a sentence (voice), or with no voice (none)
//   bench_speech duck <data folder> <runs>
//                         the music stepping back while the voice speaks (see duck() below)
// Runs inside tests/voice/speech-session (speech-dispatcher with espeak-ng on a PulseAudio null
// output), under Xvfb with the xcb platform and SDL's dummy audio driver. The game screen is real;
// its boxes are scripted and answered at once, and the outcome box, as it opens, has its title
// and lines said by the real voice (kk::SpeechVoice), as the program's voice says them when the box
// opens. The output is read from the null sink's monitor by parec in chunks of 10 ms, on a thread
// of its own; a chunk's time is when it was read, so a figure is late by at most a chunk.
// The floor: the same sentence given straight to the same voice, without a click.
#include "benchutil.h"
#include "qtbenchutil.h"
#include "speech/levels.h"

#include "app/flow.h"
#include "core/folders.h"
#include "core/voorlezer.h"
#include "screens/gamescreen.h"
#include "screens/introscreen.h"
#include "screens/kiezenscreen.h"
#include "sound/audio.h"
#include "toolkit/displayscale.h"
#include "toolkit/toolkit.h"
#include "voice/speechvoice.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTranslator>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using kkbench::copyTree;
using kkbench::decibels;
using kkbench::settle;
using kkbench::speechBand;
using kkbench::waitFor;
using kkbench::windowPower;

// What reaches the null output, read from its monitor by parec on a thread of its own.
class Monitor {
public:
    bool start()
    {
        m_pipe = ::popen("parec -d x.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=10", "r");
        if (!m_pipe)
            return false;
        m_thread = std::thread([this] { read(); });
        return true;
    }
    // The program leaves by _Exit: parec ends at its next write into the closed pipe.
    ~Monitor()
    {
        if (m_thread.joinable())
            m_thread.detach();
    }
    // From now on, the time of the first loud sample.
    void arm()
    {
        m_first.store(-1);
        m_armed.store(true);
    }
    double first() const { return m_first.load(); }
    double lastLoud() const { return m_lastLoud.load(); }
    bool running() const { return m_reading.load(); }

private:
    void read()
    {
        char buffer[4096];
        const int fd = ::fileno(m_pipe);
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                return;
            const double now = kkbench::monoMs();
            m_reading.store(true);
            bool loud = false;
            for (ssize_t i = 0; i + 1 < n; i += 2) {
                const auto s =
                    static_cast<qint16>(static_cast<quint8>(buffer[i]) | (static_cast<quint8>(buffer[i + 1]) << 8));
                if (s > 200 || s < -200) {
                    loud = true;
                    break;
                }
            }
            if (!loud)
                continue;
            m_lastLoud.store(now);
            if (m_armed.load() && m_first.load() < 0) {
                m_first.store(now);
                m_armed.store(false);
            }
        }
    }

    FILE* m_pipe = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_reading{false};
    std::atomic<double> m_first{-1};
    std::atomic<double> m_lastLoud{-1};
};

// The boxes, answered at once; the outcome box after an armed click is said as it opens.
class Player : public tk::Dialogs {
public:
    kk::SpeechVoice* voice = nullptr;
    bool sayNextBox = false;
    QString said;
    int messageBox(const QString& prompt, int style, const QString& title, const QString&) override
    {
        if (style & tk::vbCritical)
            std::fprintf(stderr, "%s\n", qPrintable(prompt));
        if (sayNextBox && voice) {
            sayNextBox = false;
            said = title + QLatin1Char(' ') + prompt;
            voice->say(said);
        }
        return (style & tk::vbYesNo) ? tk::vbNo : tk::vbOK;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return QStringLiteral("Anna"); }
};

// Everything a null output's monitor gives, read by parec on a thread of its own: the samples (the
// two channels' mean, full scale 1.0) and the time of the first on the monotonic clock. That time
// is taken from the chunk that came soonest after its samples were played, so that two recordings
// line up within a chunk (10 ms).
class Recording {
public:
    static constexpr double Rate = 44100;

    bool start(const char* source)
    {
        const QByteArray command =
            QByteArray("parec -d ") + source + " --raw --format=s16le --rate=44100 --channels=2 --latency-msec=10";
        m_pipe = ::popen(command.constData(), "r");
        if (!m_pipe)
            return false;
        m_thread = std::thread([this] { read(); });
        return true;
    }
    // The program leaves by _Exit: parec ends at its next write into the closed pipe.
    ~Recording()
    {
        if (m_thread.joinable())
            m_thread.detach();
    }
    // The time of the latest sample, or -1 before any.
    double until() const
    {
        std::lock_guard lock(m_mutex);
        return m_samples.empty() ? -1 : m_first + double(m_samples.size()) * 1000 / Rate;
    }
    // The samples from one time to another on the monotonic clock (as many as there are).
    std::vector<double> between(double fromMs, double toMs) const
    {
        std::lock_guard lock(m_mutex);
        const auto at = [&](double ms) {
            return size_t(std::clamp((ms - m_first) * Rate / 1000, 0.0, double(m_samples.size())));
        };
        return std::vector<double>(m_samples.begin() + long(at(fromMs)), m_samples.begin() + long(at(toMs)));
    }

private:
    void read()
    {
        char buffer[4096];
        QByteArray pending;
        const int fd = ::fileno(m_pipe);
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                return;
            const double now = kkbench::monoMs();
            pending.append(buffer, n);
            const qsizetype frames = pending.size() / 4;
            std::lock_guard lock(m_mutex);
            for (qsizetype i = 0; i < frames; ++i) {
                const auto* b = reinterpret_cast<const quint8*>(pending.constData() + 4 * i);
                const auto left = static_cast<qint16>(b[0] | (b[1] << 8));
                const auto right = static_cast<qint16>(b[2] | (b[3] << 8));
                m_samples.push_back((left + right) / 65536.0);
            }
            pending.remove(0, frames * 4);
            m_first = std::min(m_first, now - double(m_samples.size()) * 1000 / Rate);
        }
    }

    FILE* m_pipe = nullptr;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<double> m_samples;
    double m_first = 1e300;
};

// A tune of one held note on the ocarina, whose level holds within 0.2 dB: the music's own level
// before, during and after the voice can then be told apart from the ups and downs of a real tune.
QByteArray heldNote(int seconds)
{
    const auto be = [](QByteArray& b, quint32 v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    QByteArray track("\x00\xFF\x51\x03\x07\xA1\x20\x00\xC0\x4F\x00\x90\x3C\x64", 14);
    // The note's length in ticks (960 a second), as a variable-length number.
    quint32 ticks = quint32(seconds) * 960;
    QByteArray length(1, char(ticks & 0x7F));
    while (ticks >>= 7)
        length.prepend(char(0x80 | (ticks & 0x7F)));
    track += length + QByteArray("\x80\x3C\x40\x00\xFF\x2F\x00", 7);
    QByteArray mid("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0MTrk", 18);
    be(mid, quint32(track.size()), 4);
    return mid + track;
}

// The music stepping back while the voice speaks. Inside tests/voice/speech-session with a second
// null output m (--sink m), the voice sent to x (--conf-line 'AudioPulseDevice "x"') and the game's
// sound to m (SDL_AUDIODRIVER=pulseaudio, PULSE_SINK=m); the two monitors are recorded apart. The
// real sound layer plays the music, the real voice says a sentence of the game, and the voice's
// speakingChanged goes to the music player's setDucked, as the flow connects them. Each run:
// - on the start tune (cooleys.mid, from its beginning): the voice's level minus the music's in
//   the speech band, over the 50 ms windows in which the voice is heard (louder than -45 dBFS);
//   the same with the music left where it is (not stepped back), in a run of its own;
// - on a held note: how far the music is down while the voice is heard (the median window), and
//   the time from the voice's last heard window to the music back within 1 dB of its level before
//   (20 ms windows, staying there), and of that the time until the voice told that it had stopped
//   (the speech service's part);
// - on both stepped-back runs: the music's peak while the voice is heard, and the voice's own peak
//   (dBFS), which tell whether the two together can pass full scale.
int duck(const QString& data, int runs)
{
    if (qgetenv("PULSE_SINK") != "m" || qgetenv("SDL_AUDIODRIVER") != "pulseaudio") {
        std::fprintf(stderr, "bench_speech duck: run with PULSE_SINK=m SDL_AUDIODRIVER=pulseaudio inside "
                             "speech-session --sink m --conf-line 'AudioPulseDevice \"x\"'\n");
        return 2;
    }
    kk::setAudioModulePath(QStringLiteral(KK_AUDIO_MODULE));
    QTemporaryDir dir;
    QFile note(dir.filePath(QStringLiteral("noot.mid")));
    if (!note.open(QIODevice::WriteOnly) || note.write(heldNote(600)) < 0)
        return 1;
    note.close();
    const QString tune = data + QStringLiteral("/Geluid/cooleys.mid");

    Recording voiceOut, musicOut;
    if (!voiceOut.start("x.monitor") || !musicOut.start("m.monitor") ||
        !waitFor([&] { return voiceOut.until() > 0 && musicOut.until() > 0; }, 20000, 2)) {
        std::fprintf(stderr, "cannot record the outputs' monitors\n");
        return 1;
    }
    kk::SpeechVoice voice;
    bool told = false, available = false;
    QObject::connect(&voice, &kk::Voice::availability, [&](bool ok, const QString& why) {
        told = true;
        available = ok;
        if (!ok)
            std::fprintf(stderr, "no voice: %s\n", qPrintable(why));
    });
    if (!waitFor([&] { return told; }, 60000, 2) || !available)
        return 1;
    bool stepBack = true;
    double stoppedAt = -1;
    QObject::connect(&voice, &kk::Voice::speakingChanged, [&](bool speaking) {
        if (!speaking)
            stoppedAt = kkbench::monoMs();
        if (stepBack)
            kk::realMusicPlayer().setDucked(speaking);
    });
    const QString sentence =
        kk::Voorlezer::spoken({QStringLiteral("De nieuwe kaart is harten vrouw."),
                               QStringLiteral("PRIMA ! Je keuze is GOED !"), QStringLiteral("Je hebt nu 6 punten.")});
    constexpr double Window = 50, Fine = 20;
    const double heard = std::pow(10.0, -45.0 / 10);
    int failed = 0;
    enum Kind { HeldNote, Tune, TuneLeft };
    for (int run = 0; run < runs; ++run) {
        for (const Kind kind : {HeldNote, Tune, TuneLeft}) {
            kk::MusicPlayer& player = kk::realMusicPlayer();
            player.halt();
            player.setFileName(kind == HeldNote ? note.fileName() : tune);
            player.setPlayCount(1);
            player.play();
            stepBack = kind != TuneLeft;
            if (!waitFor([&] { return player.playState() == kk::MusicPlayer::Playing; }, 20000)) {
                ++failed;
                continue;
            }
            settle(2500);
            const double saidAt = kkbench::monoMs();
            stoppedAt = -1;
            voice.say(sentence);
            if (!waitFor([&] { return stoppedAt > 0; }, 30000)) {
                ++failed;
                continue;
            }
            const double from = saidAt - 1600, to = stoppedAt + 1800;
            waitFor([&] { return voiceOut.until() > to && musicOut.until() > to; }, 10000);
            const std::vector<double> v = voiceOut.between(from, to);
            const std::vector<double> m = musicOut.between(from, to);
            const size_t w = size_t(Window * Recording::Rate / 1000);
            const std::vector<double> pv = windowPower(v, w), pm = windowPower(m, w);
            const std::vector<double> pvb = windowPower(speechBand(v, Recording::Rate), w);
            const std::vector<double> pmb = windowPower(speechBand(m, Recording::Rate), w);
            const size_t windows = std::min(pv.size(), pm.size());
            double voiceBand = 0, musicBand = 0, voicePeak = 0, musicPeak = 0;
            size_t lastHeard = 0, firstHeard = windows;
            for (size_t k = 0; k < windows; ++k) {
                if (pv[k] < heard)
                    continue;
                voiceBand += pvb[k];
                musicBand += pmb[k];
                firstHeard = std::min(firstHeard, k);
                lastHeard = k;
                for (size_t i = k * w; i < (k + 1) * w; ++i) {
                    voicePeak = std::max(voicePeak, std::abs(v[i]));
                    musicPeak = std::max(musicPeak, std::abs(m[i]));
                }
            }
            if (firstHeard == windows || musicBand <= 0) {
                ++failed;
                continue;
            }
            if (kind != HeldNote) {
                kkbench::put(kind == Tune ? "duck.margin_db" : "duck.margin_left_db",
                             decibels(voiceBand) - decibels(musicBand));
            }
            if (kind != TuneLeft) {
                kkbench::put("duck.music_peak_dbfs", 20 * std::log10(std::max(musicPeak, 1e-9)));
                kkbench::put("duck.voice_peak_dbfs", 20 * std::log10(voicePeak));
            }
            if (kind != HeldNote)
                continue;
            // The held note's level before the sentence, while it is heard, and after.
            const size_t fine = size_t(Fine * Recording::Rate / 1000);
            const std::vector<double> pf = windowPower(m, fine);
            double before = 0;
            const size_t beforeEnd = size_t((saidAt - 100 - from) / Fine);
            for (size_t j = size_t(100 / Fine); j < beforeEnd; ++j)
                before += pf[j];
            const double level = decibels(before / double(beforeEnd - size_t(100 / Fine)));
            std::vector<double> down;
            for (size_t k = firstHeard; k <= lastHeard; ++k) {
                if (pv[k] >= heard)
                    down.push_back(decibels(pm[k]) - level);
            }
            std::nth_element(down.begin(), down.begin() + long(down.size() / 2), down.end());
            kkbench::put("duck.drop_db", down[down.size() / 2]);
            const double lastMs = double(lastHeard + 1) * Window;
            size_t back = pf.size();
            for (size_t j = pf.size(); j-- > size_t(lastMs / Fine);) {
                if (decibels(pf[j]) < level - 1)
                    break;
                back = j;
            }
            if (back + size_t(500 / Fine) > pf.size()) {
                ++failed;
                continue;
            }
            kkbench::put("duck.back_ms", double(back + 1) * Fine - lastMs);
            kkbench::put("duck.told_ms", stoppedAt - from - lastMs);
        }
    }
    kk::realMusicPlayer().halt();
    voice.stop();
    std::fflush(stdout);
    std::_Exit(failed ? 1 : 0);
}

// Until nothing has been heard for a while.
bool waitQuiet(const Monitor& monitor)
{
    return waitFor([&] { return monitor.lastLoud() < 0 || kkbench::monoMs() - monitor.lastLoud() > 300; }, 30000, 2);
}

// The processor time of the given seconds of rest, put under the key; then the end at once (the
// voice's threads are not waited for).
[[noreturn]] void restAndEnd(const char* key, int seconds)
{
    const double cpu0 = kkbench::cpuSeconds();
    settle(seconds * 1000);
    kkbench::put(key, kkbench::cpuSeconds() - cpu0);
    std::fflush(stdout);
    std::_Exit(0);
}
} // namespace

int main(int argc, char* argv[])
{
    tk::ScaleChoice scale(std::nullopt, argc, argv);
    QApplication app(argc, argv);
    scale.applicationMade();
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QApplication::arguments();
    if (args.size() < 4 || qEnvironmentVariableIsEmpty("KK_SPEECH_LOG")) {
        std::fprintf(stderr, "usage: speech-session -- bench_speech guess|tick|idle|duck <data folder> "
                             "<runs|cold|warm|seconds> ...\n");
        return 2;
    }
    if (args[1] == QLatin1String("duck"))
        return duck(args[2], std::max(1, args[3].toInt()));
    const bool idle = args[1] == QLatin1String("idle");
    const bool withVoice = !idle || args.value(4) == QLatin1String("voice");
    const int runs = std::max(1, args[3].toInt());
    QTemporaryDir dir;
    for (const char* sub : {"Beeld", "Geluid", "Data"}) {
        if (!copyTree(args[2] + QLatin1Char('/') + QLatin1String(sub), dir.filePath(QLatin1String(sub)))) {
            std::fprintf(stderr, "cannot copy %s from %s\n", sub, qPrintable(args[2]));
            return 1;
        }
    }
    QDir::setCurrent(dir.path());
    QTranslator dutch;
    tk::installDutchTranslation(dutch);
    Player player;
    kk::Flow flow({.dialogs = &player, .appFolder = dir.path()});

    if (args[1] == QLatin1String("tick")) {
        Monitor monitor;
        if (!monitor.start() || !waitFor([&] { return monitor.running(); }, 20000, 2)) {
            std::fprintf(stderr, "cannot record the output's monitor\n");
            std::_Exit(1);
        }
        // Warm: the service started by another client, which stays connected.
        std::unique_ptr<kk::SpeechVoice> other;
        if (args[3] == QLatin1String("warm")) {
            other = std::make_unique<kk::SpeechVoice>();
            bool ready = false;
            QObject::connect(other.get(), &kk::Voice::availability, [&](bool ok, const QString&) { ready = ok; });
            if (!waitFor([&] { return ready; }, 60000, 2)) {
                std::fprintf(stderr, "the speech service did not come\n");
                std::_Exit(1);
            }
        }
        flow.readAloud().setVoiceMaker([](QObject* parent) { return new kk::SpeechVoice(parent); },
                                       [] { return kk::SpeechVoice::whyNotInstalled(); });
        flow.start();
        settle(300);
        kkbench::tickNow(flow.intro()->ui().Timer1);
        settle(1000);
        kk::KiezenScreen* choice = flow.kiezen();
        if (!choice->isVisible() || !choice->ui().chkVoorlezen->isEnabled()) {
            std::fprintf(stderr, "no switch to tick on the choice\n");
            std::_Exit(1);
        }
        waitQuiet(monitor);
        monitor.arm();
        const double t0 = kkbench::monoMs();
        choice->ui().chkVoorlezen->click();
        if (!waitFor([&] { return monitor.first() >= 0; }, 60000, 2)) {
            std::fprintf(stderr, "nothing heard\n");
            std::_Exit(1);
        }
        kkbench::put(args[3] == QLatin1String("warm") ? "speech.tick_warm_ms" : "speech.tick_ms", monitor.first() - t0);
        std::fflush(stdout);
        std::_Exit(0);
    }
    if (idle && !withVoice) {
        kk::GameScreen* g = flow.game(1);
        g->askName();
        g->Show();
        settle(1000);
        restAndEnd("speech.idle_cpu_s.floor", runs);
    }
    // The idle cost is measured without the monitor, whose reading costs processor time of its own.
    Monitor monitor;
    if (!idle && (!monitor.start() || !waitFor([&] { return monitor.running(); }, 20000, 2))) {
        std::fprintf(stderr, "cannot record the output's monitor\n");
        std::_Exit(1);
    }
    kk::SpeechVoice voice;
    bool available = false;
    bool told = false;
    QObject::connect(&voice, &kk::Voice::availability, [&](bool ok, const QString& why) {
        told = true;
        available = ok;
        if (!ok)
            std::fprintf(stderr, "no voice: %s\n", qPrintable(why));
    });
    if (!waitFor([&] { return told; }, 60000, 2) || !available)
        std::_Exit(1);
    player.voice = &voice;

    kk::GameScreen* g = flow.game(1);
    g->askName();
    g->Show();
    settle(500);
    if (idle) {
        // The voice has connected and spoken (a sentence of two seconds); then the game is left alone.
        voice.say(QStringLiteral("De nieuwe kaart is harten vrouw."));
        settle(8000);
        restAndEnd("speech.idle_cpu_s", runs);
    }
    int failed = 0;
    // The first guess is a warm-up and not counted.
    for (int i = -1; i < runs; ++i) {
        g->ui().cmdInzet[0]->click();
        settle(50);
        voice.stop();
        waitQuiet(monitor);
        player.sayNextBox = true;
        monitor.arm();
        const double t0 = kkbench::monoMs();
        g->ui().cmdHoger->click();
        const bool heard = waitFor([&] { return monitor.first() >= 0; }, 20000, 2);
        if (i < 0)
            continue;
        if (!heard || player.sayNextBox) {
            ++failed;
            continue;
        }
        kkbench::put("speech.guess_ms", monitor.first() - t0);

        // The floor: the same sentence given straight to the voice.
        voice.stop();
        waitQuiet(monitor);
        monitor.arm();
        const double f0 = kkbench::monoMs();
        voice.say(player.said);
        if (waitFor([&] { return monitor.first() >= 0; }, 20000, 2))
            kkbench::put("speech.guess_ms.floor", monitor.first() - f0);
    }
    voice.stop();
    std::fflush(stdout);
    std::_Exit(failed ? 1 : 0);
}
