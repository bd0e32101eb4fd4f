// Measures the help screen's frame: the time to compose one frame (one tick of tmrVeld) with a
// "Help.txt" of 3000 lines, and the share of the processor the screen takes while it scrolls.
#include "help/frmhelp.h"
#include "shell/folders.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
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
    QDir().mkpath(dir.filePath("Data"));
    QFile f(dir.filePath("Data/Help.txt"));
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(helpText3000());
    f.close();
    tk::setAppPath(dir.path());
    kk::registerHelpScreen();

    auto* h = qobject_cast<kk::HelpScreen*>(tk::Screens::create("frmHelp"));
    h->Show();
    std::printf("lines read: %d, box %dx%d\n", h->AantalRegels, h->picBuffer.image.width(),
                h->picBuffer.image.height());

    // Frame composition, driven directly, with the box full of text (the middle of the file).
    h->TekstTop = -18 * 1500;
    for (int i = 0; i < 50; ++i) // warm the glyph caches
        h->tmrVeld_Timer();
    const int ticks = 3000;
    std::vector<double> us;
    us.reserve(ticks);
    QElapsedTimer t;
    for (int i = 0; i < ticks; ++i) {
        t.start();
        h->tmrVeld_Timer();
        us.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    std::sort(us.begin(), us.end());
    std::printf("compose one frame, %d ticks: median %.1f us, min %.1f us, max %.1f us, p99 %.1f us\n", ticks,
                us[us.size() / 2], us.front(), us.back(), us[us.size() * 99 / 100]);

    // The restart tick rereads the file and repaints the gradient.
    h->TekstTop = -(18 * h->AantalRegels + 26);
    t.start();
    h->tmrVeld_Timer();
    std::printf("restart tick (reads Help.txt again, paints the gradient): %.1f us\n",
                double(t.nsecsElapsed()) / 1000.0);

    // The processor share while the screen scrolls on its own timer, painting included.
    h->TekstTop = -18 * 1500;
    const int seconds =
        qEnvironmentVariableIntValue("BENCH_SECONDS") > 0 ? qEnvironmentVariableIntValue("BENCH_SECONDS") : 5;
    const int top0 = h->TekstTop;
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    const double cpu = cpuSeconds() - cpu0;
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    std::printf("scrolling %.1f s: %d ticks, CPU %.3f s, share %.2f %%\n", elapsed, top0 - h->TekstTop, cpu,
                100.0 * cpu / elapsed);
    return 0;
}
