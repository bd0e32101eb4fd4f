#include "shell/backdrop.h"

#include "toolkit/controls.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

namespace kk {

void paintBackdrop(QWidget* screen)
{
    // An image, not a pixmap: it may outlive the application object at the program's end.
    static const QImage picture(QStringLiteral(":/pictures/background.png"));
    QPainter p(screen);
    p.fillRect(screen->rect(), tk::rgb(0xE0E0E0));
    p.drawImage(0, 0, picture);
}

void showMaximizedScreen(QWidget* screen)
{
    if (const QScreen* s = QGuiApplication::primaryScreen())
        screen->setGeometry(s->availableGeometry());
    screen->showMaximized();
}

} // namespace kk
