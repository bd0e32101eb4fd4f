/*
 * Runs the toolkit's message and input boxes, picture loading, image, icon, button and label
 * controls, input holds and unit conversions, and compares what comes back with fixed values. Box
 * tests come in two kinds. Those with a plain tk::Seams open real Qt boxes, and a callback or the
 * test itself presses their buttons. Those with a TestEnv take answers from a queue and read the
 * recorded calls and end codes. The Dutch translation is set up before the first test, since the
 * real-box tests find buttons by their Dutch texts.
 */
#include "support/modalbox.h"
#include "support/testenv.h"
#include "toolkit/controls.h"
#include "toolkit/toolkit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <memory>

using namespace kktest;

namespace {
// The folder is joined to file names by plain concatenation, so the slash at its end is needed.
const QString fixtures = QStringLiteral(KK_TESTS_DIR "/fixtures/");

// Counts the key presses that reach it.
class KeyCount : public QObject {
public:
    int count = 0;
    // Returning false lets the event travel on, so one key press can be counted by a filter on the
    // application and again by one on the window.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            ++count;
        return false;
    }
};

// Qt marks a button's shortcut letter with '&', so the marks are taken out before the exact
// comparison. The text is a copy and the button keeps its own. Gives nullptr when no button
// matches.
QPushButton* buttonWithText(QWidget* box, const QString& text)
{
    for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->text().remove(u'&') == text)
            return b;
    return nullptr;
}
} // namespace

class TstToolkit : public QObject {
    Q_OBJECT
    QTranslator m_dutch;

private slots:
    // Qt Test calls this before the first test. The translator is a member because Qt does not
    // take ownership of an installed one, and it has to outlive every box that is shown.
    void initTestCase() { tk::installDutchTranslation(m_dutch); }

    void realYesNoBoxSpeaksDutchAndAnswers()
    {
        tk::Seams seams; // the real boxes
        QStringList seen;
        QString shownText;
        // The callback has to be set before MsgBox is called, because that call returns only once
        // the box is answered. The click on Ja at its end is what lets the test go on.
        whenModalOpen([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            shownText = box->text();
            QCOMPARE(box->windowTitle(), QStringLiteral("EINDE !"));
            QCOMPARE(box->icon(), QMessageBox::Information);
            // The texts are collected while the box is open, and compared after it has closed.
            for (QPushButton* b : box->findChildren<QPushButton*>())
                seen << b->text().remove(u'&');
            QPushButton* ja = buttonWithText(box, QStringLiteral("Ja"));
            QVERIFY(ja);
            ja->click();
        });
        const int answer = seams.MsgBox(QStringLiteral("regel 1") + tk::CRLF + tk::CRLF + QStringLiteral("regel 3"),
                                        tk::vbInformation + tk::vbYesNo, QStringLiteral("EINDE !"));
        QCOMPARE(answer, int(tk::vbYes));
        // Each CRLF in the prompt reaches the box as a single line feed, so the two in a row leave
        // one blank line.
        QCOMPARE(shownText, QStringLiteral("regel 1\n\nregel 3"));
        // Sorted because the order in which the buttons are found is no part of what is tested.
        seen.sort();
        QCOMPARE(seen, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nee")}));

        whenModalOpen([](QWidget* w) { buttonWithText(w, QStringLiteral("Nee"))->click(); });
        // The style given as a bare number: 64 for the information icon plus 4 for the Yes and No
        // buttons makes 68, the same sum as in the first call.
        QCOMPARE(seams.MsgBox(QStringLiteral("?"), 68, QStringLiteral("T")), int(tk::vbNo));
    }

    void realOkBoxReturnsOk()
    {
        tk::Seams seams; // the real boxes
        QStringList seen;
        whenModalOpen([&](QWidget* w) {
            for (QPushButton* b : w->findChildren<QPushButton*>())
                seen << b->text().remove(u'&');
            // The key goes to the box and not to a button, so this also shows that Return answers
            // it.
            QTest::keyClick(w, Qt::Key_Return);
        });
        QCOMPARE(seams.MsgBox(QStringLiteral("PRIMA"), 64, QStringLiteral("PRIMA !")), int(tk::vbOK));
        QCOMPARE(seen, QStringList{QStringLiteral("OK")});
    }

    void realInputBoxGivesTextOrEmptyOnCancel()
    {
        tk::Seams seams; // the real boxes
        whenModalOpen([](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>();
            QVERIFY(edit);
            edit->setText(QStringLiteral("  Anna  "));
            QTest::keyClick(w, Qt::Key_Return);
        });
        // The spaces around the name come back untouched; trimming is left to the caller.
        QCOMPARE(seams.InputBox(QStringLiteral("Vul even je naam in."), QStringLiteral("JE NAAM IS ...")),
                 QStringLiteral("  Anna  "));

        QString cancelText;
        whenModalOpen([&](QWidget* w) {
            // Text is typed before cancelling, to show that Cancel discards it and does not hand
            // it back.
            w->findChild<QLineEdit*>()->setText(QStringLiteral("weg"));
            QPushButton* cancel = buttonWithText(w, QStringLiteral("Annuleren"));
            QVERIFY(cancel);
            cancel->click();
        });
        QCOMPARE(seams.InputBox(QStringLiteral("naam"), QStringLiteral("JE NAAM IS ...")), QString());
    }

    // The box that does not wait: open over the whole program when the call returns, its answer
    // (the button pressed, or Nee for a box closed without one) handed on once it has closed, after
    // the box watcher heard of its closing; nothing to an asker that has gone.
    void openBoxAnswersWhenClosed_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("press"); // a button's text, or "Escape"
        QTest::addColumn<bool>("askerGone");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << 64 << "OK" << false << int(tk::vbOK);
        QTest::newRow("Ja") << 68 << "Ja" << false << int(tk::vbYes);
        QTest::newRow("Nee") << 68 << "Nee" << false << int(tk::vbNo);
        QTest::newRow("closed by Escape") << 68 << "Escape" << false << int(tk::vbNo);
        // The expected 0 is the starting value of got, which no button answers with, so it stands
        // for a callback that never ran.
        QTest::newRow("asker gone") << 68 << "Ja" << true << 0;
    }
    void openBoxAnswersWhenClosed()
    {
        QFETCH(int, style);
        QFETCH(QString, press);
        QFETCH(bool, askerGone);
        QFETCH(int, answer);
        tk::Seams seams; // the real boxes
        QStringList heard;
        // The watcher and the answer callback write to the same list, so the list shows the order
        // in which they were called as well as what they were told.
        seams.setBoxWatcher({[&](const QString& title, const QString&, const QString& description) {
                                 heard << QStringLiteral("opened ") + title + u' ' + description;
                             },
                             [&] { heard << QStringLiteral("closed"); }});
        // Held by pointer so that it can be destroyed while the box is still open.
        auto asker = std::make_unique<QObject>();
        int got = 0;
        seams.OpenMsgBox(QStringLiteral("regel 1") + tk::CRLF + QStringLiteral("regel 2"), style,
                         QStringLiteral("PRIMA !"), QStringLiteral("De nieuwe kaart is harten 9."), asker.get(),
                         [&](int a) {
                             heard << QStringLiteral("answered");
                             got = a;
                         });
        // OpenMsgBox has already returned here with the box on screen, so the test can look it up
        // and press its buttons directly, without whenModalOpen.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(box->text(), QStringLiteral("regel 1\nregel 2"));
        QCOMPARE(box->accessibleDescription(), QStringLiteral("De nieuwe kaart is harten 9."));
        QCOMPARE(heard, QStringList{QStringLiteral("opened PRIMA ! De nieuwe kaart is harten 9.")});
        if (askerGone)
            asker.reset();
        if (press == QStringLiteral("Escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            buttonWithText(box, press)->click();
        // No event loop runs between the press and this check, so the closing notice and the
        // answer must both come within the click or key press itself.
        QCOMPARE(got, answer);
        QStringList expected{QStringLiteral("opened PRIMA ! De nieuwe kaart is harten 9."), QStringLiteral("closed")};
        if (!askerGone)
            expected << QStringLiteral("answered");
        QCOMPARE(heard, expected);
        // The box may still be there just after its answer; waiting for it to go keeps it from
        // being taken for the next row's box.
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // Scripted boxes answer the box that does not wait inside the call, and record it as any box.
    void scriptedOpenBoxAnswersAtOnce()
    {
        TestEnv env(false);
        env.dialogs.answers = {QVariant(int(tk::vbYes))};
        int got = 0;
        QObject asker;
        env.seams.OpenMsgBox(QStringLiteral("vraag"), 68, QStringLiteral("TITEL"), QStringLiteral("hoe"), &asker,
                             [&](int a) { got = a; });
        QCOMPARE(got, int(tk::vbYes));
        QCOMPARE(env.dialogs.calls.size(), 1);
        QCOMPARE(env.dialogs.calls[0].style, 68);
        QCOMPARE(env.dialogs.calls[0].title, QStringLiteral("TITEL"));
        QCOMPARE(env.dialogs.calls[0].prompt, QStringLiteral("vraag"));
        QCOMPARE(env.dialogs.calls[0].description, QStringLiteral("hoe"));
    }

    // The application folder handed in is used without a trailing separator; none handed in is the
    // program file's folder.
    void appPathHasNoTrailingSeparator()
    {
        // The folder ends in a slash on purpose: it must be gone from appPath(), and appFile()
        // must put exactly one between the parts.
        const tk::Seams given({.appFolder = QStringLiteral("/tmp/kk-test/")});
        QCOMPARE(given.appPath(), QStringLiteral("/tmp/kk-test"));
        QCOMPARE(given.appFile({QStringLiteral("Beeld"), QStringLiteral("speelkaartA.gif")}),
                 QStringLiteral("/tmp/kk-test/Beeld/speelkaartA.gif"));
        const tk::Seams own;
        QCOMPARE(own.appPath(), QCoreApplication::applicationDirPath());
        QVERIFY(!own.appPath().endsWith(u'/'));
    }

    void scriptedBoxesRecordEveryCall()
    {
        TestEnv env(false);
        tk::Seams& seams = env.seams;
        // One queue serves both kinds of box, in the order of the calls. Two answers are queued
        // for three calls; the third finds the queue empty and is still recorded, hence the count
        // of 3 below.
        env.dialogs.answers = {QVariant(int(tk::vbYes)), QVariant(QStringLiteral("Piet"))};
        QCOMPARE(seams.MsgBox(QStringLiteral("vraag"), 68, QStringLiteral("TITEL")), int(tk::vbYes));
        QCOMPARE(seams.InputBox(QStringLiteral("naam?"), QStringLiteral("JE NAAM IS ...")), QStringLiteral("Piet"));
        QCOMPARE(seams.InputBox(QStringLiteral("nog eens"), QStringLiteral("X")), QString()); // empty queue: Cancel
        QCOMPARE(env.dialogs.calls.size(), 3);
        QCOMPARE(env.dialogs.calls[0].style, 68);
        QCOMPARE(env.dialogs.calls[0].title, QStringLiteral("TITEL"));
        QCOMPARE(env.dialogs.calls[1].prompt, QStringLiteral("naam?"));
    }

    void missingPictureIsFatalAndNamesTheFile()
    {
        TestEnv env(false);
        const QString path = env.file(QStringLiteral("Beeld/speelkaartA.gif"));
        // Here the end of the program arrives as an exception, with its code noted in endCodes, so
        // the test can go on to look at the message shown.
        QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, tk::LoadPicture(path, env.seams));
        QCOMPARE(env.endCodes.size(), 1);
        QVERIFY(env.endCodes[0] != 0);
        const auto msgs = env.dialogs.messages();
        QCOMPARE(msgs.size(), 1);
        QVERIFY(msgs[0].prompt.contains(path));
        // The mask keeps the icon part of the style and drops the buttons in the low four bits: 68
        // & 0xF0, for example, is 64.
        QCOMPARE(msgs[0].style & 0xF0, int(tk::vbCritical));
    }

    void fileThatIsNotAPictureIsFatal()
    {
        TestEnv env(false);
        // This file is there but does not decode, and it ends the program just as a missing one
        // does.
        QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded,
                                 tk::LoadPicture(fixtures + QStringLiteral("notagif.gif"), env.seams));
        QCOMPARE(env.endCodes, QList<int>{1});
    }

    void pictureWithSharperVariantDrawsItWhenEnlarged()
    {
        TestEnv env(false);
        const tk::Picture p = tk::LoadPicture(fixtures + QStringLiteral("card.gif"), env.seams);
        QCOMPARE(p.size(), QSize(71, 96));
        // The size of the sharper variant, four times the plain picture each way: 4 x 71 = 284 and
        // 4 x 96 = 384.
        QCOMPARE(p.largeSize, QSize(284, 384));
        QWidget host;
        tk::Image stretched(&host, QStringLiteral("imgKaart1"), true);
        stretched.setPicture(p);
        stretched.resize(71, 96);
        QCOMPARE(stretched.sourceSize(), QSize(71, 96));
        stretched.resize(119, 168);
        // At 71 x 96 the plain picture has enough pixels; 119 x 168 is more than it has, so the
        // source becomes the sharper one.
        QCOMPARE(stretched.sourceSize(), QSize(284, 384));
        // The fixture's sharper variant is blue where the plain one is red: the drawing shows
        // which was used, also when drawn again from what was kept.
        const QImage first = stretched.grab().toImage();
        // The middle of the 119 x 168 control, well away from its edges.
        QCOMPARE(first.pixelColor(59, 84), QColor(0, 0, 200));
        QCOMPARE(stretched.grab().toImage(), first);
        stretched.resize(142, 192); // a new size reads the sharper variant again
        QCOMPARE(stretched.grab().toImage().pixelColor(71, 96), QColor(0, 0, 200));

        // Not stretching: the image takes its picture's own size.
        tk::Image own(&host, QStringLiteral("imgKaart1"), false);
        // Sized before the picture is set, so the check shows that setting the picture replaces an
        // earlier size.
        own.resize(10, 10);
        own.setPicture(p);
        QCOMPARE(own.size(), QSize(71, 96));
    }

    // An icon acts on a click inside it and on Space and Enter as the key goes down, once for a
    // held key, nothing more as it comes up; a click that ends beside it or a press on a disabled
    // one does nothing.
    void iconClicksAndKeys()
    {
        QWidget host;
        tk::IconButton icon(&host, QStringLiteral("imgInfo"));
        icon.setGeometry(0, 0, 42, 42);
        icon.setPicture(tk::resourcePicture(QStringLiteral("info.png")));
        QSignalSpy spy(&icon, &tk::IconButton::clicked);
        QTest::mouseClick(&icon, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(spy.count(), 1);
        QTest::mousePress(&icon, Qt::LeftButton, {}, QPoint(5, 5));
        // The icon is 42 pixels wide, so x = 60 lies beside it and the release does not complete
        // the click.
        QTest::mouseRelease(&icon, Qt::LeftButton, {}, QPoint(60, 5));
        QCOMPARE(spy.count(), 1);
        QTest::keyClick(&icon, Qt::Key_Space);
        QCOMPARE(spy.count(), 2);
        QTest::keyClick(&icon, Qt::Key_Return);
        QTest::keyClick(&icon, Qt::Key_Enter);
        QCOMPARE(spy.count(), 4);
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            const int before = int(spy.count());
            QTest::keyPress(&icon, key);
            QCOMPARE(spy.count(), before + 1);
            // Built by hand because the last argument, which marks the event as an auto-repeat, is
            // what the icon has to tell apart from a fresh press.
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true); // held: repeats
            QCoreApplication::sendEvent(&icon, &repeat);
            QTest::keyRelease(&icon, key);
            QCOMPARE(spy.count(), before + 1);
        }
        icon.setEnabled(false);
        icon.click();
        // Four clicks before the loop and one for each of its two keys make 6; the disabled icon
        // adds none.
        QCOMPARE(spy.count(), 6);
        QCOMPARE(icon.focusPolicy(), Qt::TabFocus); // Tab reaches it, a click does not focus it
    }

    void controlArrayHandsTheIndex()
    {
        QWidget host;
        QList<tk::Button*> arr;
        for (int i = 0; i < 5; ++i)
            arr << new tk::Button(&host, QStringLiteral("cmdInzet"), QString::number(i + 1), QRect(i * 60, 0, 50, 40),
                                  tk::arial(27.75, true), 0x00FF00);
        QList<int> got;
        // The number handed on is the position in the list, not the caption: the button captioned
        // "3" gives 2.
        tk::onClickArray(arr, &host, [&](int i) { got << i; });
        arr[2]->click();
        arr[0]->click();
        arr[4]->click();
        QCOMPARE(got, (QList<int>{2, 0, 4}));
    }

    // Options that already share a group answer through it, each by its index whatever id it had,
    // and the group still lets one of them be chosen at a time.
    void controlArrayOfOptionsAnswersThroughTheirGroup()
    {
        QWidget host;
        auto* group = new QButtonGroup(&host);
        QList<QRadioButton*> options;
        for (int i = 0; i < 3; ++i) {
            options << new QRadioButton(QString::number(i), &host);
            // The ids run from 10 to 12 so that an id passed on by mistake could not be taken for
            // an index from 0 to 2.
            group->addButton(options.last(), 10 + i);
        }
        QList<int> got;
        tk::onClickArray(options, &host, [&](int i) { got << i; });
        options[2]->click();
        options[0]->click();
        QCOMPARE(got, (QList<int>{2, 0}));
        QCOMPARE(group->buttons().size(), 3);
        // Option 0 was clicked last, so it is the chosen one and option 2 has been switched off by
        // the group.
        QVERIFY(options[0]->isChecked());
        QVERIFY(!options[2]->isChecked());
    }

    void autosizeLabelFitsItsTextAndKeepsItsCorner()
    {
        QWidget host;
        tk::Label l(&host, QStringLiteral("lblScore"), QStringLiteral("0"), tk::twipsRect(9240, 6360, 315, 660),
                    tk::arial(27.75, true), 0xC00000, true);
        // Position and width are noted before the caption grows, as the text may widen the label
        // but not move its top left corner.
        const QPoint corner = l.pos();
        const int narrow = l.width();
        l.setCaption(QStringLiteral("12345"));
        QCOMPARE(l.pos(), corner);
        QVERIFY(l.width() > narrow);
        QVERIFY(l.width() >= l.fontMetrics().horizontalAdvance(QStringLiteral("12345")));
    }

    // Input is dropped while any hold lives, before every filter of the application, also one
    // installed after the first hold; once the last hold has ended it comes through again.
    void inputIsHeldUntilTheLastHoldEnds()
    {
        QWidget window;
        KeyCount atTheWindow;
        window.installEventFilter(&atTheWindow);
        KeyCount atTheApplication;
        auto first = std::make_unique<tk::InputHold>();
        // Qt calls the filter installed last first, so this one would normally see a key before
        // the first hold does. Its count staying at 0 shows that the hold acts earlier than that.
        qApp->installEventFilter(&atTheApplication);
        // A failing check returns from the test at once; the guard takes the filter off the
        // application on that path too.
        const auto removeFilter = qScopeGuard([&] { qApp->removeEventFilter(&atTheApplication); });
        auto second = std::make_unique<tk::InputHold>();
        struct Step {
            const char* what;
            std::unique_ptr<tk::InputHold>* ends; // the hold that ends before the key, if any
            bool held;
        };
        // The holds end in the reverse of the order they were made. The counts expected after the
        // three steps are 0, 0 and 1.
        const Step steps[] = {{"two holds", nullptr, true},
                              {"the second one ended, the first still lives", &second, true},
                              {"both ended", &first, false}};
        int reached = 0;
        for (const Step& step : steps) {
            if (step.ends)
                step.ends->reset();
            QTest::keyClick(&window, Qt::Key_A);
            if (!step.held)
                ++reached;
            // Both counters must agree with the running total: a held key reaches neither, and the
            // key after the last hold reaches each once.
            QVERIFY2(atTheApplication.count == reached, step.what);
            QVERIFY2(atTheWindow.count == reached, step.what);
            QVERIFY2(tk::blockedByModal(&window) == step.held, step.what);
        }
    }

    void twipsAreFifteenToAPixel()
    {
        QCOMPARE(tk::twips(1785), 119);
        QCOMPARE(tk::twips(2520), 168);
        QCOMPARE(tk::twipsRect(240, 240, 1065, 1440), QRect(16, 16, 71, 96));
        // 18 points at 96 pixels to the inch are 18 x 96 / 72 = 24 pixels, the same scale as 15
        // twips to a pixel (1440 / 96).
        QCOMPARE(tk::arial(18, true).pixelSize(), 24);
    }
};

// This macro makes a QApplication, which the widgets and boxes in these tests cannot do without.
QTEST_MAIN(TstToolkit)
#include "tst_toolkit.moc"
