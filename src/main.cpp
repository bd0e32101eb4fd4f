#include "app.h"
#include "toolkit/signals.h"
#include "toolkit/toolkit.h"

#include <QApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char* argv[])
{
#ifdef __GLIBC__
    // Pictures are decoded and freed at every deal. With a fixed threshold their buffers are
    // given back to the system when freed, instead of staying in the heap for the whole run.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    QApplication app(argc, argv);
    tk::nameApplication();
    // The program ends only through its goodbye screen; closing windows never ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    tk::installDutchTranslation();
    tk::registerScreens();
    tk::endOnSignals();
    tk::startProgram();
    return QApplication::exec();
}
