/*
 * Drives the top-10 viewer through a real Flow and compares its rows, layout and keys with fixed
 * expectations. Before each case init() builds a new environment and a Flow on its platform; a
 * test that needs records writes them before it asks the flow for the viewer, then shows it and
 * reads the rows back through lines(). The expected rows share one layout: a rank of 3 characters,
 * a name column of 25, two spaces, the score, four spaces and the turns. Other tests check that
 * Enter and a close request both lead to frmEinde, and that the list takes no input.
 */
#include "app/flow.h"
#include "core/scorebytes.h"
#include "core/scorefile.h"
#include "screens/eindescreen.h"
#include "screens/scoresscreen.h"
#include "support/testenv.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <memory>

using namespace kktest;

namespace {
QListWidget* list(const kk::ScoresScreen* s)
{
    return s->ui().lstScores;
}

// Returns the row texts from top to bottom, so index 0 is rank 1.
QStringList lines(const kk::ScoresScreen* s)
{
    QStringList out;
    for (int i = 0; i < list(s)->count(); ++i)
        out << list(s)->item(i)->text();
    return out;
}
} // namespace

class TstScoresScreen : public QObject {
    Q_OBJECT

    TestEnv* env = nullptr;
    std::unique_ptr<kk::Flow> flow;

private slots:
    void init()
    {
        // QTest calls init() before every test function and every data row, so files written by
        // one case are not there for the next.
        env = new TestEnv(false);
        // The goodbye screen that the viewers open shows the joker.
        QFile joker(QStringLiteral(KK_TESTS_DIR "/fixtures/card.gif"));
        // A failed check in init() makes QTest skip the test itself, so a missing fixture is
        // reported here and not as a missing goodbye screen later.
        QVERIFY(joker.open(QIODevice::ReadOnly));
        env->writeFile(QStringLiteral("Beeld/joker.gif"), joker.readAll());
        flow = std::make_unique<kk::Flow>(env->platform());
    }
    void cleanup()
    {
        delete env;
        flow.reset();
    }

    void showsTheTenLinesOfItsOwnFile_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("caption");
        QTest::newRow("frmScores1") << 1 << QStringLiteral("  KAARTENKLIM  (6  KAARTEN)  -  DE  TOP  10");
        QTest::newRow("frmScores2") << 2 << QStringLiteral("  KAARTENKLIM  (10  KAARTEN)  -  DE  TOP  10");
    }
    void showsTheTenLinesOfItsOwnFile()
    {
        QFETCH(int, variant);
        QFETCH(QString, caption);
        // The other variant's file holds something else, which must not show.
        const QString mine = variant == 1 ? QStringLiteral("Data/scores1.dat") : QStringLiteral("Data/scores2.dat");
        const QString other = variant == 1 ? QStringLiteral("Data/scores2.dat") : QStringLiteral("Data/scores1.dat");
        // Three records for three cases of the name column: 25 letters fill it exactly, 30 letters
        // must be cut, and the single byte 0xEB must come out as U+00EB. The other seven ranks
        // have no record.
        env->writeFile(mine, "\"Abcdefghijklmnopqrstuvwxy\",15,3\r\n"
                             "\"Abcdefghijklmnopqrstuvwxyz1234\",7,2\r\n"
                             "\"Zo\xeb\",3,10\r\n");
        env->writeFile(other, "\"Ander\",99,9\r\n");

        auto* s = flow->scores(variant);
        QVERIFY(s);
        s->Show();
        QCOMPARE(s->windowTitle(), caption);
        // A rank without a record has a blank name: 25 spaces for the column and 2 for the gap
        // make 27, then score 0 and turns 0.
        const QString empty = QString(27, u' ') + QStringLiteral("0    0");
        // The 30-letter name keeps 24 letters and the ellipsis takes the 25th place. "Zoë" has 3
        // letters, so 22 spaces fill up its column. The rank is padded to 3 characters, so "10."
        // has no space after it where "9. " has one.
        const QStringList want{
            QStringLiteral("1. Abcdefghijklmnopqrstuvwxy") + QStringLiteral("  15    3"),
            QStringLiteral("2. Abcdefghijklmnopqrstuvwx\u2026") + QStringLiteral("  7    2"),
            QStringLiteral("3. Zo\u00eb") + QString(22, u' ') + QStringLiteral("  3    10"),
            QStringLiteral("4. ") + empty,
            QStringLiteral("5. ") + empty,
            QStringLiteral("6. ") + empty,
            QStringLiteral("7. ") + empty,
            QStringLiteral("8. ") + empty,
            QStringLiteral("9. ") + empty,
            QStringLiteral("10.") + empty,
        };
        const QStringList got = lines(s);
        // A failed QCOMPARE leaves the function, so the loop below can index ten rows without a
        // check of its own.
        QCOMPARE(got.size(), 10);
        for (int i = 0; i < 10; ++i) {
            // Equal lengths are settled first, which keeps got[i][c] in range; the comparison by
            // character then names the exact position that differs.
            QCOMPARE(got[i].size(), want[i].size());
            for (qsizetype c = 0; c < want[i].size(); ++c)
                QVERIFY2(got[i][c] == want[i][c],
                         qPrintable(QStringLiteral("line %1 position %2: [%3]").arg(i + 1).arg(c).arg(got[i])));
        }
    }

    // A name longer than its column is cut with "…": the score and the turns stay under their
    // headings, in sight, as for any name that fits. The file keeps the whole name.
    void longNameKeepsTheColumnsInSight()
    {
        const QByteArray name36 = "Wilhelmina Annemarie Josephine Broek";
        QCOMPARE(name36.size(), 36);
        // The second record has a name of exactly 25 letters and serves as the uncut line to
        // measure the first one against.
        const QByteArray saved = '"' + name36 + "\",15,3\r\n\"Abcdefghijklmnopqrstuvwxy\",7,2\r\n";
        env->writeFile(QStringLiteral("Data/scores1.dat"), saved);

        auto* s = flow->scores(1);
        s->Show();
        const QStringList got = lines(s);
        // value() gives an empty string for a row that is not there, so a short list fails the
        // comparison instead of stopping the program. "Wilhelmina Annemarie Jos" is 24 characters,
        // and the ellipsis makes it 25.
        QCOMPARE(got.value(0), QStringLiteral("1. Wilhelmina Annemarie Jos\u2026  15    3"));
        QCOMPARE(got.value(1), QStringLiteral("2. Abcdefghijklmnopqrstuvwxy  7    2"));

        auto* lst = list(s);
        const QFontMetrics fm = lst->fontMetrics();
        // "…" takes one cell of the list's fixed-pitch font (a glyph of its own, no wider fallback),
        // so the score starts where it starts after a name that fills the column.
        QCOMPARE(fm.horizontalAdvance(QStringLiteral("\u2026")), fm.horizontalAdvance(QStringLiteral("W")));
        // The first 30 characters are the rank (3), the name column (25) and the gap (2), so equal
        // widths here mean that both scores start at the same pixel.
        QCOMPARE(fm.horizontalAdvance(got[0].left(30)), fm.horizontalAdvance(got[1].left(30)));
        // The whole line, score and turns included, is inside the list's visible width.
        QVERIFY2(fm.horizontalAdvance(got[0]) <= lst->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(fm.horizontalAdvance(got[0])).arg(lst->viewport()->width())));

        // Compares the bytes on disk with those written above: showing a cut name must not store
        // it cut.
        QCOMPARE(readBytes(env->file(QStringLiteral("Data/scores1.dat"))), saved);
    }

    void missingFileShowsEmptyEntries()
    {
        // init() writes nothing under Data, so the viewer opens here with no scores file and no
        // folder for it.
        auto* s = flow->scores(1);
        s->Show();
        const QStringList got = lines(s);
        QCOMPARE(got.size(), 10);
        QCOMPARE(got[0], QStringLiteral("1. ") + QString(27, u' ') + QStringLiteral("0    0"));
        QCOMPARE(got[9], QStringLiteral("10.") + QString(27, u' ') + QStringLiteral("0    0"));
        QVERIFY(!QFileInfo::exists(env->file(QStringLiteral("Data")))); // the viewer only reads
    }

    void windowLayout()
    {
        auto* s = flow->scores(1);
        s->Show();
        const Qt::WindowFlags f = s->windowFlags();
        // Window flags hold the window type and the hints in one value; the mask leaves the type
        // alone to compare.
        QCOMPARE(f & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(!(f & Qt::WindowCloseButtonHint));
        QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(f & Qt::WindowSystemMenuHint));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(s->minimumSize(), s->maximumSize());
        QCOMPARE(s->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));

        auto* lst = list(s);
        QCOMPARE(lst->parentWidget(), s->ui().picDisabled);
        QCOMPARE(lst->parentWidget()->objectName(), QStringLiteral("picDisabled"));
        QCOMPARE(lst->parentWidget()->geometry(), tk::twipsRect(240, 600, 5895, 2775));
        // The list is disabled, so it is painted with the Disabled colour group; colours set for
        // the active group alone would not show.
        QCOMPARE(lst->palette().color(QPalette::Disabled, QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
        QCOMPARE(lst->palette().color(QPalette::Disabled, QPalette::Text), QColor(0x00, 0x00, 0xC0));
        QVERIFY(lst->font().fixedPitch());
        QVERIFY(lst->font().bold());
        // All ten lines fit in the list without scrolling.
        QVERIFY(lst->visualItemRect(lst->item(9)).bottom() <= lst->viewport()->height());
        // A line with a 25-character name, a three-digit score and two-digit turns fits across.
        const QString wide = kk::scoreLine(10, QString(25, u'W'), 999, 99);
        // In a fixed-pitch font the width depends on the number of characters, so this longest
        // line stands for others of its length or shorter.
        QVERIFY(lst->fontMetrics().horizontalAdvance(wide) <= lst->viewport()->width());

        // One expected label: the name used in failure messages, the control itself, its text and
        // its place.
        struct L {
            const char* name;
            tk::Label* label;
            const char* text;
            QRect geometry;
        };
        const kk::ScoresControls& ui = s->ui();
        for (const L& l : {L{"Label3", ui.Label3, "Gebruikers :", tk::twipsRect(600, 120, 1935, 375)},
                           L{"Label5", ui.Label5, "S", tk::twipsRect(4800, 120, 255, 375)},
                           L{"Label6", ui.Label6, "B", tk::twipsRect(5520, 120, 255, 375)},
                           L{"Label2", ui.Label2, "S = Score", tk::twipsRect(360, 3480, 2055, 375)},
                           L{"Label4", ui.Label4, "B = Aantal beurten", tk::twipsRect(360, 3840, 2775, 375)}}) {
            tk::Label* label = l.label;
            // The pointer is checked before its first use, and the message tells which label is
            // missing.
            QVERIFY2(label, l.name);
            QCOMPARE(label->objectName(), QString::fromLatin1(l.name));
            QCOMPARE(label->text(), QString::fromLatin1(l.text));
            QCOMPARE(label->geometry(), l.geometry);
            QVERIFY(s->rect().contains(label->geometry()));
        }
        tk::Button* button = ui.cmdSluiten;
        QCOMPARE(button->objectName(), QStringLiteral("cmdSluiten"));
        QCOMPARE(button->text(), QStringLiteral("Sluiten"));
        // Being the default button is what lets Enter reach Sluiten when the focus is elsewhere in
        // the window.
        QVERIFY(button->isDefault());
        QVERIFY(s->rect().contains(button->geometry()));
    }

    // Enter presses "Sluiten" wherever the focus is: frmEinde shows and the viewer unloads.
    void enterPressesSluiten_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("onButton");
        QTest::newRow("Return on the window") << int(Qt::Key_Return) << false;
        QTest::newRow("Enter on the window") << int(Qt::Key_Enter) << false;
        QTest::newRow("Return on the button") << int(Qt::Key_Return) << true;
    }
    void enterPressesSluiten()
    {
        QFETCH(int, key);
        QFETCH(bool, onButton);
        // A QPointer turns null when its object is deleted, which the last check of this test
        // relies on.
        QPointer<kk::ScoresScreen> s = flow->scores(2);
        s->Show();
        QWidget* target = onButton ? static_cast<QWidget*>(s->ui().cmdSluiten) : static_cast<QWidget*>(s.data());
        QTest::keyClick(target, Qt::Key(key));
        auto* einde = tk::Screens::find<kk::EindeScreen>();
        QVERIFY(einde);
        QVERIFY(einde->isVisible());
        // The unloaded screen can still be asked for its state here, because its deletion is
        // posted and has not run yet.
        QVERIFY(s->isUnloaded());
        QVERIFY(!s->isVisible());
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmScores2")));
        // Deferred deletions wait for the event loop, which this test does not return to, so they
        // are delivered by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(s.isNull());
    }

    void otherKeysDoNothing()
    {
        auto* s = flow->scores(1);
        s->Show();
        QTest::keyClick(s, Qt::Key_Escape);
        QTest::keyClick(s, Qt::Key_A);
        // Escape is tried because a dialog would normally close on it; this window has to stay
        // loaded.
        QVERIFY(s->isLoaded());
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmEinde")));
    }

    // A close request from the window manager leads out as "Sluiten" does: the window itself
    // never just disappears.
    void closeRequestDoesWhatSluitenDoes()
    {
        auto* s = flow->scores(1);
        s->Show();
        // close() returns false when the window refuses the close event. The screen is unloaded
        // all the same, so the way out runs through the program's own path and the goodbye screen
        // appears.
        QVERIFY(!s->close());
        QVERIFY(s->isUnloaded());
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmScores1")));
        tk::Screen* einde = kktest::screenNamed(QStringLiteral("frmEinde"));
        QVERIFY(einde && einde->isVisible());
    }

    void listCannotBeClickedSelectedScrolledOrFocused()
    {
        auto* s = flow->scores(1);
        s->Show();
        auto* lst = list(s);
        // The rectangle is in viewport coordinates, so the clicks and the wheel event below go to
        // the viewport and not to the list.
        const QRect r = lst->visualItemRect(lst->item(2));
        QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(lst->viewport(), Qt::LeftButton, {}, r.center());
        QVERIFY(lst->selectedItems().isEmpty());
        QVERIFY(!lst->hasFocus());
        QVERIFY(!lst->isEnabled());
        QCOMPARE(lst->focusPolicy(), Qt::NoFocus);
        QCOMPARE(lst->selectionMode(), QAbstractItemView::NoSelection);

        // An angle delta of -120 is one notch of an ordinary wheel towards the user, which would
        // scroll down a list that could move.
        QWheelEvent wheel(r.center(), lst->viewport()->mapToGlobal(r.center()), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(lst->viewport(), &wheel);
        QCOMPARE(lst->verticalScrollBar()->value(), 0);
        QCOMPARE(lst->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(lst->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        // Tabbing never lands on the list.
        for (int i = 0; i < 4; ++i) {
            // Four presses give the focus several chances to move on, and the list is checked
            // after each of them.
            QTest::keyClick(s, Qt::Key_Tab);
            QVERIFY(!lst->hasFocus());
        }
        QVERIFY(s->isLoaded());
    }
};

QTEST_MAIN(TstScoresScreen)
#include "tst_scoresscreen.moc"
