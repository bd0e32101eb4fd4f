// The game played by touch alone: every step is a tap on the real windows (a touch, which Qt turns
// into mouse presses for our controls), the boxes are the real ones and are answered by taps too.
// A quick second tap acts as one: a child's double tap never stakes, guesses, asks or opens twice.
#include "app/flow.h"
#include "gamefixture.h"
#include "screens/eindescreen.h"
#include "screens/gebruikscreen.h"
#include "screens/helpscreen.h"
#include "screens/kiezenscreen.h"
#include "screens/scoresscreen.h"
#include "sound/recordingplayer.h"
#include "support/tick.h"
#include "support/touch.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>

using namespace kktest;

namespace {
const QString kNameTitle = QStringLiteral("JE NAAM IS ...");
const QString kLeaveTitle = QStringLiteral("EINDE VAN 'KAARTENKLIM'.");

// The real boxes, each one's title noted as it opens.
class RealBoxes : public tk::QtDialogs {
public:
    QStringList opened;
    int messageBox(const QString& prompt, int style, const QString& title, const QString& description) override
    {
        opened << title;
        return tk::QtDialogs::messageBox(prompt, style, title, description);
    }
    QString inputBox(const QString& prompt, const QString& title, const QString& description) override
    {
        opened << title;
        return tk::QtDialogs::inputBox(prompt, title, description);
    }
    void openMessageBox(const QString& prompt, int style, const QString& title, const QString& description,
                        std::function<void(int)> done) override
    {
        opened << title;
        tk::QtDialogs::openMessageBox(prompt, style, title, description, std::move(done));
    }
};

// The boxes that do not wait (a guess's, the question) are tapped away from the event loop.
bool boxesClosed()
{
    return QTest::qWaitFor([] { return !QApplication::activeModalWidget(); });
}

// Answers every box as soon as it is open with a tap on one of its buttons: the next of `answers`,
// else OK. `whileOpen` runs first, once, with the box up (a tap that comes while it is open).
class BoxTapper : public QObject {
public:
    QList<QDialogButtonBox::StandardButton> answers;
    std::function<void()> whileOpen;

    explicit BoxTapper(std::function<void(QWidget*)> tapWith) : m_tap(std::move(tapWith))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            if (auto act = std::exchange(whileOpen, nullptr))
                act();
            const auto which = answers.isEmpty() ? QDialogButtonBox::Ok : answers.takeFirst();
            if (QAbstractButton* b = boxButton(box, which))
                m_tap(b);
            else
                qWarning("the box has no such button");
        });
        m_poll.start(10);
    }

private:
    std::function<void(QWidget*)> m_tap;
    QTimer m_poll;
};

// What a game played by touch needs: the real boxes, scripted cards, recorded sound and music, the
// desktop's opener recorded, and the program's flow.
struct TouchGame {
    TestEnv env;
    RealBoxes boxes;
    ScriptedRandom rng;
    RecordingSound sound;
    RecordingPlayer player;
    QList<QUrl> opened;
    kk::Flow flow{env.platform({.random = &rng, .sound = &sound, .music = &player})};

    TouchGame()
    {
        env.dialogs.instead = &boxes;
        player.afterPlay = kk::MusicPlayer::Playing;
        env.urlOpener = [this](const QUrl& u) {
            opened << u;
            return true;
        };
    }
    ~TouchGame() { tk::Screens::reset(); }
    kk::GameScreen* game() const { return screenNamed<kk::GameScreen>(QStringLiteral("frmKaartenklim")); }
};

bool shown(tk::Screen* s)
{
    return s && !s->isUnloaded() && s->isVisible();
}

// A screen that was unloaded may already be deleted by the time a test looks.
bool gone(const QPointer<tk::Screen>& s)
{
    return !s || s->isUnloaded();
}
} // namespace

class TstTouch : public QObject {
    Q_OBJECT
private slots:
    // From the variant choice to the goodbye by taps alone (QTest's touch events): the choice,
    // the name prompt, a stake, a guess and its box, the info screen and its links, a help screen
    // and its Sluiten, the music icon, both panels, the close icon, its question and the top 10.
    void aWholeRoundByTouch()
    {
        TouchGame t;
        BoxTapper answer([](QWidget* b) { tap(b); });
        QPointer<kk::KiezenScreen> kiezen = t.flow.kiezen();
        kiezen->Show();
        QVERIFY(QTest::qWaitForWindowExposed(kiezen));
        auto* opt1 = kiezen->findChild<QRadioButton*>(QStringLiteral("opt1"));
        auto* opt2 = kiezen->findChild<QRadioButton*>(QStringLiteral("opt2"));
        tap(opt2);
        QVERIFY(opt2->isChecked());
        tap(opt1);
        QVERIFY(opt1->isChecked());

        // Sluiten: the name prompt, its OK tapped with no name typed.
        t.rng.card('S', 7);
        tap(kiezen->findChild<QPushButton*>(QStringLiteral("cmdEinde")));
        QCOMPARE(t.boxes.opened, QStringList{kNameTitle});
        QPointer<kk::GameScreen> game = t.game();
        QVERIFY(shown(game));
        QVERIFY(gone(kiezen.data()));
        QCOMPARE(game->model().spelerNaam(), QStringLiteral("vriendje"));
        QVERIFY(QTest::qWaitForWindowExposed(game));
        const kk::GameControls& ui = game->ui();

        // A stake, a guess, the outcome's box tapped away.
        tap(ui.cmdInzet[2]);
        QCOMPARE(game->model().turn().inzet(), qint16(3));
        QVERIFY(ui.cmdHoger->isVisible());
        t.rng.card('H', 12);
        tap(ui.cmdHoger);
        QVERIFY(boxesClosed());
        QCOMPARE(t.boxes.opened.last(), QStringLiteral("PRIMA !"));
        QCOMPARE(ui.lblScore->caption(), QStringLiteral("3"));
        QVERIFY(ui.cmdInzet[0]->isEnabled());
        QVERIFY(!ui.cmdHoger->isVisible());
        QCOMPARE(t.sound.played.size(), 1);

        // The info icon, both links, the agreement: back in the game with its countdown on.
        tap(ui.imgInfo);
        QPointer<kk::GebruikScreen> info = tk::Screens::find<kk::GebruikScreen>();
        QVERIFY(shown(info));
        QVERIFY(!game->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(info));
        tap(info->findChild<tk::Label*>(QStringLiteral("lblMail")));
        tap(info->findChild<tk::Label*>(QStringLiteral("lblURL")));
        QCOMPARE(t.opened, (QList<QUrl>{kk::GebruikScreen::mailUrl(), kk::GebruikScreen::webUrl()}));
        tap(info->findChild<QPushButton*>(QStringLiteral("cmdSluit")));
        QVERIFY(gone(info.data()));
        QVERIFY(shown(game));
        QVERIFY(ui.tmrTijd->isEnabled());

        // The help icon: a help screen, the countdown stopped; its Sluiten once the text has run.
        tap(ui.imgHelp);
        const auto helps = tk::Screens::all<kk::HelpScreen>();
        QCOMPARE(helps.size(), 1);
        QPointer<kk::HelpScreen> help = helps.first();
        QVERIFY(!ui.tmrTijd->isEnabled());
        while (help->ui().cmdEinde->isHidden())
            kktest::tick(help->ui().tmrVeld);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        tap(help->ui().cmdEinde);
        QVERIFY(gone(help.data()));
        QVERIFY(ui.tmrTijd->isEnabled());

        // The music icon switches the music; the music panel: a tune and O.K.
        tap(ui.imgMuziek);
        QCOMPARE(t.player.calls, QStringList{QStringLiteral("play")});
        tap(ui.imgMuziek2);
        QVERIFY(ui.fraMuziek->isVisible());
        tap(ui.optMuziek[2]);
        QVERIFY(ui.optMuziek[2]->isChecked());
        tap(ui.cmdMuziekKeuze);
        QVERIFY(!ui.fraMuziek->isVisible());
        QCOMPARE(t.player.fileName.section(u'/', -1), kk::Muziek::tuneFile(ui.optMuziekTune[2]));

        // The settings panel: the sound off, Sluiten, and the name prompt once more.
        tap(ui.imgInstellen);
        QVERIFY(ui.fraInstellen3->isVisible());
        tap(ui.chkGeluid);
        QVERIFY(!ui.chkGeluid->isChecked());
        t.rng.card('K', 2);
        tap(ui.cmdInstellen);
        QVERIFY(!ui.fraInstellen3->isVisible());
        QCOMPARE(t.boxes.opened.count(kNameTitle), 2);
        QCOMPARE(ui.imgKaart[0]->accessibleName(), QStringLiteral("klaveren 2"));

        // The close icon: the question, Ja, the top 10 and its Sluiten, the goodbye.
        answer.answers << QDialogButtonBox::Yes;
        tap(ui.imgSluiten);
        QVERIFY(boxesClosed());
        QCOMPARE(t.boxes.opened.last(), kLeaveTitle);
        QVERIFY(gone(game.data()));
        QPointer<kk::ScoresScreen> viewer = tk::Screens::find<kk::ScoresScreen>();
        QVERIFY(shown(viewer));
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        tap(viewer->findChild<QPushButton*>(QStringLiteral("cmdSluiten")));
        QVERIFY(gone(viewer.data()));
        QVERIFY(shown(tk::Screens::find<kk::EindeScreen>()));
    }

    // A child's double tap (the second tap a moment after the first, on the same spot or a little
    // beside it) acts once on every control of the game; taps seconds apart act twice. Where the
    // first tap opens a box, the second comes while the box is open.
    void aQuickSecondTapActsOnce_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("gap"); // ms from the first finger down to the second
        QTest::addColumn<int>("beside");
        QTest::addColumn<int>("acts");
        QTest::newRow("variant choice Sluiten, double tap") << "cmdEinde" << 150 << 0 << 1;
        QTest::newRow("Inzet 3, double tap") << "cmdInzet_2" << 150 << 0 << 1;
        QTest::newRow("Hoger, double tap") << "cmdHoger" << 150 << 0 << 1;
        QTest::newRow("Hoger, second tap beside") << "cmdHoger" << 150 << 20 << 1;
        QTest::newRow("Lager, double tap") << "cmdLager" << 150 << 0 << 1;
        QTest::newRow("help icon, double tap") << "imgHelp" << 150 << 0 << 1;
        QTest::newRow("help icon, second tap beside") << "imgHelp" << 150 << 15 << 1;
        QTest::newRow("help icon, taps seconds apart") << "imgHelp" << 3000 << 0 << 2;
        QTest::newRow("music icon, double tap") << "imgMuziek" << 150 << 0 << 1;
        QTest::newRow("music icon, taps seconds apart") << "imgMuziek" << 3000 << 0 << 2;
        QTest::newRow("close icon, double tap") << "imgSluiten" << 150 << 0 << 1;
    }
    void aQuickSecondTapActsOnce()
    {
        QFETCH(QString, control);
        QFETCH(int, gap);
        QFETCH(int, beside);
        QFETCH(int, acts);
        TouchGame t;
        TouchClock clock;
        BoxTapper answer([&clock](QWidget* b) { clock.tap(b, 1000); });
        // Two taps on a control; when the first opens a box, the second comes while it is open.
        auto doubleTap = [&](QWidget* target) {
            const ulong first = clock.now + 5000;
            bool second = false;
            answer.whileOpen = [&] {
                second = true;
                clock.tapAt(target, first + gap, QPoint(beside, 0));
            };
            clock.tapAt(target, first);
            if (!std::exchange(second, true)) {
                answer.whileOpen = nullptr;
                clock.tapAt(target, first + gap, QPoint(beside, 0));
            }
            return boxesClosed();
        };

        kk::KiezenScreen* kiezen = t.flow.kiezen();
        kiezen->Show();
        QVERIFY(QTest::qWaitForWindowExposed(kiezen));
        t.rng.card('S', 7);
        QWidget* sluiten = kiezen->findChild<QPushButton*>(QStringLiteral("cmdEinde"));
        if (control == QStringLiteral("cmdEinde")) {
            QVERIFY(doubleTap(sluiten));
            QCOMPARE(t.boxes.opened.count(kNameTitle), acts);
            QCOMPARE(tk::Screens::all<kk::GameScreen>().size(), 1);
            QVERIFY(shown(t.game()));
            return;
        }
        clock.tap(sluiten);
        kk::GameScreen* game = t.game();
        QVERIFY(shown(game));
        QVERIFY(QTest::qWaitForWindowExposed(game));
        const kk::GameControls& ui = game->ui();
        QSignalSpy stakes(&game->model(), &kk::GameModel::stakeSet);
        QSignalSpy outcomes(&game->model(), &kk::GameModel::outcome);
        if (control == QStringLiteral("cmdHoger") || control == QStringLiteral("cmdLager")) {
            clock.tap(ui.cmdInzet[2]);
            t.rng.card('H', 12);
        }
        if (control == QStringLiteral("imgSluiten"))
            answer.answers << QDialogButtonBox::No;

        QVERIFY(doubleTap(game->findChild<QWidget*>(control)));
        const QMap<QString, int> acted{
            {QStringLiteral("cmdInzet_2"), int(stakes.count())},
            {QStringLiteral("cmdHoger"), int(outcomes.count())},
            {QStringLiteral("cmdLager"), int(outcomes.count())},
            {QStringLiteral("imgHelp"), int(tk::Screens::all<kk::HelpScreen>().size())},
            {QStringLiteral("imgMuziek"), int(t.player.calls.size())},
            {QStringLiteral("imgSluiten"), int(t.boxes.opened.count(kLeaveTitle))},
        };
        QCOMPARE(acted.value(control, -1), acts);
        if (control == QStringLiteral("cmdInzet_2"))
            QCOMPARE(game->model().turn().inzet(), qint16(3));
        if (control == QStringLiteral("imgSluiten"))
            QVERIFY(shown(tk::Screens::find<kk::EindeScreen>()));
    }
};

QTEST_MAIN(TstTouch)
#include "tst_touch.moc"
