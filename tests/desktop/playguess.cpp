// Plays one guess on the 6-card screen as the given application folder's program would, then
// prints where the top-10 file went:  kk-playguess <appfolder>
// Used by tools/check-install on an installed, read-only application folder.
#include "app/flow.h"
#include "core/card.h"
#include "core/folders.h"
#include "core/scorefile.h"
#include "screens/gamescreen.h"
#include "sound/audio.h"
#include "support/scriptedrandom.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

namespace {
// The player types "Anna" and presses OK on every box.
class Player : public tk::Dialogs {
public:
    int messageBox(const QString&, int style, const QString&, const QString&) override
    {
        return style == 68 ? tk::vbNo : tk::vbOK;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return QStringLiteral("Anna"); }
};
class Silence : public kk::SoundOut {
public:
    void playMemory(const QByteArray&) override {}
};
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // As the program itself: its user data folder is named after it.
    QApplication::setApplicationName(QStringLiteral("kaartenklim"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: kk-playguess <appfolder>\n");
        return 2;
    }
    Player player;
    Silence silence;
    kktest::ScriptedRandom cards;
    kk::Flow flow(
        {.random = &cards, .sound = &silence, .dialogs = &player, .appFolder = QString::fromLocal8Bit(argv[1])});

    auto* game = flow.game(1);
    game->askName();
    game->Show();
    // The deal turns up the lowest card; the guessed card is the king of hearts, so "Hoger" is right.
    cards.fractions = {0.3f, 0.99f};
    game->ui().cmdInzet[2]->click();
    game->ui().cmdHoger->click();

    const QString file = flow.scoreFiles().scoreFile(1);
    std::printf("%s\n", qPrintable(file));
    tk::Screens::reset();
    return QFileInfo(file).isFile() ? 0 : 1;
}
