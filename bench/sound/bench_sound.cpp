// Measures what starting the background music costs: the time from the first play request until
// the player reports the tune playing (opening audio, the sound font and the tune), how long the
// UI thread is held by it, the time to change tunes later, and the resident memory while the music
// plays. Every run is a fresh process, so that each one pays for opening audio.
//
//   bench_sound [runs] [tune.mid]     runs defaults to 7; without a tune a 30 s one is made
//   bench_sound --once tune.mid       one measured start in this process (what make bench runs)
// The runs use SDL's dummy driver unless SDL_AUDIODRIVER says otherwise.
#include "sound/audio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

void putBE(QByteArray& b, quint32 v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// Sixty quarter notes on a piano at 120 beats a minute.
QByteArray benchTune()
{
    QByteArray track("\x00\xFF\x51\x03\x07\xA1\x20\x00\xC0\x00", 10);
    for (int i = 0; i < 60; ++i) {
        const char note = char(60 + (i * 5) % 24);
        track.append('\x00').append('\x90').append(note).append('\x64');
        track.append("\x83\x60", 2).append('\x80').append(note).append('\x40'); // 480 ticks later
    }
    track.append("\x00\xFF\x2F\x00", 4);
    QByteArray mid("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0MTrk", 18);
    putBE(mid, quint32(track.size()), 4);
    return mid + track;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// One measured start in this process; prints key=value lines.
int measureOnce(const QString& tune)
{
    // The program opens the audio module seconds before its first tune; so does this, untimed.
    kk::setAudioModulePath(QStringLiteral(KK_AUDIO_MODULE));
    kk::preloadAudio();
    if (!kk::audioModuleLoaded())
        std::fprintf(stderr, "no audio module at %s\n", KK_AUDIO_MODULE);
    const long rssBefore = residentKb();
    kk::MusicPlayer& player = kk::realMusicPlayer();
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QElapsedTimer phaseClock;
    double stateCallMax = 0, idleGap = 0, startGap = 0, playGap = 0, uiBlocked = -1, toPlaying = -1, change = -1;
    int stateAfterRequest = -1;
    long rssPlaying = -1;
    enum { Idle, Starting, Playing, Changing } phase = Idle;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);

    // First a while without music, for the event loop's own gaps on this machine; then the
    // start-up request, made from inside a tick as the splash screen's timer makes it.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double gap = sinceTick.nsecsElapsed() / 1e6;
        sinceTick.start();
        double& worst = phase == Idle ? idleGap : phase == Starting ? startGap : playGap;
        worst = std::max(worst, gap);
        if (phase == Idle) {
            if (phaseClock.elapsed() < 500)
                return;
            clock.start();
            player.setFileName(tune);
            player.setPlayCount(20);
            player.play();
            stateAfterRequest = player.playState();
            uiBlocked = clock.nsecsElapsed() / 1e6;
            phase = Starting;
            sinceTick.start();
            return;
        }
        QElapsedTimer call;
        call.start();
        const int state = player.playState();
        stateCallMax = std::max(stateCallMax, call.nsecsElapsed() / 1e6);
        if (phase == Starting && state == kk::MusicPlayer::Playing) {
            toPlaying = clock.nsecsElapsed() / 1e6;
            phase = Playing;
            phaseClock.start();
        } else if (phase == Playing && phaseClock.elapsed() >= 1000) {
            rssPlaying = residentKb();
            // A chosen tune: halt, open it again, play.
            phaseClock.start();
            player.halt();
            player.setFileName(tune);
            player.play();
            phase = Changing;
        } else if (phase == Changing && state == kk::MusicPlayer::Playing) {
            change = phaseClock.nsecsElapsed() / 1e6;
            QCoreApplication::quit();
        } else if (phase != Idle && clock.elapsed() > 20000) {
            QCoreApplication::exit(1);
        }
    });
    phaseClock.start();
    sinceTick.start();
    tick.start();
    const int rc = QCoreApplication::exec();
    player.halt();
    // One line per figure, "<key> <value>"; the longest the UI thread was held while the music
    // started is the worst of the request call, a state query and a gap between ticks, against
    // the event loop's own worst gap before any music as its floor.
    std::printf("font.state_after_request %d\nfont.request_call_ms %.3f\nfont.event_gap_idle_ms %.3f\n"
                "font.event_gap_starting_ms %.3f\nfont.event_gap_playing_ms %.3f\nfont.to_playing_ms %.3f\n"
                "font.tune_change_ms %.3f\nfont.state_call_max_ms %.3f\nfont.rss_before_mib %.1f\n"
                "font.rss_playing_mib %.1f\nfont.ui_blocked_ms %.3f\nfont.ui_blocked_ms.floor %.3f\n",
                stateAfterRequest, uiBlocked, idleGap, startGap, playGap, toPlaying, change, stateCallMax,
                rssBefore / 1024.0, rssPlaying / 1024.0, std::max({uiBlocked, startGap, stateCallMax}), idleGap);
    std::fflush(stdout);
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("--once"))
        return measureOnce(args[2]);

    const int runs = args.size() >= 2 ? std::max(5, args[1].toInt()) : 7;
    QTemporaryDir dir;
    QString tune = args.size() >= 3 ? args[2] : dir.filePath(QStringLiteral("bench.mid"));
    if (args.size() < 3) {
        QFile f(tune);
        if (!f.open(QIODevice::WriteOnly) || f.write(benchTune()) < 0)
            return 1;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("SDL_AUDIODRIVER")))
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));

    std::map<QString, QList<double>> figures;
    for (int i = 0; i < runs; ++i) {
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once"), tune});
        if (!run.waitForFinished(60000) || run.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed: %s\n", i + 1, run.readAllStandardError().constData());
            return 1;
        }
        for (const QByteArray& line : run.readAllStandardOutput().split('\n')) {
            const qsizetype sp = line.indexOf(' ');
            if (sp > 0)
                figures[QString::fromLatin1(line.left(sp))].append(line.mid(sp + 1).toDouble());
        }
    }
    std::printf("%d runs, each a fresh process, SDL_AUDIODRIVER=%s\n", runs,
                qPrintable(env.value(QStringLiteral("SDL_AUDIODRIVER"))));
    std::printf("%-22s %10s %10s %10s\n", "figure", "median", "min", "max");
    for (auto& [name, values] : figures) {
        std::sort(values.begin(), values.end());
        const double median = values.size() % 2 ? values[values.size() / 2]
                                                : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
        std::printf("%-22s %10.2f %10.2f %10.2f\n", qPrintable(name), median, values.first(), values.last());
    }
    return 0;
}
