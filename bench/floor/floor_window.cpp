// The floor for start-up, memory and idle cost: the least a Qt 6 Widgets program showing one
// window can do. Built twice: bench_floor_window (Qt only) and bench_floor_music (the same window
// plus a MIDI tune played straight through SDL2_mixer, the floor for the figures with music).
//   (no arguments)          shows the window and waits (start-up floor)
//   --text-first            the same, its font loaded before it is shown
//   --memory [tune]         prints its memory once the window is up (and the tune plays)
//   --idle <seconds> [tune] a 600 ms title rotation and a 6 s label update, as the game screen's
//                           marquee and countdown; prints the processor time over the interval
//   --font <tune>           (music build) opens audio, the sound font and the tune on the calling
//                           thread and prints the time until it plays
#include "benchutil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QTimer>

#ifdef KK_FLOOR_MUSIC
#include <SDL.h>
#include <SDL_mixer.h>

namespace {
// The same device format and font as the game's player.
bool startTune(const char* tune)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    Mix_SetSoundFonts("/usr/share/sounds/sf2/TimGM6mb.sf2");
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0)
        return false;
    Mix_Music* m = Mix_LoadMUS(tune);
    return m && Mix_PlayMusic(m, 20) == 0 && Mix_PlayingMusic();
}
} // namespace
#endif

int main(int argc, char** argv)
{
    const double launched = kkbench::monoMs();
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const QString mode = args.value(1);

#ifdef KK_FLOOR_MUSIC
    if (mode == QLatin1String("--font")) {
        const double t0 = kkbench::monoMs();
        if (!startTune(args.value(2).toLocal8Bit().constData()))
            return 1;
        kkbench::put("font.to_playing_ms.floor", kkbench::monoMs() - t0);
        (void)launched;
        return 0;
    }
    const bool music = true;
#else
    const bool music = false;
    (void)launched;
#endif

    QLabel window(QStringLiteral("Kaartenklim"));
    window.resize(400, 300);
    // As a window whose text is placed by its size: the fonts are loaded before it is shown.
    if (mode == QLatin1String("--text-first"))
        (void)window.fontMetrics().ascent();
    window.show();
    QCoreApplication::processEvents();

    const int tuneArg = mode == QLatin1String("--idle") ? 3 : 2;
#ifdef KK_FLOOR_MUSIC
    if (mode == QLatin1String("--memory") || mode == QLatin1String("--idle")) {
        if (!startTune(args.value(tuneArg).toLocal8Bit().constData()))
            return 1;
    }
#else
    (void)tuneArg;
#endif

    if (mode == QLatin1String("--memory")) {
        QTimer::singleShot(1000, &app, &QCoreApplication::quit);
        QApplication::exec();
        const kkbench::Memory m = kkbench::memory();
        kkbench::put(music ? "mem.rss_playing_mib.floor" : "mem.rss_halted_mib.floor", m.rssMiB);
        kkbench::put(music ? "mem.pss_playing_mib.floor" : "mem.pss_halted_mib.floor", m.pssMiB);
        kkbench::putResidentByKind(music ? "floor_music" : "floor_window");
        return 0;
    }
    if (mode == QLatin1String("--idle")) {
        QString title = QStringLiteral("Kaartenklim ");
        int seconds = 300;
        QTimer marquee, countdown;
        QObject::connect(&marquee, &QTimer::timeout, [&] {
            title = title.mid(1) + title.left(1);
            window.setWindowTitle(title);
        });
        QObject::connect(&countdown, &QTimer::timeout, [&] { window.setText(QString::number(--seconds)); });
        marquee.start(600);
        countdown.start(6000);
        QTimer::singleShot(1000, &app, [&] {
            const double cpu0 = kkbench::cpuSeconds();
            QTimer::singleShot(args.value(2).toInt() * 1000, &app, [&, cpu0] {
                kkbench::put(music ? "idle.cpu_playing_s.floor" : "idle.cpu_halted_s.floor",
                             kkbench::cpuSeconds() - cpu0);
                QCoreApplication::quit();
            });
        });
        return QApplication::exec();
    }
    return QApplication::exec();
}
