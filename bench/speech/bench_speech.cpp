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
// Runs inside tests/voice/speech-session (speech-dispatcher with espeak-ng on a PulseAudio null
// output), under Xvfb with the xcb platform and SDL's dummy audio driver. The game screen is real;
// its boxes are scripted and answered at once, and the outcome box, as it opens, has its title
// and lines said by the real voice (kk::SpeechVoice), as the program's voice says them when the box
// opens. The output is read from the null sink's monitor by parec in chunks of 10 ms, on a thread
// of its own; a chunk's time is when it was read, so a figure is late by at most a chunk.
// The floor: the same sentence given straight to the same voice, without a click.
#include "benchutil.h"
#include "qtbenchutil.h"

#include "flow.h"
#include "game/gamescreen.h"
#include "shell/frmintro.h"
#include "shell/frmkiezen.h"
#include "toolkit/displayscale.h"
#include "toolkit/folders.h"
#include "toolkit/toolkit.h"
#include "voice/speechvoice.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

using kkbench::copyTree;
using kkbench::settle;
using kkbench::waitFor;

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
    int messageBox(const QString& prompt, int style, const QString& title) override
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
    QString inputBox(const QString&, const QString&) override { return QStringLiteral("Anna"); }
};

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
    QApplication app(argc, argv);
    tk::applyScale(std::nullopt);
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QApplication::arguments();
    if (args.size() < 4 || qEnvironmentVariableIsEmpty("KK_SPEECH_LOG")) {
        std::fprintf(
            stderr,
            "usage: speech-session -- bench_speech guess|tick|idle <data folder> <runs|cold|warm|seconds> ...\n");
        return 2;
    }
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
    tk::setAppPath(dir.path());
    QDir::setCurrent(dir.path());
    tk::installDutchTranslation();
    kk::Flow flow;
    static Player player;
    tk::setDialogs(&player);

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
        emit flow.intro()->ui().Timer1->tick();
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
