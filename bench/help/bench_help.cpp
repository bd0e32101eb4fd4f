// Measures the help screen's frame: the time to compose one frame (one tick of tmrVeld) with a
// "Help.txt" of 3000 lines, and the share of the processor the screen takes while it scrolls, each
// beside its floor (the same frame without text). Prints "<key> <value>" lines.
// Environment: BENCH_FRAMES (default 1000), BENCH_RUNS (5) and BENCH_SECONDS (3) for the share.
#include "core/folders.h"
#include "qtbenchutil.h"
#include "screens/helpscreen.h"
#include "toolkit/toolkit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

QByteArray helpText3000()
{
    const QByteArray words[] = {"Kies",   "een",   "inzet", "van",       "1",     "tot",      "5",
                                "punten", "en",    "raad",  "of",        "de",    "volgende", "kaart",
                                "lager",  "hoger", "is",    "\xe9\xe9n", "reeks", "\x80"};
    QByteArray b;
    for (int i = 0; i < 3000; ++i) {
        QByteArray line;
        const int n = i % 7 == 6 ? 0 : 3 + (i * 7) % 9; // now and then an empty line
        for (int w = 0; w < n; ++w)
            line += (w ? " " : "") + words[(i * 3 + w * 5) % 20];
        b += line + "\r\n";
    }
    return b;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("Data")));
    QFile f(dir.filePath(QStringLiteral("Data/Help.txt")));
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(helpText3000());
    f.close();
    tk::Seams seams({.appFolder = dir.path()}); // the real box, should the text be unreadable
    auto* h = new kk::HelpScreen(seams);
    h->Show();
    std::fprintf(stderr, "lines read: %d, box %dx%d\n", h->aantalRegels(), h->buffer().image.width(),
                 h->buffer().image.height());

    // The floor: the same frame without its text, that is the two image copies and the repaint
    // request that every tick makes.
    // The floor works on a buffer of its own of the same size, the screen's being its own.
    QImage floorBuffer = h->buffer().image;
    const auto floorTick = [h, &floorBuffer] {
        const QImage& back = h->backBuffer().image;
        kk::PictureBox* shown = h->ui().picEinde;
        kk::copyPixels(floorBuffer, 0, 0, back.width(), back.height(), back, 0, 0);
        kk::copyPixels(shown->image, 0, 0, shown->image.width(), shown->image.height(), floorBuffer, 0, 0);
        shown->update();
    };

    // Frame composition, driven directly, with the box full of text (the middle of the file);
    // one frame and one floor frame in turn.
    h->setTekstTop(-18 * 1500);
    for (int i = 0; i < 50; ++i) { // warm the glyph caches
        kkbench::tickNow(h->ui().tmrVeld);
        floorTick();
    }
    const int frames =
        qEnvironmentVariableIntValue("BENCH_FRAMES") > 0 ? qEnvironmentVariableIntValue("BENCH_FRAMES") : 1000;
    QElapsedTimer t;
    for (int i = 0; i < frames; ++i) {
        t.start();
        kkbench::tickNow(h->ui().tmrVeld);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        t.start();
        floorTick();
        const double floorMs = double(t.nsecsElapsed()) / 1e6;
        std::printf("help.frame_ms %.6f\nhelp.frame_ms.floor %.6f\n", ms, floorMs);
    }

    // The restart tick rereads the file and repaints the gradient.
    h->setTekstTop(-(18 * h->aantalRegels() + 26));
    t.start();
    kkbench::tickNow(h->ui().tmrVeld);
    std::printf("help.restart_tick_ms %.6f\n", double(t.nsecsElapsed()) / 1e6);

    // The processor share while the screen scrolls on its own timer, painting included, against
    // the floor frame on a 100 ms timer; runs in turn.
    const int seconds =
        qEnvironmentVariableIntValue("BENCH_SECONDS") > 0 ? qEnvironmentVariableIntValue("BENCH_SECONDS") : 3;
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 5;
    QTimer floorTimer;
    floorTimer.setInterval(100);
    QObject::connect(&floorTimer, &QTimer::timeout, floorTick);
    const auto share = [&](bool floor) {
        h->setTekstTop(-18 * 1500);
        if (floor)
            floorTimer.start();
        else
            h->ui().tmrVeld->start();
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        // A loop of its own: quitting the application would close its windows, and a help
        // screen closed from outside unloads itself.
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        floorTimer.stop();
        h->ui().tmrVeld->stop();
        return 100.0 * (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
    };
    for (int i = 0; i < runs; ++i) {
        std::printf("help.scroll_cpu_pct %.6f\n", share(false));
        std::printf("help.scroll_cpu_pct.floor %.6f\n", share(true));
        std::fflush(stdout);
    }
    return 0;
}
