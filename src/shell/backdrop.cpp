#include "shell/backdrop.h"

#include "shell/controls.h"

#include <QPainter>

namespace kk {

void paintBackdrop(QWidget* screen)
{
    static const QPixmap picture = tk::resourcePicture(QStringLiteral("background.png")).natural;
    QPainter p(screen);
    p.fillRect(screen->rect(), tk::rgb(0xE0E0E0));
    p.drawPixmap(0, 0, picture);
}

} // namespace kk
