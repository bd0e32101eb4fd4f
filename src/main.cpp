#include "shell/app.h"
#include "shell/toolkit.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kaartenklim"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kaartenklim"));
    // The program ends only through its goodbye screen; closing windows never ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    tk::installDutchTranslation();
    tk::registerScreens();
    tk::startProgram();
    return QApplication::exec();
}
