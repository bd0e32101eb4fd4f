/*
 * Ties screen names to functions that create the screens, then shows the first one by name.
 * startProgram asks for "frmIntro", so registerScreens has to run before it.
 */
#include "shell/app.h"

#include "game/gamescreen.h"
#include "help/frmhelp.h"
#include "scores/scoresscreen.h"
#include "shell/screen.h"
#include "sound/muziek.h"

#include <QLabel>

namespace tk {

namespace {
// Stands in for the splash screen until the real one exists.
class Placeholder : public Screen {
public:
    Placeholder() : Screen(QStringLiteral("frmIntro"))
    {
        setWindowTitle(QStringLiteral("KAARTENKLIM"));
        resize(twips(6255), twips(5385));
        auto* l = new QLabel(QStringLiteral("Kaartenklim"), this);
        l->setFont(arial(32.25, true));
        // Takes the size set by the resize above, so it has to come after it. No layout is
        // involved: the label would not follow a later resize.
        l->setGeometry(rect());
        l->setAlignment(Qt::AlignCenter);
    }
};
} // namespace

void registerScreens()
{
    Screens::registerKind(QStringLiteral("frmIntro"), [] { return new Placeholder; });
    Screens::registerKind(QStringLiteral("frmMuziek"), [] { return new kk::MuziekHost; });
    // One class serves both game names; only the number passed tells the two apart.
    Screens::registerKind(QStringLiteral("frmKaartenklim"), [] { return new kk::GameScreen(1); });
    Screens::registerKind(QStringLiteral("frmKaartenklim2"), [] { return new kk::GameScreen(2); });
    kk::registerScoreScreens();
    kk::registerHelpScreen();
}

void startProgram()
{
    Screens::get(QStringLiteral("frmIntro"))->Show();
}

} // namespace tk
