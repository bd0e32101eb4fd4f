// Opens one screen of the game with a scripted player, for screenshots and for looking at the
// screens by hand:  kk-demo [--scale fit|<factor>] <screen> [appfolder]
//   screens: game6, game10, game6-staked, intro, kiezen, einde, gebruik, help, scores1, scores2
// The player is "Anna", or the name in KK_DEMO_NAME. The goodbye screen stays up (its timer, which
// ends the program, is held). KK_DEMO_SEED fixes the deal, so that two builds draw the same screens.
// What moves with time stops at a fixed step (the game's scrolling title before its first step, the
// help text after 110 steps of its scroll), so that a screenshot taken a little earlier or later,
// or of another build, shows the same picture.
#include "app/flow.h"
#include "core/card.h"
#include "core/folders.h"
#include "core/gamemodel.h"
#include "core/scale.h"
#include "screens/eindescreen.h"
#include "screens/gamescreen.h"
#include "screens/gebruikscreen.h"
#include "screens/helpscreen.h"
#include "screens/introscreen.h"
#include "screens/kiezenscreen.h"
#include "screens/scoresscreen.h"
#include "toolkit/displayscale.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"

#include <QApplication>
#include <QMap>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <qpa/qplatformwindow.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
QString playerName()
{
    const QString name = qEnvironmentVariable("KK_DEMO_NAME");
    return name.isEmpty() ? QStringLiteral("Anna") : name;
}

// The name prompt answers the player's name; other boxes are real.
class Player : public tk::QtDialogs {
public:
    QString inputBox(const QString&, const QString&, const QString&) override { return playerName(); }
};

// Holds a timer once it has ticked the given number of times.
void holdAfter(tk::Timer* timer, int ticks)
{
    if (ticks <= 0) {
        timer->hold();
        return;
    }
    QObject::connect(timer, &tk::Timer::tick, timer, [timer, ticks, count = 0]() mutable {
        if (++count == ticks)
            timer->hold();
    });
}

// Stops a timer once it has ticked the given number of times.
void stopAfter(QTimer* timer, int ticks)
{
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ticks, count = 0]() mutable {
        if (++count == ticks)
            timer->stop();
    });
}

// The arguments that are the scale (the first list, after the program's name) and the others.
std::pair<QStringList, QStringList> splitScale(const QStringList& all)
{
    QStringList scaleArgs{all.value(0)};
    QStringList args{all.value(0)};
    for (qsizetype i = 1; i < all.size(); ++i) {
        if (all[i] == QStringLiteral("--scale")) {
            scaleArgs << all.mid(i, 2);
            ++i;
        } else if (all[i].startsWith(QStringLiteral("--scale="))) {
            scaleArgs << all[i];
        } else {
            args << all[i];
        }
    }
    return {scaleArgs, args};
}
} // namespace

int main(int argc, char* argv[])
{
    // The scale as the program chooses it, before the application object: the fit by default, or
    // the factor given. The program's parser sees only the scale: the screen and the folder are
    // the demo's own.
    QStringList typed;
    for (int i = 0; i < argc; ++i)
        typed << QString::fromLocal8Bit(argv[i]);
    const tk::StartOptions options = tk::parseStartOptions(splitScale(typed).first);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(options.error));
        return 2;
    }
    tk::ScaleChoice scale(options.scale, argc, argv);
    QApplication app(argc, argv);
    scale.applicationMade();
    std::fprintf(stderr, "kk-demo: scale %.2f\n", scale.factor());
    // The screen and the folder, once Qt has taken its own options out.
    const QStringList args = splitScale(QApplication::arguments()).second;
    kk::nameApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: kk-demo [--scale fit|<factor>] <screen> [appfolder]\n");
        return 2;
    }
    QTranslator dutch;
    tk::installDutchTranslation(dutch);
    bool seeded = false;
    const qulonglong seed = qEnvironmentVariable("KK_DEMO_SEED").toULongLong(&seeded);
    kk::ClockRandom fixedDeal(seed, [] { return std::uint64_t{0}; });
    Player player;
    kk::Flow flow({.random = seeded ? &fixedDeal : nullptr,
                   .dialogs = &player,
                   .appFolder = args.size() > 2 ? args[2] : QString()});

    const QString what = args[1];
    if (what.startsWith(QStringLiteral("game"))) {
        kk::GameScreen* g = flow.game(what.startsWith(QStringLiteral("game10")) ? 2 : 1);
        holdAfter(g->ui().tmrTitel, 0);
        g->askName();
        g->Show();
        if (what.endsWith(QStringLiteral("-staked")))
            g->ui().cmdInzet[2]->click();
        if (what.endsWith(QStringLiteral("-panels"))) {
            emit g->ui().imgInstellen->clicked();
            emit g->ui().imgMuziek2->clicked();
        }
    } else if (what == QStringLiteral("help")) {
        stopAfter(flow.openHelp(1)->ui().tmrVeld, 110);
    } else if (what == QStringLiteral("gebruik")) {
        auto* info = flow.info();
        info->Show();
        info->setKeuze(1);
    } else if (what == QStringLiteral("einde")) {
        auto* einde = flow.einde();
        einde->setSpelerNaam(playerName());
        einde->Show();
        einde->ui().Timer1->stop(); // it starts when the screen loads
    } else if (what == QStringLiteral("intro")) {
        // The splash stays: its three seconds would otherwise race the screenshot taken after them.
        auto* intro = flow.intro();
        intro->Show();
        intro->ui().Timer1->stop(); // it starts when the screen loads
    } else {
        const QMap<QString, std::function<tk::Screen*()>> screens = {
            {u"kiezen"_s, [&flow] { return flow.kiezen(); }},
            {u"scores1"_s, [&flow] { return flow.scores(1); }},
            {u"scores2"_s, [&flow] { return flow.scores(2); }},
        };
        tk::Screen* s = screens.contains(what) ? screens.value(what)() : nullptr;
        if (!s) {
            std::fprintf(stderr, "kk-demo: no screen %s\n", qPrintable(what));
            return 2;
        }
        s->Show();
    }
    // Where the window stands, in device pixels, once the window manager has placed it: what
    // tools/screenshots measures the play area against.
    QTimer::singleShot(2000, [] {
        if (const QWidget* w = QApplication::activeWindow(); w && w->windowHandle() && w->windowHandle()->handle()) {
            const QRect r = w->windowHandle()->handle()->geometry();
            std::fprintf(stderr, "kk-demo: window %d %d %d %d\n", r.x(), r.y(), r.width(), r.height());
        }
    });
    return QApplication::exec();
}
