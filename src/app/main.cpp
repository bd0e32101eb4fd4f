#include "core/scale.h"
#include "flow.h"
#include "toolkit/displayscale.h"
#include "toolkit/signals.h"
#include "toolkit/toolkit.h"
#include "voice/speechvoice.h"

#include <QApplication>
#include <QTranslator>
#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char* argv[])
{
    // Before anything can write to stderr: a log line into a closed pipe is lost, never the game.
    tk::ignoreBrokenPipes();
    // The options are read before anything starts: a bad one ends the program with no window.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const tk::StartOptions options = tk::parseStartOptions(arguments);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(options.error));
        return 2;
    }
    if (options.help || options.version) {
        std::fputs(qPrintable(options.help ? tk::usageText() : tk::versionText()), stdout);
        return 0;
    }
#ifdef __GLIBC__
    // Pictures are decoded and freed at every deal. With a fixed threshold their buffers are
    // given back to the system when freed, instead of staying in the heap for the whole run.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    // One factor for every screen, chosen from the screen we start on before any window exists.
    tk::ScaleChoice scale(options.scale, argc, argv);
    QApplication app(argc, argv);
    scale.applicationMade();
    kk::nameApplication();
    // The program ends only through its goodbye screen; closing windows never ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    QTranslator dutch;
    tk::installDutchTranslation(dutch);
    // The cards are seeded from the clock; sound and music come from the sound module.
    kk::ClockRandom random;
    // Qt's boxes; the end leaves the process, links go to the desktop and the application folder is
    // the program file's (left empty: the real ones).
    tk::QtDialogs dialogs;
    kk::Flow flow(
        {.random = &random, .sound = &kk::realSoundOut(), .music = &kk::realMusicPlayer(), .dialogs = &dialogs});
    // The game's voice is the desktop's speech service; the flow makes it only when it is wanted,
    // and with the switch off only looks whether the service is installed.
    flow.readAloud().setVoiceMaker([](QObject* parent) { return new kk::SpeechVoice(parent); },
                                   [] { return kk::SpeechVoice::whyNotInstalled(); });
    flow.readAloud().setForRun(options.voorlezen);
    tk::endOnSignals(flow.seams());
    flow.start();
    return QApplication::exec();
}
