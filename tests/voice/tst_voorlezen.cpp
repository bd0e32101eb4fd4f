// Reading aloud in the program, with a recording voice: the switch on the variant choice (by mouse,
// by keys, remembered per user, --voorlezen for one run, disabled with the reason when no voice can
// speak), one whole series read in order, the help read and stopped, the talking controls, and a
// running screen reader (a stand-in for the accessibility bus on a private session bus) keeping the
// game's own voice quiet.
#include "../screens/gamefixture.h"
#include "../screens/shellfixture.h"
#include "app/flow.h"
#include "core/speakable.h"
#include "core/voicesetting.h"
#include "recordingvoice.h"
#include "screens/eindescreen.h"
#include "screens/gamescreen.h"
#include "screens/helpscreen.h"
#include "screens/introscreen.h"
#include "screens/kiezenscreen.h"
#include "screens/scoresscreen.h"
#include "toolkit/signals.h"
#include "voice/screenreader.h"
#include "voice/talkingcontrols.h"

#include "../support/touch.h"
#include "support/tick.h"

#include <QAccessible>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QEnterEvent>
#include <QListWidget>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QStyleHints>
#include <QTest>

#include <csignal>
#include <optional>

using namespace kktest;

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

bool activate(QWidget* w)
{
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// The program's flow with a recording voice; the music recorded, the cards and the name scripted.
struct Voorlezen {
    explicit Voorlezen(bool available = true, const QString& why = QString()) : m_available(available), m_why(why)
    {
        makeFlow();
    }
    ~Voorlezen() { flow.reset(); }
    void makeFlow()
    {
        flow.reset();
        flow = std::make_unique<kk::Flow>(env.platform({.random = &rng, .sound = &sound, .music = &player}));
        flow->readAloud().setVoiceMaker(
            [this](QObject* parent) {
                auto* voice = new RecordingVoice(parent, m_available, m_why, &said, answerLater);
                voices << voice;
                return voice;
            },
            [this] {
                ++checks;
                return notInstalled;
            });
    }
    // The splash's three seconds over: the variant choice shows, and the voice has answered.
    kk::KiezenScreen* toTheChoice()
    {
        flow->start();
        kktest::tick(flow->intro()->ui().Timer1);
        settle();
        return flow->kiezen();
    }
    // From the choice into the 6-card game as "Anna", and one turn on two scripted cards (H 5, then
    // K 9): a stake of 3 and "Hoger".
    kk::GameScreen* playOneTurn(kk::KiezenScreen* choice)
    {
        rng.card('H', 5);
        rng.card('K', 9);
        env.dialogs.answers << QVariant(QStringLiteral("Anna"));
        choice->ui().cmdEinde->click();
        kk::GameScreen* game = flow->game(1);
        game->ui().cmdInzet[2]->click();
        game->ui().cmdHoger->click();
        return game;
    }
    RecordingVoice* voice() const { return voices.isEmpty() ? nullptr : voices.last().data(); }
    QString settingFile() const { return env.configPath() + QStringLiteral("/kaartenklim/kaartenklim.conf"); }

    TestEnv env;
    shelltest::RecordingPlayer player;
    ScriptedRandom rng;
    RecordingSound sound;
    std::unique_ptr<kk::Flow> flow;
    QList<QPointer<RecordingVoice>> voices;
    // Every sentence any voice was given, in order.
    QStringList said;
    // The voices made from now on answer only when told (a service slow to start).
    bool answerLater = false;
    // What the look for an installed service says (empty: it may be there), and how often it looked.
    QString notInstalled;
    int checks = 0;

private:
    bool m_available;
    QString m_why;
};

// The accessibility bus's status as a desktop has it, on a connection of its own.
class A11yStatus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool ScreenReaderEnabled READ screenReaderEnabled)
public:
    explicit A11yStatus(bool enabled)
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("a11y-status"))),
          m_enabled(enabled)
    {
    }
    ~A11yStatus() override
    {
        m_bus.unregisterObject(QStringLiteral("/org/a11y/bus"));
        m_bus.unregisterService(QStringLiteral("org.a11y.Bus"));
        QDBusConnection::disconnectFromBus(QStringLiteral("a11y-status"));
    }
    bool publish()
    {
        return m_bus.isConnected() &&
               m_bus.registerObject(QStringLiteral("/org/a11y/bus"), this, QDBusConnection::ExportAllProperties) &&
               m_bus.registerService(QStringLiteral("org.a11y.Bus"));
    }
    bool screenReaderEnabled() const { return m_enabled; }
    void set(bool enabled)
    {
        m_enabled = enabled;
        QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("PropertiesChanged"));
        changed << QStringLiteral("org.a11y.Status") << QVariantMap{{QStringLiteral("ScreenReaderEnabled"), enabled}}
                << QStringList();
        m_bus.send(changed);
    }

private:
    QDBusConnection m_bus;
    bool m_enabled;
};

const QString kNamePrompt = QStringLiteral(
    "JE NAAM IS ... Vul even je naam in. (maximum 15 tekens a.u.b.) Typ je naam en druk op Enter. Gebruik in dit "
    "scherm even de knop 'HELP' voor iets meer uitleg bij dit programma.");
const QString kQuestion =
    QStringLiteral("Is de volgende kaart lager of hoger ? Hoeveel punten zet je in ? Klik op een groene knop.");
// What a child hears at a deal: the first card, the question, the time left.
QString dealt(const QString& card)
{
    return QStringLiteral("De eerste kaart is ") + card + QStringLiteral(". ") + kQuestion +
           QStringLiteral(" Je hebt nog 30 minuten.");
}
// Ticked on the choice: that reading aloud is on, then the choice's question and how to start.
const QString kOnAtTheChoice = QStringLiteral("Voorlezen staat aan. Met hoeveel kaarten wil je spelen? Kies 6 "
                                              "kaarten of 10 kaarten. Druk dan op de blauwe knop om te beginnen.");
QString staked(int inzet)
{
    return QStringLiteral("Je hebt nu %1 punten ingezet. Is de volgende kaart lager of hoger? Lager is de gele knop "
                          "links. Hoger is de blauwe knop rechts.")
        .arg(inzet);
}

} // namespace

class TstVoorlezen : public QObject {
    Q_OBJECT
private slots:
    // Off (the switch as it starts), no voice is made: the choice only looks whether the speech
    // service is installed, which loads and starts nothing, and offers the switch; a whole turn says
    // nothing.
    void offSaysNothing()
    {
        Voorlezen v;
        kk::KiezenScreen* choice = v.toTheChoice();
        QVERIFY(choice->ui().chkVoorlezen->isEnabled());
        QVERIFY(!choice->ui().chkVoorlezen->isChecked());
        QCOMPARE(choice->ui().chkVoorlezen->toolTip(), QStringLiteral("Het spel leest alles hardop voor."));
        QCOMPARE(v.checks, 1);
        settle();
        QVERIFY(v.voices.isEmpty());
        QVERIFY(!v.flow->readAloud().talkingControls());
        QVERIFY(!v.flow->readAloud().screenReader());

        v.playOneTurn(choice);
        QCOMPARE(v.env.dialogs.messages().size(), 1);
        QVERIFY(v.said.isEmpty());
        QVERIFY(!QFile::exists(v.settingFile()));
    }

    // Ticked by the mouse, the game reads one whole series in order: the name prompt, the question
    // at the deal, each stake, each card with its outcome, the end of the series and the next
    // question; then the top-10 question, the viewer's title with the child's line, the goodbye.
    void oneWholeSeriesInOrder()
    {
        Voorlezen v;
        kk::KiezenScreen* choice = v.toTheChoice();
        QCOMPARE(choice->ui().chkVoorlezen->toolTip(), QStringLiteral("Het spel leest alles hardop voor."));
        QTest::mouseClick(choice->ui().chkVoorlezen, Qt::LeftButton);
        settle();
        QVERIFY(choice->ui().chkVoorlezen->isChecked());
        QVERIFY(v.voice());
        QTRY_VERIFY(v.flow->readAloud().voorlezer().speaks());
        QCOMPARE(v.said, QStringList{kOnAtTheChoice});

        // The first card harten 2, then five cards each higher than the last.
        v.rng.card('H', 2);
        const int values[] = {3, 4, 5, 6, 7};
        for (int value : values)
            v.rng.card('K', value);
        v.env.dialogs.answers << QVariant(QStringLiteral("Anna"));
        choice->ui().cmdEinde->click();
        kk::GameScreen* game = v.flow->game(1);
        QStringList expected{kOnAtTheChoice, kNamePrompt, dealt(QStringLiteral("harten 2"))};
        int total = 0;
        for (int value : values) {
            game->ui().cmdInzet[2]->click();
            game->ui().cmdHoger->click();
            total += 3;
            // The verdict first, then the card; once the box is closed the new total and what next.
            expected << staked(3)
                     << QStringLiteral("PRIMA ! Je keuze is GOED ! De nieuwe kaart is klaveren %1. Deze kaart is "
                                       "HOGER dan de vorige. Je totaal wordt verhoogd met 3 punten. Probeer de "
                                       "volgende kaart eens.")
                            .arg(value)
                     << QStringLiteral("Je hebt nu %1 punten.").arg(total) +
                            (value < 7 ? QStringLiteral(" Hoeveel punten zet je in op de volgende kaart? Klik op een "
                                                        "groene knop.")
                                       : QString());
        }
        expected << QStringLiteral("EINDE ! Deze reeks kaarten is ten einde. Je hebt in totaal 15 punten behaald. "
                                   "Probeer de volgende reeks eens !")
                 << dealt(QStringLiteral("schoppen aas"));
        QCOMPARE(total, 15);

        v.env.dialogs.answers << QVariant(int(tk::vbYes));
        emit game->ui().imgSluiten->clicked();
        kk::ScoresScreen* viewer = v.flow->scores(1);
        QVERIFY(viewer->isVisible());
        const QListWidget* list = viewer->ui().lstScores;
        QVERIFY(list && list->count() > 0);
        QVERIFY(list->item(0)->text().startsWith(QStringLiteral("1. Anna")));
        expected << QStringLiteral("EINDE VAN 'KAARTENKLIM'. Wil je de 10 hoogste scores zien ?")
                 << QStringLiteral(
                        "KAARTENKLIM (6 KAARTEN) - DE TOP 10. Jij staat op nummer 1. Nummer 1, Anna, 15 "
                        "punten, beurt 2. Nummer 2, Anna, 12 punten, beurt 1. Nummer 3, Anna, 9 punten, beurt "
                        "1. Nummer 4, Anna, 6 punten, beurt 1. Nummer 5, Anna, 3 punten, beurt 1. Druk op de "
                        "blauwe knop om verder te gaan.");
        viewer->ui().cmdSluiten->click();
        // The whole goodbye.
        expected << QStringLiteral("Bedankt, Anna. Vond je het de moeite waard? Fijn zo! Bedankt voor je moeite en... "
                                   "tot een volgende keer!");
        for (QString& sentence : expected)
            sentence = kk::speakable(sentence);
        QCOMPARE(v.said, expected);

        // Each box's sentence stops when its box closes; the question's box too.
        const QStringList& events = v.voice()->events;
        QCOMPARE(events.count(QStringLiteral("stop")), 1 + 5 + 1 + 1);
    }

    // The help is read when it opens and stops with its Sluiten, or when a click on the game's
    // free surface puts it away.
    void helpReadAndStopped()
    {
        Voorlezen v;
        v.flow->readAloud().setForRun(true);
        kk::KiezenScreen* choice = v.toTheChoice();
        QVERIFY(choice->ui().chkVoorlezen->isChecked());
        QTRY_VERIFY(v.flow->readAloud().voorlezer().speaks());
        v.env.dialogs.answers << QVariant(QStringLiteral("Anna"));
        choice->ui().cmdEinde->click();
        kk::GameScreen* game = v.flow->game(1);
        RecordingVoice* voice = v.voice();
        QVERIFY(voice);

        emit game->ui().imgHelp->clicked();
        kk::HelpScreen* help = tk::Screens::find<kk::HelpScreen>();
        QVERIFY(help);
        // Paragraph by paragraph: each one said to its end, a pause, then the next, to the last.
        kk::Voorlezer& voorlezer = v.flow->readAloud().voorlezer();
        QCOMPARE(voice->speaking, kk::speakable(QStringLiteral("KAARTENKLIM.")));
        QStringList paragraphs{voice->speaking};
        for (int i = 0; i < 200 && !voice->speaking.isEmpty(); ++i) {
            voice->finish();
            voorlezer.helpPauseElapsed();
            if (!voice->speaking.isEmpty())
                paragraphs << voice->speaking;
        }
        QVERIFY(paragraphs.size() > 5);
        QVERIFY(paragraphs.at(1).startsWith(kk::speakable(QStringLiteral("Welkom bij Kaartenklim!"))));
        // Read to its end, it says how to go on: a click on the game puts it away.
        QCOMPARE(paragraphs.last(), kk::speakable(QStringLiteral("Klik op het spel om verder te spelen.")));
        QVERIFY(std::all_of(paragraphs.cbegin(), paragraphs.cend(), [](const QString& p) { return p.size() < 600; }));
        QCOMPARE(paragraphs.join(u' ').size() > 500, true);
        // Cut off before its end (a new sentence), the help is not read on.
        help->Unload();
        emit game->ui().imgHelp->clicked();
        help = tk::Screens::all<kk::HelpScreen>().last();
        QCOMPARE(voice->speaking, kk::speakable(QStringLiteral("KAARTENKLIM.")));
        game->ui().cmdInzet[1]->click();
        QVERIFY(voice->speaking.startsWith(kk::speakable(QStringLiteral("Je hebt nu 2 punten ingezet."))));
        voice->finish();
        voorlezer.helpPauseElapsed();
        QVERIFY(voice->speaking.isEmpty());
        // An icon pressed stops it too.
        help->Unload();
        emit game->ui().imgHelp->clicked();
        help = tk::Screens::all<kk::HelpScreen>().last();
        QVERIFY(!voice->speaking.isEmpty());
        QTest::mousePress(game->ui().imgMuziek, Qt::LeftButton);
        QTest::mouseRelease(game->ui().imgMuziek, Qt::LeftButton);
        QVERIFY(voice->speaking.isEmpty());
        voice->finish();
        voorlezer.helpPauseElapsed();
        QVERIFY(voice->speaking.isEmpty());
        help->ui().cmdEinde->show(); // it shows once the text has scrolled by
        help->ui().cmdEinde->click();
        QVERIFY(voice->speaking.isEmpty());

        emit game->ui().imgHelp->clicked();
        QVERIFY(voice->speaking.startsWith(kk::speakable(QStringLiteral("KAARTENKLIM."))));
        emit game->helpDismissed(); // a click on the game's free surface
        QVERIFY(voice->speaking.isEmpty());
    }

    // With reading aloud on, a control the pointer rests on for half a second says its name; one
    // left sooner, or pressed, says nothing; Tab says the name of where the focus lands.
    void talkingControls()
    {
        Voorlezen v;
        v.flow->readAloud().setForRun(true);
        kk::KiezenScreen* choice = v.toTheChoice();
        QTRY_VERIFY(v.flow->readAloud().voorlezer().speaks());
        // The choice's start button shows "Sluiten", which a child would hear as "close".
        QCOMPARE(kk::TalkingControls::spokenName(choice->ui().cmdEinde), QStringLiteral("beginnen"));
        v.rng.card('R', 12);
        v.env.dialogs.answers << QVariant(QStringLiteral("Anna"));
        choice->ui().cmdEinde->click();
        kk::GameScreen* game = v.flow->game(1);
        kk::TalkingControls* talking = v.flow->readAloud().talkingControls();
        QVERIFY(talking);
        RecordingVoice* voice = v.voice();
        const auto& ui = game->ui();

        // The pointer brought onto a control, as a child moves it there.
        auto enterControl = [](QWidget* control) {
            QCursor::setPos(control->mapToGlobal(QPoint(2, 2)));
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QApplication::sendEvent(control, &enter);
        };
        auto rest = [&](QWidget* control) {
            enterControl(control);
            if (talking->resting() != control)
                return QStringLiteral("(no wait started)");
            talking->restElapsed();
            return voice->speaking;
        };
        // A child's word for each control; screen readers keep the names they had.
        const QList<std::tuple<QWidget*, QString, QString>> named{
            {ui.cmdInzet[0], "1 punt", "Inzet 1"},
            {ui.cmdInzet[2], "3 punten", "Inzet 3"},
            {ui.imgInfo, "informatie", "Over TAVIRO"},
            {ui.imgMuziek, "muziek aan of uit", "MUZIEK : aan / uit"},
            {ui.imgMuziek2, "muziek kiezen", "ACHTERGRONDMUZIEK : maak je keuze"},
            {ui.imgHelp, "uitleg", "HELP : Uitleg"},
            {ui.imgInstellen, "geluid aan of uit", "INSTELLINGEN"},
            {ui.imgSluiten, "stoppen", "AFSLUITEN"},
            {ui.imgKaart[0], "ruiten vrouw", "ruiten vrouw"},
            {ui.imgKaart[1], "dichte kaart", "dichte kaart"},
        };
        for (const auto& [control, spoken, accessible] : named) {
            QCOMPARE(rest(control), kk::speakable(spoken));
            QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), accessible);
        }
        QCOMPARE(rest(ui.lblVraag3), QStringLiteral("(no wait started)"));

        voice->speaking.clear();
        enterControl(ui.imgInfo);
        QVERIFY(talking->resting() == ui.imgInfo);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(ui.imgInfo, &leave);
        QVERIFY(!talking->resting());
        enterControl(ui.cmdInzet[0]);
        QTest::mousePress(ui.cmdInzet[0], Qt::LeftButton);
        QVERIFY(!talking->resting());
        QTest::mouseRelease(ui.cmdInzet[0], Qt::LeftButton);
        QCOMPARE(voice->speaking, kk::speakable(staked(1)));
        // What comes under the pointer that has not moved since the press is not named (the guess
        // buttons appear there, a box's button, the next screen); once it moves, it is.
        QEnterEvent still(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(ui.cmdLager, &still);
        QVERIFY(!talking->resting());
        QCOMPARE(rest(ui.cmdLager), kk::speakable(QStringLiteral("lager")));

        // The keyboard: the focus the program gives says nothing; Tab from Lager lands on Hoger,
        // which says so.
        QVERIFY(activate(game));
        voice->speaking.clear();
        ui.cmdLager->setFocus(Qt::OtherFocusReason);
        QVERIFY(voice->speaking.isEmpty());
        QTest::keyClick(ui.cmdLager, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ui.cmdHoger);
        QCOMPARE(voice->speaking, kk::speakable(QStringLiteral("hoger")));

        // While a guess's sound plays, as under the box that follows it, the pointer brought onto
        // a control starts no wait: nothing is said before the verdict.
        HeldSound held;
        v.sound.instead = &held;
        v.rng.card('S', 2);
        ui.cmdLager->click();
        QVERIFY(held.playing());
        enterControl(ui.imgInfo);
        QVERIFY(!talking->resting());
        held.end();
        v.sound.instead = nullptr;
        QCOMPARE(rest(ui.imgInfo), kk::speakable(QStringLiteral("informatie")));
    }

    // Reading aloud on from the start: the choice says its question and how to start; the info
    // screen says whose it is and how to go back.
    void choiceAndInfoSaid()
    {
        Voorlezen v;
        v.flow->readAloud().setForRun(true);
        // As in the program: the voice is made once the splash's first frame is out, well before
        // its three seconds are over.
        v.flow->start();
        QTRY_VERIFY(v.flow->backgroundStarted());
        settle();
        kktest::tick(v.flow->intro()->ui().Timer1);
        kk::KiezenScreen* choice = v.flow->kiezen();
        QTRY_VERIFY(v.flow->readAloud().voorlezer().speaks());
        QTRY_VERIFY(!v.said.isEmpty());
        QCOMPARE(v.said.first(),
                 kk::speakable(QStringLiteral("Met hoeveel kaarten wil je spelen ? Kies 6 kaarten of 10 "
                                              "kaarten. Druk dan op de blauwe knop om te beginnen.")));
        kk::GameScreen* game = v.playOneTurn(choice);
        emit game->ui().imgInfo->clicked();
        QCOMPARE(v.said.last(),
                 kk::speakable(QStringLiteral("TAVIRO - Uw partner in educatieve software. GEBRUIKSOVEREENKOMST. Druk "
                                              "op de knop onderaan om terug te gaan naar het spel.")));
    }

    // On a touch screen: a finger held on a control for half a second says its name, and lifting
    // it then presses nothing; a plain tap still acts at once.
    void touchThatTalks()
    {
        Voorlezen v;
        v.flow->readAloud().setForRun(true);
        kk::KiezenScreen* choice = v.toTheChoice();
        QTRY_VERIFY(v.flow->readAloud().voorlezer().speaks());
        v.env.dialogs.answers << QVariant(QStringLiteral("Anna"));
        choice->ui().cmdEinde->click();
        kk::GameScreen* game = v.flow->game(1);
        QVERIFY(activate(game));
        kk::TalkingControls* talking = v.flow->readAloud().talkingControls();
        RecordingVoice* voice = v.voice();
        const auto& ui = game->ui();
        QWidget* top = game->window();
        const QPoint at = kktest::middleInWindow(ui.cmdInzet[2]);

        // Held: the name, and the lift stakes nothing.
        voice->speaking.clear();
        QTest::touchEvent(top, kktest::touchScreen()).press(0, at);
        QCOMPARE(talking->held(), ui.cmdInzet[2]);
        talking->holdElapsed();
        QCOMPARE(voice->speaking, kk::speakable(QStringLiteral("3 punten")));
        QTest::touchEvent(top, kktest::touchScreen()).release(0, at);
        QVERIFY(!game->model().stakePending());
        QVERIFY(!ui.cmdInzet[2]->isDown());

        // The same for an icon: its name, and no help screen.
        const QPoint help = kktest::middleInWindow(ui.imgHelp);
        QTest::touchEvent(top, kktest::touchScreen()).press(0, help);
        QCOMPARE(talking->held(), ui.imgHelp);
        talking->holdElapsed();
        QCOMPARE(voice->speaking, kk::speakable(QStringLiteral("uitleg")));
        QTest::touchEvent(top, kktest::touchScreen()).release(0, help);
        QVERIFY(kktest::screensNamed(QStringLiteral("frmHelp")).isEmpty());

        // A plain tap acts at once, and its half second is over with it.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        kktest::tap(ui.cmdInzet[2]);
        QVERIFY(!talking->held());
        QVERIFY(game->model().stakePending());
        QCOMPARE(game->model().turn().inzet(), qint16(3));
    }

    // The switch by keys: Tab reaches it, Space ticks it; it is remembered in the user's own
    // configuration folder, never in the application folder, and a new run starts with it on (the
    // voice made once the splash is out, before the choice). --voorlezen is for one run only.
    void switchByKeysIsRemembered()
    {
        Voorlezen v;
        kk::KiezenScreen* choice = v.toTheChoice();
        QVERIFY(activate(choice));
        choice->ui().cmdEinde->setFocus(Qt::OtherFocusReason);
        QCheckBox* box = choice->ui().chkVoorlezen;
        for (int i = 0; i < 6 && QApplication::focusWidget() != box; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Space);
        settle();
        QVERIFY(box->isChecked());
        QTRY_VERIFY(v.flow->readAloud().voorlezer().speaks());
        QCOMPARE(QSettings(v.settingFile(), QSettings::IniFormat).value("voorlezen").toBool(), true);
        QVERIFY(QDir(v.env.appPath()).entryList({"*.conf", "kaartenklim"}, QDir::AllEntries).isEmpty());

        v.makeFlow();
        v.voices.clear();
        v.flow->start();
        QTRY_VERIFY(v.flow->backgroundStarted());
        QCOMPARE(v.voices.size(), 1);
        kktest::tick(v.flow->intro()->ui().Timer1);
        settle();
        QVERIFY(v.flow->kiezen()->ui().chkVoorlezen->isChecked());
        QTRY_VERIFY(v.flow->readAloud().voorlezer().speaks());
        QTest::mouseClick(v.flow->kiezen()->ui().chkVoorlezen, Qt::LeftButton);
        settle();
        QVERIFY(!v.flow->readAloud().voorlezer().speaks());
        QCOMPARE(QSettings(v.settingFile(), QSettings::IniFormat).value("voorlezen").toBool(), false);
        // Unticked, the voice is kept (quiet) for the next tick.
        QVERIFY(!v.voices.first().isNull());
        QTest::mouseClick(v.flow->kiezen()->ui().chkVoorlezen, Qt::LeftButton);
        QTRY_VERIFY(v.flow->readAloud().voorlezer().speaks());
        QCOMPARE(v.voices.size(), 1);

        // --voorlezen: on for this run, nothing written.
        QFile::remove(v.settingFile());
        v.makeFlow();
        v.flow->readAloud().setForRun(true);
        choice = v.toTheChoice();
        QVERIFY(choice->ui().chkVoorlezen->isChecked());
        QTRY_VERIFY(v.flow->readAloud().voorlezer().speaks());
        QVERIFY(!QFile::exists(v.settingFile()));
    }

    // Without a home folder (HOME unset: cron, env -i) the switch is not remembered, but holds for
    // the run: ticked, the turn is read aloud; nothing is written, in XDG_CONFIG_HOME or beside the
    // program; one log line at the start says why, and ticking adds none.
    void withoutAHomeTheSwitchHoldsForTheRun()
    {
        const std::optional<QByteArray> home =
            qEnvironmentVariableIsSet("HOME") ? std::optional(qgetenv("HOME")) : std::nullopt;
        qunsetenv("HOME");
        const auto restore = qScopeGuard([&home] {
            if (home)
                qputenv("HOME", *home);
        });
        static QStringList* lines = nullptr;
        QStringList logged;
        lines = &logged;
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& m) {
                if (context.category && qstrcmp(context.category, "kaartenklim") == 0)
                    *lines << m;
            });
        const auto unhook = qScopeGuard([previous] { qInstallMessageHandler(previous); });

        Voorlezen v;
        kk::KiezenScreen* choice = v.toTheChoice();
        QCheckBox* box = choice->ui().chkVoorlezen;
        QVERIFY(!box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton);
        settle();
        QVERIFY(box->isChecked());
        QTRY_VERIFY(v.flow->readAloud().voorlezer().speaks());
        v.playOneTurn(choice);
        QVERIFY(v.said.contains(kk::speakable(dealt(QStringLiteral("harten 5")))));
        QCOMPARE(QDir(v.env.configPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(QDir(v.env.appPath()).entryList({"*.conf", "kaartenklim", ".config"}, QDir::AllEntries).isEmpty());
        QCOMPARE(logged.filter(QStringLiteral("Voorlezen")).size(), 1);
    }

    // The music steps back while the voice speaks and comes back when it has stopped, however it
    // stops: the sentence said to its end, cut off, reading aloud switched off, or the voice gone.
    // A sentence that cuts off another is one stretch of speaking.
    void musicStepsBackWhileTheVoiceSpeaks_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("said to its end") << "finish";
        QTest::newRow("stopped") << "stop";
        QTest::newRow("reading aloud switched off, its last sentence said") << "switch";
        QTest::newRow("the voice gone") << "gone";
    }
    void musicStepsBackWhileTheVoiceSpeaks()
    {
        QFETCH(QString, end);
        Voorlezen v;
        v.flow->readAloud().setForRun(true);
        kk::KiezenScreen* choice = v.toTheChoice();
        QTRY_VERIFY(v.flow->readAloud().voorlezer().speaks());
        QPointer<RecordingVoice> voice = v.voice();
        QVERIFY(voice);
        QVERIFY(!v.player.ducked);

        voice->say(QStringLiteral("Kies met hoeveel kaarten je wilt spelen."));
        QVERIFY(v.player.ducked);
        voice->say(QStringLiteral("Voorlezen"));
        QCOMPARE(v.player.ducks, QList<bool>{true});
        if (end == QLatin1String("finish"))
            voice->finish();
        else if (end == QLatin1String("stop"))
            voice->stop();
        else if (end == QLatin1String("switch")) {
            // Switched off, it says so: the music stays back for that last sentence.
            QTest::mouseClick(choice->ui().chkVoorlezen, Qt::LeftButton);
            QCOMPARE(voice->speaking, kk::speakable(kk::Voorlezer::offText()));
            QCOMPARE(v.player.ducks, QList<bool>{true});
            voice->finish();
        } else
            delete voice.data();
        QCOMPARE(v.player.ducks, (QList<bool>{true, false}));
        QVERIFY(!v.player.ducked);
    }

    // Without a voice that can speak Dutch, the switch is off and disabled and says why, to the
    // pointer (its tooltip) and to a screen reader (its description); --voorlezen leaves one log
    // line; the game plays on.
    void unavailableSaysWhy_data()
    {
        QTest::addColumn<bool>("voiceMaker");
        QTest::addColumn<bool>("forRun");       // --voorlezen, else the switch off
        QTest::addColumn<bool>("notInstalled"); // the look for the service says why, no voice made
        QTest::addColumn<QString>("why");
        const QString noService = QStringLiteral("Voorlezen kan niet: de spraakdienst ontbreekt.");
        QTest::newRow("no Dutch voice") << true << true << false
                                        << "Voorlezen kan niet: de spraakdienst heeft geen Nederlandse stem.";
        QTest::newRow("no speech service at all")
            << false << true << false << "Voorlezen kan niet: er is geen spraakdienst.";
        QTest::newRow("not installed, --voorlezen") << true << true << true << noService;
        QTest::newRow("not installed, the switch off") << true << false << true << noService;
    }
    void unavailableSaysWhy()
    {
        QFETCH(bool, voiceMaker);
        QFETCH(bool, forRun);
        QFETCH(bool, notInstalled);
        QFETCH(QString, why);
        Voorlezen v(false, why);
        if (notInstalled)
            v.notInstalled = why;
        if (!voiceMaker)
            v.flow->readAloud().setVoiceMaker({});
        v.flow->readAloud().setForRun(forRun);
        int logLines = 0;
        static int* lines = nullptr;
        lines = &logLines;
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
                if (m.startsWith(QStringLiteral("--voorlezen: the game cannot read aloud: Voorlezen kan niet")))
                    ++*lines;
            });
        kk::KiezenScreen* choice = v.toTheChoice();
        settle();
        qInstallMessageHandler(previous);
        QCheckBox* box = choice->ui().chkVoorlezen;
        QVERIFY(!box->isEnabled());
        QVERIFY(!box->isChecked());
        QCOMPARE(box->toolTip(), why);
        QCOMPARE(box->accessibleDescription(), why);
        QCOMPARE(logLines, forRun ? 1 : 0);
        if (notInstalled)
            QVERIFY(v.voices.isEmpty());
        QVERIFY(!v.flow->readAloud().voorlezer().speaks());
        QVERIFY(!v.flow->readAloud().talkingControls());

        box->click(); // disabled: nothing
        kk::GameScreen* game = v.playOneTurn(choice);
        QCOMPARE(v.env.dialogs.messages().size(), 1);
        QCOMPARE(game->model().turn().scoreOrZero(), 3.0);
        QVERIFY(v.said.isEmpty());
    }

    // The switch speaks: ticked it says that reading aloud is on, unticked that it is off, and that
    // last sentence is not cut off; then the game is quiet. Ticked again, the same voice speaks.
    void switchSaysOnAndOff()
    {
        Voorlezen v;
        kk::KiezenScreen* choice = v.toTheChoice();
        QCheckBox* box = choice->ui().chkVoorlezen;
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY(v.flow->readAloud().voorlezer().speaks());
        RecordingVoice* voice = v.voice();
        QVERIFY(voice);
        QTRY_COMPARE(voice->events, QStringList{"say: " + kOnAtTheChoice});

        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(voice->events, (QStringList{"say: " + kOnAtTheChoice, "say: Voorlezen staat uit."}));
        QCOMPARE(voice->speaking, QStringLiteral("Voorlezen staat uit."));

        QTest::mouseClick(box, Qt::LeftButton);
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(voice->said,
                 (QStringList{kOnAtTheChoice, "Voorlezen staat uit.", kOnAtTheChoice, "Voorlezen staat uit."}));
        QCOMPARE(v.voices.size(), 1);
        settle();
        v.playOneTurn(choice);
        QCOMPARE(voice->said.size(), 4);
        QCOMPARE(voice->speaking, QStringLiteral("Voorlezen staat uit."));
    }

    // Ticked and unticked again and again, the game keeps the one voice it made, and the talking
    // controls only while reading aloud is on.
    void oneVoiceHowOftenItIsSwitched()
    {
        Voorlezen v;
        kk::KiezenScreen* choice = v.toTheChoice();
        QCheckBox* box = choice->ui().chkVoorlezen;
        for (int i = 0; i < 40; ++i) {
            box->click();
            QCOMPARE(bool(v.flow->readAloud().talkingControls()), i % 2 == 0);
        }
        settle();
        QCOMPARE(v.voices.size(), 1);
        QVERIFY(!v.voices.first().isNull());
        QVERIFY(!box->isChecked());
        QVERIFY(box->isEnabled());
    }

    // A voice that has not answered yet (a speech service slow to start) gets every sentence as it
    // comes, to say once it can: the name prompt asked right after the tick, and the stake; the
    // switch stays usable meanwhile. Its answer changes nothing of that.
    void sentencesGoToAVoiceThatIsStarting()
    {
        Voorlezen v;
        v.answerLater = true;
        kk::KiezenScreen* choice = v.toTheChoice();
        QTest::mouseClick(choice->ui().chkVoorlezen, Qt::LeftButton);
        QTRY_VERIFY(v.flow->readAloud().screenReader() && v.flow->readAloud().screenReader()->known());
        RecordingVoice* voice = v.voice();
        QVERIFY(voice);
        QVERIFY(choice->ui().chkVoorlezen->isEnabled());
        QVERIFY(choice->ui().chkVoorlezen->isChecked());
        v.playOneTurn(choice);
        QVERIFY(v.said.size() >= 4);
        QCOMPARE(v.said.mid(0, 3), (QStringList{kk::speakable(kOnAtTheChoice), kk::speakable(kNamePrompt),
                                                kk::speakable(dealt(QStringLiteral("harten 5")))}));
        QVERIFY(v.said.contains(kk::speakable(staked(3))));
        const qsizetype before = v.said.size();
        voice->answer();
        settle();
        QCOMPARE(v.said.size(), before);
        QVERIFY(v.flow->readAloud().voorlezer().speaks());
    }

    // However the program ends, the voice is told to end with it (it then stops what it said at
    // the speech service): by the goodbye, and by SIGTERM or SIGINT.
    void theEndEndsTheVoice_data()
    {
        QTest::addColumn<int>("signal"); // 0: the goodbye
        QTest::newRow("the goodbye") << 0;
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void theEndEndsTheVoice()
    {
        QFETCH(int, signal);
        Voorlezen v;
        v.flow->readAloud().setForRun(true);
        v.toTheChoice();
        QTRY_VERIFY(v.flow->readAloud().voorlezer().speaks());
        RecordingVoice* voice = v.voice();
        QVERIFY(voice);
        emit v.flow->kiezen()->closed();
        QTRY_VERIFY(voice->speaking.startsWith(QStringLiteral("Bedankt")));
        QVERIFY(!voice->events.contains(QStringLiteral("end")));
        if (signal == 0) {
            QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, kktest::tick(v.flow->einde()->ui().Timer1));
            QCOMPARE(v.env.endCodes, QList<int>{0});
        } else {
            static int ended = 0;
            ended = 0;
            tk::endOnSignals(v.flow->seams(), [](int code) { ended = code; });
            QCOMPARE(::raise(signal), 0);
            QTRY_COMPARE(ended, 128 + signal);
        }
        QCOMPARE(voice->events.last(), QStringLiteral("end"));
        QVERIFY(voice->speaking.isEmpty());
    }

    // While the desktop's screen reader runs (the accessibility bus says so), the game's own voice
    // stays quiet; when it stops, the voice speaks again.
    void screenReaderFirst()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("needs a session bus: ctest runs this test inside dbus-run-session");
        A11yStatus status(true);
        QVERIFY(status.publish());
        Voorlezen v;
        v.flow->readAloud().setForRun(true);
        kk::KiezenScreen* choice = v.toTheChoice();
        QVERIFY(v.flow->readAloud().voorlezer().isOn());
        QVERIFY(v.flow->readAloud().screenReader());
        QVERIFY(!v.flow->readAloud().voorlezer().speaks()); // asked, not yet answered: quiet
        QTRY_VERIFY(v.flow->readAloud().screenReader()->known());
        QVERIFY(v.flow->readAloud().screenReader()->running());
        QVERIFY(!v.flow->readAloud().voorlezer().speaks());

        kk::GameScreen* game = v.playOneTurn(choice);
        QVERIFY(v.said.isEmpty());

        status.set(false);
        QTRY_VERIFY(v.flow->readAloud().voorlezer().speaks());
        game->ui().cmdInzet[1]->click();
        QCOMPARE(v.said, QStringList{kk::speakable(staked(2))});
    }
};

QTEST_MAIN(TstVoorlezen)
#include "tst_voorlezen.moc"
