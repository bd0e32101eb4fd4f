/*
 * Checks the game screen from the first deal up to, but not including, a guess, in the variants
 * with 6 cards (code 1) and 10 cards (code 2). A test builds a Game, prepares what opening will
 * use, and calls open(), which asks for the name, deals and shows the screen. Cards, dialog
 * answers, dialog callbacks and changes to the picture files therefore have to be in place before
 * open(). After it the tests read the controls and the model, or emit ticks and clicks themselves,
 * so none waits for a timer.
 */
#include "gamefixture.h"

#include <QFile>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

using namespace kktest;

namespace {
// Keeps what follows the last slash, so that a card can be compared without its folder:
// ".../Beeld/K12.gif" gives "K12.gif".
QString pictureName(const tk::Image* img)
{
    return img->picture().path.section(u'/', -1);
}
} // namespace

class TstGameScreen : public QObject {
    Q_OBJECT
private slots:
    void setUpDealsTheFirstSeries_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("6 cards") << 1;
        QTest::newRow("10 cards") << 2;
    }
    void setUpDealsTheFirstSeries()
    {
        QFETCH(int, code);
        // Building the screen from its tables asks Qt for nothing it refuses (a font of size 0).
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QFont")));
        Game g(code);
        // Fixes the first card, so that its picture (K12.gif) and its value (12) can both be
        // foretold.
        g.rng.card('K', 12);
        // Starts as true, so the check below also fails if no dialog ever comes and the callback
        // never runs.
        bool visibleDuringPrompt = true;
        g.env.dialogs.onCall = [&](const DialogCall&) { visibleDuringPrompt = g.screen->isVisible(); };
        g.open();
        kk::GameScreen* s = g.screen;
        // The number of slots comes from the variant table, which lets one body serve both rows.
        const int n = kk::variant(code).cards;

        QVERIFY(!visibleDuringPrompt);
        QVERIFY(s->isVisible());
        const auto inputs = g.env.dialogs.inputs();
        QCOMPARE(inputs.size(), 1);
        QCOMPARE(inputs[0].title, QStringLiteral("JE NAAM IS ..."));
        QCOMPARE(inputs[0].prompt, QStringLiteral("Vul even je naam in. (maximum 15 tekens a.u.b.)\r\n\r\n"
                                                  "Gebruik in dit scherm even de knop 'HELP'\r\n"
                                                  "voor iets meer uitleg bij dit programma."));
        QCOMPARE(s->ui().imgKaart.size(), n);
        QCOMPARE(pictureName(s->ui().imgKaart[0]), QStringLiteral("K12.gif"));
        // Only slot 0 lies open; slots 1 to 5, or 1 to 9 with ten cards, show the back.
        for (int i = 1; i < n; ++i)
            QCOMPARE(pictureName(s->ui().imgKaart[i]), QStringLiteral("speelkaartA.gif"));
        QCOMPARE(pictureName(s->ui().img01), QStringLiteral("joker.gif"));
        QCOMPARE(s->ui().lblBeurt->caption(), QStringLiteral("1"));
        QCOMPARE(s->ui().lblTijd->caption(), QStringLiteral("300"));
        QCOMPARE(s->ui().lblScore->caption(), QStringLiteral("0"));
        // The position is already 1 while only imgKaart[0] is open. The cast gives both sides of
        // QCOMPARE the same type.
        QCOMPARE(s->model().turn().kaartPositie(), qint16(1));
        QCOMPARE(s->model().turn().oudeWaarde(), double(12));
        QCOMPARE(s->model().turn().oudeWaarde(), 12.0);
        // A turn begins with the stake, so the stake buttons are ready while lower and higher stay
        // out of reach until one is chosen.
        for (tk::Button* b : s->ui().cmdInzet)
            QVERIFY(b->isVisible() && b->isEnabled());
        // The casts give the braced list one common type, which the loop needs.
        for (QWidget* w : {static_cast<QWidget*>(s->ui().cmdLager), static_cast<QWidget*>(s->ui().cmdHoger),
                           static_cast<QWidget*>(s->ui().lblInzet), static_cast<QWidget*>(s->ui().lblKiezen),
                           static_cast<QWidget*>(s->ui().imgControle), static_cast<QWidget*>(s->ui().fraMuziek),
                           static_cast<QWidget*>(s->ui().fraInstellen3)})
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
        // Hiding a widget does not disable it in Qt, so this is checked apart from the visibility
        // above.
        QVERIFY(!s->ui().cmdLager->isEnabled() && !s->ui().cmdHoger->isEnabled());
        QVERIFY(s->ui().chkGeluid->isChecked());
        // The sounds are loaded into memory, trimmed exactly as the files allow.
        QFile goed(g.env.file(QStringLiteral("Geluid/goed.wav")));
        QVERIFY(goed.open(QIODevice::ReadOnly));
        QCOMPARE(s->geluid(true), goed.readAll());
        QVERIFY(!s->geluid(false).isEmpty());
        QVERIFY(s->ui().tmrTijd->isRunning());
        QVERIFY(s->ui().tmrTitel->isRunning());
        QCOMPARE(s->windowTitle(), QString::fromLatin1(kk::variant(code).caption));
    }

    void variantsDifferInLayout()
    {
        Game six(1);
        six.open();
        // The slots stand 1920 twips apart. Slot 5 starts at 240 + 9600 = 9840 twips, which at 15
        // twips to the pixel is x = 656, and measures 119 x 168 pixels.
        QCOMPARE(six.screen->ui().imgKaart[5]->geometry(), tk::twipsRect(240 + 1920 * 5, 240, 1785, 2520));
        QCOMPARE(six.screen->ui().cmdInzet[4]->geometry(), tk::twipsRect(480 + 1200 * 4, 4440, 855, 690));
        QCOMPARE(six.screen->ui().img01->geometry(), tk::twipsRect(7320, 2880, 3255, 3585));
        // The checks on the six-card screen all stand before this reset; six.screen is not used
        // after it, though six itself lives until the function ends.
        tk::Screens::reset();

        Game ten(2);
        ten.open();
        kk::GameScreen* s = ten.screen;
        QCOMPARE(s->ui().imgKaart[9]->geometry(), tk::twipsRect(120 + 1200 * 9, 240, 1065, 1440));
        QCOMPARE(s->ui().cmdInzet[0]->geometry(), tk::twipsRect(480, 3480, 855, 690));
        // Only the corner is compared; the zero width and height are fillers.
        QCOMPARE(s->ui().lblTijd->pos(), tk::twipsRect(5520, 7080, 0, 0).topLeft());
        QCOMPARE(s->ui().img01->geometry(), tk::twipsRect(6720, 1800, 5175, 6465));
        // The first slot takes its picture's own size; the others stretch to theirs.
        QVERIFY(!s->ui().imgKaart[0]->stretch());
        QVERIFY(s->ui().imgKaart[1]->stretch());
        // This is also the size of the other slots (1065 x 1440 twips), so with the standard cards
        // the two ways of sizing look the same. The next test tells them apart.
        QCOMPARE(s->ui().imgKaart[0]->size(), QSize(71, 96));
    }

    void tenCardFirstSlotFollowsAPictureOfAnotherSize()
    {
        Game g(2);
        // A card set with bigger faces dropped in: only the first slot changes size.
        QFile::remove(g.env.file(QStringLiteral("Beeld/S1.gif")));
        // The sharper sibling goes too, or the old face would still be there beside the new one.
        // S1.gif itself must be gone before the copy, since QFile::copy() does not overwrite.
        QFile::remove(g.env.file(QStringLiteral("Beeld/S1@4x.gif")));
        QVERIFY(QFile::copy(g.env.file(QStringLiteral("Beeld/joker.gif")), g.env.file(QStringLiteral("Beeld/S1.gif"))));
        g.rng.card('S', 1);
        g.open();
        // The joker stands in for a bigger card: slot 0 takes its 217 x 239 pixels, while slot 1
        // keeps its designed size.
        QCOMPARE(g.screen->ui().imgKaart[0]->size(), QSize(217, 239));
        QCOMPARE(g.screen->ui().imgKaart[1]->size(), QSize(71, 96));
    }

    void cardsStaySharpWhenDrawnLarge()
    {
        Game g(1);
        g.open();
        // The 6-card slots are 119 x 168: the 284 x 384 picture is drawn, not the 71 x 96 one.
        QCOMPARE(g.screen->ui().imgKaart[0]->sourceSize(), QSize(284, 384));
        // Slot 0 holds a face and slot 3 the back, so both kinds of picture are covered.
        QCOMPARE(g.screen->ui().imgKaart[3]->sourceSize(), QSize(284, 384));
    }

    void nameIsStoredAsTyped_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("stored");
        // An empty text confirmed and a cancelled prompt are different answers, the second an
        // invalid QVariant, but both lead to "vriendje".
        QTest::newRow("nothing typed") << QVariant(QString()) << "vriendje";
        QTest::newRow("cancelled") << QVariant() << "vriendje";
        QTest::newRow("only spaces") << QVariant(QStringLiteral("   ")) << "   ";
        // The prompt asks for at most 15 characters, yet a longer name is kept whole.
        QTest::newRow("40 characters") << QVariant(QString(40, u'x')) << QString(40, u'x');
    }
    void nameIsStoredAsTyped()
    {
        QFETCH(QVariant, answer);
        QFETCH(QString, stored);
        Game g(1);
        // Assigned, not appended, so that this answer is the first one the prompt meets.
        g.env.dialogs.answers = {answer}; // an invalid variant is no answer: Cancel
        g.open();
        QCOMPARE(g.screen->model().spelerNaam(), stored);
    }

    void marqueeRunsThroughTheTitle()
    {
        Game g(2);
        g.open();
        const QString title = QStringLiteral("  KAARTENKLIM  -  10  KAARTEN");
        emit g.screen->ui().tmrTitel->tick();
        // The running text is 30 spaces and the title's 29 characters, 59 in all. After one tick
        // the first space has moved to the end, leaving 29 in front.
        QCOMPARE(g.screen->windowTitle(), QString(29, u' ') + title + u' ');
        // 59 more ticks, one for each character, bring the text round to the same place.
        for (int i = 0; i < 30 + title.size(); ++i)
            emit g.screen->ui().tmrTitel->tick();
        QCOMPARE(g.screen->windowTitle(), QString(29, u' ') + title + u' ');
    }

    void missingBackPictureEndsTheProgramNamingIt()
    {
        Game g(1);
        QVERIFY(QFile::remove(g.env.file(QStringLiteral("Beeld/speelkaartA.gif"))));
        QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, g.open());
        QCOMPARE(g.env.endCodes.size(), 1);
        QVERIFY(g.env.endCodes[0] != 0);
        const auto msgs = g.env.dialogs.messages();
        QCOMPARE(msgs.size(), 1);
        QVERIFY(msgs[0].prompt.contains(g.env.file(QStringLiteral("Beeld/speelkaartA.gif"))));
        // The failed opening must not leave a half-built screen on the desktop.
        QVERIFY(!g.screen->isVisible());
    }

    void missingJokerEndsTheProgram()
    {
        Game g(2);
        QVERIFY(QFile::remove(g.env.file(QStringLiteral("Beeld/joker.gif"))));
        QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, g.open());
        // value(0) gives an empty call when there was no message, so the check fails instead of
        // reading past the list.
        QVERIFY(g.env.dialogs.messages().value(0).prompt.contains(QStringLiteral("joker.gif")));
    }

    void timersAreHeldWhileTheNamePromptIsOpen()
    {
        Game g(1);
        g.open();
        QVERIFY(g.screen->ui().tmrTijd->isRunning());
        // Starts as true, so the test fails if the click below opens no name prompt. The callback
        // looks at input dialogs only.
        bool ranDuringPrompt = true;
        g.env.dialogs.onCall = [&](const DialogCall& c) {
            if (c.kind == DialogCall::Input)
                ranDuringPrompt = g.screen->ui().tmrTijd->isRunning() || g.screen->ui().tmrTitel->isRunning();
        };
        g.env.dialogs.answers << QVariant(QStringLiteral("Bas"));
        // This button asks for the name again, now with both timers already running, unlike the
        // prompt during open().
        g.screen->ui().cmdInstellen->click();
        QVERIFY(!ranDuringPrompt);
        QVERIFY(g.screen->ui().tmrTijd->isRunning());
        QVERIFY(g.screen->ui().tmrTitel->isRunning());
    }

    void clickOnTheFreeSurfaceSwitchesTheCountdownOn()
    {
        Game g(1);
        g.open();
        // Switched off first, since the countdown runs after open() and a click would otherwise
        // change nothing that can be seen.
        g.screen->ui().tmrTijd->setEnabled(false);
        // A click on a label goes to the label, not to the screen.
        QTest::mouseClick(g.screen->ui().lblVraag2, Qt::LeftButton, {}, QPoint(5, 5));
        // Qt hands a mouse event that a widget ignores on to its parent, so this fails if the
        // label lets the click through.
        QVERIFY(!g.screen->ui().tmrTijd->isEnabled());
        // The button bar's box is a shape: a click on it reaches the screen.
        QTest::mouseClick(g.screen, Qt::LeftButton, {}, g.screen->ui().shp1->geometry().center() + QPoint(0, 20));
        QVERIFY(g.screen->ui().tmrTijd->isEnabled());
        // Off again, so that the next click has to switch it on by itself.
        g.screen->ui().tmrTijd->setEnabled(false);
        QTest::mouseClick(g.screen, Qt::LeftButton, {}, QPoint(tk::twips(11000), tk::twips(8000)));
        QVERIFY(g.screen->ui().tmrTijd->isEnabled());
    }

    void musicOptionsStandInTheirOrderWithTheirTags()
    {
        Game g(1);
        g.open();
        const QStringList topToBottom = {"even dansen ?", "Iers deuntje 1", "kleine symfonie", "Iers deuntje 2",
                                         "piano-muziek",  "regendansje",    "Iers deuntje 3"};
        // A copy is sorted by height on the screen; the screen's own list keeps its order, which
        // the tune numbers below follow.
        QList<QRadioButton*> sorted = g.screen->ui().optMuziek;
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        QStringList texts;
        for (auto* o : sorted)
            texts << o->text();
        QCOMPARE(texts, topToBottom);
        // An option's index is not its tune number: option 0 has tune 5 and option 3 has tune 7.
        // The outer parentheses keep the commas of the list from splitting the macro's arguments.
        QCOMPARE(g.screen->ui().optMuziekTune, (QList<int>{5, 1, 2, 7, 4, 3, 6}));
        for (auto* o : g.screen->ui().optMuziek)
            QVERIFY(!o->isChecked());
    }
};

// The include that follows is needed because a class with Q_OBJECT is defined in a .cpp file, so
// its generated code has to be compiled in here.
QTEST_MAIN(TstGameScreen)
#include "tst_gamescreen.moc"
