// Drives the 6-card game screen in-process, with a scripted player, and measures it:
//   bench_game memory <data folder>             memory after the first deal, music playing / halted
//   bench_game idle <data folder> <halted|playing|silent> <seconds>
//                                               processor time on the idle game screen
//   bench_game guess <data folder> <runs>       a click on "Hoger" to the new card painted and to the
//                                               first sample of the effect handed to the audio device,
//                                               each run followed by its floor
//   bench_game pause <data folder> <runs> <s>   the same click after a pause of <s> seconds, in which
//                                               the audio device has closed: to the first sample
//   bench_game changes <data folder>            one player's way through the program from its start
//                                               (splash, choice, name, game, info, game, help,
//                                               question, viewer, goodbye): each click to the next
//                                               screen's first frame
// <data folder> holds Beeld, Geluid and Data (the build folder); they are copied into a temporary
// application folder, which is also the working folder, so the real top-10 files are never touched.
// The screens are real; only the boxes are scripted (the name prompt answers "Anna", every message
// box OK at once), except in "changes", where the real boxes are shown and clicked. Run it under Xvfb with the xcb
// platform and SDL's dummy audio driver.
#include "benchutil.h"
#include "qtbenchutil.h"

#include "app/flow.h"
#include "core/folders.h"
#include "screens/gamescreen.h"
#include "sound/audio.h"
#include "sound/muziek.h"
#include "toolkit/displayscale.h"
#include "toolkit/toolkit.h"

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// The program's flow, made in main() as the program makes it.
kk::Flow* theFlow = nullptr;

class Player : public tk::Dialogs {
public:
    int messageBox(const QString&, int style, const QString&, const QString&) override
    {
        return (style & tk::vbYesNo) ? tk::vbNo : tk::vbOK;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return QStringLiteral("Anna"); }
};

using kkbench::copyTree;
using kkbench::settle;
using kkbench::waitFor;

// SDL's mixing threads in this process ("SDLAudioP<n>"): one while the audio device is open.
int audioThreads()
{
    int count = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("SDLAudio"))
            ++count;
    }
    return count;
}

// Waits until the audio device has closed after the last sound, and gives the seconds it took.
double waitAudioClosed()
{
    const double t0 = kkbench::monoMs();
    waitFor([] { return audioThreads() == 0; }, 30000);
    return (kkbench::monoMs() - t0) / 1000.0;
}

bool startMusic()
{
    kk::Muziek::startAtStartup(theFlow->muziek());
    return waitFor([] { return kk::realMusicPlayer().playState() == kk::MusicPlayer::Playing; }, 20000);
}

// --- Observing the audio device --------------------------------------------------------------

// The time the mixer first handed a buffer with a non-zero sample to the device after arming.
std::atomic<bool> g_armed{false};
std::atomic<double> g_firstSample{-1};

void postMix(void*, Uint8* stream, int len)
{
    if (!g_armed.load() || g_firstSample.load() >= 0)
        return;
    const auto* s = reinterpret_cast<const Sint16*>(stream);
    for (int i = 0; i < len / 2; ++i) {
        if (s[i] != 0) {
            g_firstSample.store(kkbench::monoMs());
            return;
        }
    }
}

void armAudio()
{
    g_firstSample.store(-1);
    g_armed.store(true);
}

// The effect is handed to the sound layer right after the slot's repaint() has returned, so the
// time of that call is the time the painted frame has gone out to the window system.
class TimedSound : public kk::SoundOut {
public:
    explicit TimedSound(kk::SoundOut& real) : m_real(real) {}
    void playMemory(const QByteArray& wav) override
    {
        calledAt = kkbench::monoMs();
        m_real.playMemory(wav);
    }
    double calledAt = -1;

private:
    kk::SoundOut& m_real;
};
TimedSound* theSound = nullptr;

// Handles a watched widget's paint event itself, so that it can note when the paintEvent has run.
class PaintWatch : public QObject {
public:
    QWidget* target = nullptr;
    double paintedAt = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != target || e->type() != QEvent::Paint)
            return false;
        static_cast<QObject*>(watched)->event(e);
        // The first paint after the click is the new card's (setPicture alone only schedules one).
        if (paintedAt < 0)
            paintedAt = kkbench::monoMs();
        return true;
    }
};

// The floor for the card: a plain widget that paints a picture already in memory, stretched to
// the slot's size.
class PlainSlot : public QWidget {
public:
    QPixmap pixmap;
    double paintedAt = -1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), pixmap);
        p.end();
        paintedAt = kkbench::monoMs();
    }
};

kk::GameScreen* openGame()
{
    auto* g = theFlow->game(1);
    g->askName();
    g->Show();
    settle(500);
    return g;
}

int memory()
{
    kk::GameScreen* g = openGame();
    if (!g || !startMusic())
        return 1;
    settle(1000);
    kkbench::Memory m = kkbench::memory();
    kkbench::put("mem.rss_playing_mib", m.rssMiB);
    kkbench::put("mem.pss_playing_mib", m.pssMiB);
    kkbench::putResidentByKind("game_playing");
    kk::realMusicPlayer().halt();
    // The game left alone: the audio device has closed.
    waitAudioClosed();
    settle(1000);
    m = kkbench::memory();
    kkbench::put("mem.rss_halted_mib", m.rssMiB);
    kkbench::put("mem.pss_halted_mib", m.pssMiB);
    kkbench::putResidentByKind("game_halted");
    return 0;
}

// mode: "playing", "halted" (started at start-up and switched off with the toggle, as a player has
// it; measured once the audio device has closed after the halt), or "silent" (the music never
// started: no audio device opened).
int idle(const QString& mode, int seconds)
{
    kk::GameScreen* g = openGame();
    const bool playing = mode == QLatin1String("playing");
    if (!g || (mode != QLatin1String("silent") && !startMusic()))
        return 1;
    if (mode == QLatin1String("halted")) {
        emit g->ui().imgMuziek->clicked();
        kkbench::put("idle.close_s", waitAudioClosed());
    }
    settle(1000);
    if (!g->ui().tmrTitel->isRunning() || !g->ui().tmrTijd->isRunning())
        return 1;
    const double cpu0 = kkbench::cpuSeconds();
    settle(seconds * 1000);
    const double cpu = kkbench::cpuSeconds() - cpu0;
    if ((kk::realMusicPlayer().playState() == kk::MusicPlayer::Playing) != playing)
        return 1;
    kkbench::put(QStringLiteral("idle.cpu_%1_s").arg(mode).toLatin1().constData(), cpu);
    return 0;
}

int guess(int runs, const QString& appFolder)
{
    kk::GameScreen* g = openGame();
    if (!g)
        return 1;
    // The flow's sound: the real one, timed.
    TimedSound& sound = *theSound;
    PaintWatch watch;

    // The floor's widget and sound: the same picture size and the same WAV, already in memory.
    PlainSlot plain;
    plain.resize(g->ui().imgKaart[1]->size());
    plain.move(g->ui().imgKaart[1]->mapToGlobal(QPoint(0, 0)) + QPoint(0, g->ui().imgKaart[1]->height() + 20));
    const QPixmap faces[2] = {QPixmap(appFolder + QStringLiteral("/Beeld/H10.gif")),
                              QPixmap(appFolder + QStringLiteral("/Beeld/S3.gif"))};
    plain.pixmap = faces[1];
    plain.show();
    settle(200);

    bool postMixOn = false;
    Mix_Chunk* floorChunk = nullptr;
    int failed = 0;
    // The first guess opens the audio device; it is a warm-up and not counted.
    for (int i = -1; i < runs; ++i) {
        g->ui().cmdInzet[0]->click();
        settle(50);
        const int k = g->model().turn().kaartPositie();
        watch.target = g->ui().imgKaart[k];
        watch.target->installEventFilter(&watch);
        watch.paintedAt = -1;
        sound.calledAt = -1;
        armAudio();
        const double t0 = kkbench::monoMs();
        g->ui().cmdHoger->click();
        g_armed.store(false);
        watch.target->removeEventFilter(&watch);
        if (!postMixOn) {
            Mix_SetPostMix(postMix, nullptr);
            floorChunk = Mix_LoadWAV(QFile::encodeName(appFolder + QStringLiteral("/Geluid/goed.wav")).constData());
            postMixOn = true;
        }
        if (i < 0)
            continue;
        if (watch.paintedAt < 0 || sound.calledAt < 0 || g_firstSample.load() < 0) {
            ++failed;
            continue;
        }
        kkbench::put("guess.card_painted_ms", watch.paintedAt - t0);
        kkbench::put("guess.card_flushed_ms", sound.calledAt - t0);
        kkbench::put("guess.sound_ms", g_firstSample.load() - t0);
        settle(50);

        // The floor: repaint a plain widget with a picture in memory, and play the same WAV, already
        // loaded, on the same device.
        plain.pixmap = faces[i % 2];
        plain.paintedAt = -1;
        const double f0 = kkbench::monoMs();
        plain.repaint();
        const double flushed = kkbench::monoMs();
        kkbench::put("guess.card_painted_ms.floor", plain.paintedAt - f0);
        kkbench::put("guess.card_flushed_ms.floor", flushed - f0);
        if (floorChunk) {
            armAudio();
            const double s0 = kkbench::monoMs();
            const int channel = Mix_PlayChannel(-1, floorChunk, 0);
            while (channel >= 0 && Mix_Playing(channel))
                SDL_Delay(2);
            g_armed.store(false);
            if (g_firstSample.load() >= 0)
                kkbench::put("guess.sound_ms.floor", g_firstSample.load() - s0);
        }
        settle(50);
    }
    Mix_SetPostMix(nullptr, nullptr);
    if (floorChunk)
        Mix_FreeChunk(floorChunk);
    return failed ? 1 : 0;
}

// The first guess after a pause, in which the audio device has closed: from the click to the
// first sample, which has to wait for the device to open again. Also the processor time the click
// costs, beside the same click on the open device.
// The effect plays on a thread of its own and its box opens once it has ended: the next stake
// waits until the game is back to playing (or gives up after a few seconds).
void untilPlaying(kk::GameScreen* g)
{
    for (int i = 0; i < 100 && g->model().phase() != kk::GameModel::Phase::Playing; ++i)
        settle(50);
}

int pause(int runs, int seconds)
{
    kk::GameScreen* g = openGame();
    if (!g)
        return 1;
    int failed = 0;
    // The first guess opens the audio device (and loads the sound layer); it is a warm-up.
    for (int i = -1; i < runs; ++i) {
        g->ui().cmdInzet[0]->click();
        settle(50);
        if (i >= 0) {
            settle(seconds * 1000);
            if (audioThreads() != 0) {
                ++failed;
                continue;
            }
        }
        // Set each time: the hook is the mixer's, which opens afresh with the device.
        Mix_SetPostMix(postMix, nullptr);
        armAudio();
        const double cpu0 = kkbench::cpuSeconds();
        const double t0 = kkbench::monoMs();
        g->ui().cmdHoger->click();
        const double cpu = kkbench::cpuSeconds() - cpu0;
        untilPlaying(g);
        g_armed.store(false);
        if (i < 0)
            continue;
        if (g_firstSample.load() < 0) {
            ++failed;
            continue;
        }
        kkbench::put("pause.sound_ms", g_firstSample.load() - t0);
        kkbench::put("pause.click_cpu_ms", cpu * 1000);
        // The same click on the open device.
        g->ui().cmdInzet[0]->click();
        settle(50);
        const double warm0 = kkbench::cpuSeconds();
        g->ui().cmdHoger->click();
        kkbench::put("pause.click_cpu_ms.floor", (kkbench::cpuSeconds() - warm0) * 1000);
        untilPlaying(g);
    }
    Mix_SetPostMix(nullptr, nullptr);
    return failed ? 1 : 0;
}

// --- Screen changes ----------------------------------------------------------------------------

// Notes when a chosen window has shown its first complete frame after a click: the first paint of
// any widget in it, then the end of that round of painting (a zero timer runs once the whole window
// has been painted and handed to the window system, which happens in the same round).
class FrameWatch : public QObject {
public:
    std::function<bool(QWidget*)> isTarget;
    double clickedAt = -1;
    double frameAt = -1;

    void arm(std::function<bool(QWidget*)> target)
    {
        isTarget = std::move(target);
        m_painted = false;
        frameAt = -1;
        clickedAt = kkbench::monoMs();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && isTarget && !m_painted && o->isWidgetType() &&
            isTarget(static_cast<QWidget*>(o)->window())) {
            m_painted = true;
            QTimer::singleShot(0, this, [this] { frameAt = kkbench::monoMs(); });
        }
        return false;
    }

private:
    bool m_painted = false;
};

QWidget* topLevel(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

// A control of a visible window, by their names.
template <class T> T* control(const char* window, const char* name)
{
    QWidget* w = topLevel(window);
    return w ? w->findChild<T*>(QLatin1String(name)) : nullptr;
}

std::function<bool(QWidget*)> named(const char* name)
{
    return [name](QWidget* w) { return w->objectName() == QLatin1String(name); };
}

template <class Box> std::function<bool(QWidget*)> box()
{
    return [](QWidget* w) { return qobject_cast<Box*>(w) != nullptr; };
}

template <class Box> Box* openBox()
{
    return qobject_cast<Box*>(QApplication::activeModalWidget());
}

// One step of the way: a click, the window whose first frame ends it, and the figure it gives;
// where the click is on an icon, the icon, which the player's pointer comes onto first.
struct Step {
    const char* key; // nullptr: not reported
    std::function<bool()> click;
    std::function<bool(QWidget*)> target;
    std::function<QWidget*()> pointAt = nullptr;
};

// The pointer moved onto a control, as the window system moves it: the control gets its Enter.
void movePointerTo(QWidget* control)
{
    if (control)
        QCursor::setPos(control->mapToGlobal(control->rect().center()));
}

// The program as it starts (splash, then the choice with the start tune), then one player's way
// through it with the real boxes. Every step is started from a timer, so the clicks that open a
// modal box run in its own event loop as they do for a player.
int changes()
{
    static FrameWatch watch;
    qApp->installEventFilter(&watch);
    static std::vector<Step> steps;
    steps = {
        {"change.choice_to_name_ms",
         [] {
             auto* b = control<QPushButton>("frmKiezen", "cmdEinde");
             return b ? (b->click(), true) : false;
         },
         box<QInputDialog>()},
        {"change.name_to_game_ms",
         [] {
             auto* d = openBox<QInputDialog>();
             auto* bb = d ? d->findChild<QDialogButtonBox*>() : nullptr;
             if (!bb || !bb->button(QDialogButtonBox::Ok))
                 return false;
             d->setTextValue(QStringLiteral("Anna"));
             bb->button(QDialogButtonBox::Ok)->click();
             return true;
         },
         named("frmKaartenklim")},
        {"change.game_to_info_ms",
         [] {
             auto* img = control<tk::IconButton>("frmKaartenklim", "imgInfo");
             return img ? (emit img->clicked(), true) : false;
         },
         named("frmGebruik"), [] { return control<QWidget>("frmKaartenklim", "imgInfo"); }},
        {"change.info_to_game_ms",
         [] {
             auto* b = control<QPushButton>("frmGebruik", "cmdSluit");
             return b ? (b->click(), true) : false;
         },
         named("frmKaartenklim")},
        {"change.game_to_help_ms",
         [] {
             auto* img = control<tk::IconButton>("frmKaartenklim", "imgHelp");
             return img ? (emit img->clicked(), true) : false;
         },
         named("frmHelp"), [] { return control<QWidget>("frmKaartenklim", "imgHelp"); }},
        // With the help screen open beside the game, as a player may leave it.
        {"change.close_to_question_ms",
         [] {
             auto* img = control<tk::IconButton>("frmKaartenklim", "imgSluiten");
             return img ? (emit img->clicked(), true) : false;
         },
         box<QMessageBox>(), [] { return control<QWidget>("frmKaartenklim", "imgSluiten"); }},
        {"change.question_to_viewer_ms",
         [] {
             auto* m = openBox<QMessageBox>();
             QAbstractButton* yes = m ? m->button(QMessageBox::Yes) : nullptr;
             return yes ? (yes->click(), true) : false;
         },
         named("frmScores1")},
        {"change.viewer_to_goodbye_ms",
         [] {
             auto* b = control<QPushButton>("frmScores1", "cmdSluiten");
             return b ? (b->click(), true) : false;
         },
         named("frmEinde")},
    };
    static size_t next = 0;
    static int failed = 0;
    static std::function<void()> run;
    // A player reads each screen before clicking; a click on an icon comes a while after the
    // pointer has come onto it.
    const int pauseMs = 600;
    const int pointerMs = 200;
    run = [] {
        if (next == steps.size()) {
            std::fflush(stdout);
            std::_Exit(failed ? 1 : 0);
        }
        const Step& step = steps[next];
        watch.arm(step.target);
        if (!step.click()) {
            std::fprintf(stderr, "step %zu: nothing to click\n", next);
            std::_Exit(1);
        }
    };
    // After each frame: its figure, then the next click.
    static QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (watch.frameAt < 0 || next >= steps.size())
            return;
        if (steps[next].key)
            kkbench::put(steps[next].key, watch.frameAt - watch.clickedAt);
        if (qEnvironmentVariableIsSet("KK_BENCH_TIMES"))
            std::fprintf(stderr, "step %zu from %.3f to %.3f\n", next, watch.clickedAt / 1e3, watch.frameAt / 1e3);
        watch.isTarget = nullptr;
        watch.frameAt = -1;
        ++next;
        if (next < steps.size() && steps[next].pointAt)
            QTimer::singleShot(pointerMs, [] { movePointerTo(steps[next].pointAt()); });
        QTimer::singleShot(pauseMs, run);
    });
    poll.start(2);
    theFlow->start();
    // The splash stands for 3 s; the first click comes a while after the choice has appeared.
    static QTimer choice;
    QObject::connect(&choice, &QTimer::timeout, [] {
        if (!topLevel("frmKiezen"))
            return;
        choice.stop();
        QTimer::singleShot(1500, run);
    });
    choice.start(20);
    QTimer::singleShot(120000, [] {
        std::fprintf(stderr, "timed out at step %zu\n", next);
        std::_Exit(1);
    });
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
#ifdef __GLIBC__
    // As the program: large buffers (decoded pictures) go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    // As the program: the game scaled to fit the screen.
    tk::ScaleChoice scale(std::nullopt, argc, argv);
    QApplication app(argc, argv);
    scale.applicationMade();
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_game memory|idle|guess|pause|changes <data folder> ...\n");
        return 2;
    }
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
    TimedSound timedSound(kk::realSoundOut());
    theSound = &timedSound;
    const QString mode = args[1];
    // The boxes answered at once, except for "changes", which shows the real ones.
    Player player;
    kk::Flow flow({.sound = &timedSound,
                   .dialogs = mode == QLatin1String("changes") ? nullptr : &player,
                   .appFolder = dir.path()});
    theFlow = &flow;
    // As the program: the audio module (from the build folder here) is opened in the background.
    kk::setAudioModulePath(QStringLiteral(KK_AUDIO_MODULE));
    kk::preloadAudio();

    int rc = 2;
    if (mode == QLatin1String("changes"))
        rc = changes();
    else if (mode == QLatin1String("memory"))
        rc = memory();
    else if (mode == QLatin1String("idle"))
        rc = idle(args.value(3), std::max(1, args.value(4).toInt()));
    else if (mode == QLatin1String("pause"))
        rc = pause(std::max(1, args.value(3).toInt()), std::max(1, args.value(4).toInt()));
    else if (mode == QLatin1String("guess"))
        rc = guess(std::max(1, args.value(3).toInt()), dir.path());
    kk::realMusicPlayer().halt();
    // Leave at once: the screens' unload steps are not what is measured.
    std::fflush(stdout);
    std::_Exit(rc);
}
