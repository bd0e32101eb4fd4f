// Our controls under a finger: each acts on one tap, and a quick second tap (a double tap, a tap
// just beside the first, a double click) is the same press, as a held key is one key press; a tap
// seconds later is a new one.
#include "support/testenv.h"
#include "support/touch.h"
#include "toolkit/controls.h"
#include "toolkit/toolkit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleHints>

using namespace kktest;

namespace {
// A window with one control of each kind a child presses, each counting how often it acted.
struct Controls {
    QWidget window;
    tk::Button* button;
    tk::IconButton* icon;
    QRadioButton* option;
    QCheckBox* check;
    QMap<QString, int> acted;

    Controls()
    {
        window.resize(600, 400);
        button = new tk::Button(&window, QStringLiteral("button"), QStringLiteral("Hoger"), QRect(10, 10, 120, 50),
                                tk::arial(18), 0x00FFFF);
        icon = new tk::IconButton(&window, QStringLiteral("icon"));
        icon->setGeometry(150, 10, 42, 42);
        icon->setPicture(tk::resourcePicture(QStringLiteral("help.png")));
        option = new QRadioButton(QStringLiteral("even dansen ?"), &window);
        option->setObjectName(QStringLiteral("option"));
        option->move(10, 80);
        option->resize(option->sizeHint());
        check = new QCheckBox(QStringLiteral("aan / uit"), &window);
        check->setObjectName(QStringLiteral("check"));
        check->move(10, 130);
        check->resize(check->sizeHint());
        QObject::connect(button, &QPushButton::clicked, [this] { ++acted[QStringLiteral("button")]; });
        QObject::connect(icon, &tk::IconButton::clicked, [this] { ++acted[QStringLiteral("icon")]; });
        QObject::connect(option, &QRadioButton::clicked, [this] { ++acted[QStringLiteral("option")]; });
        QObject::connect(check, &QCheckBox::clicked, [this] { ++acted[QStringLiteral("check")]; });
        window.show();
    }
    QWidget* named(const QString& name) { return window.findChild<QWidget*>(name); }
};

int moment()
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}
} // namespace

class TstTouchControls : public QObject {
    Q_OBJECT
private slots:
    // Every kind of control, under every way of tapping it: when each tap goes down (ms after the
    // first), how far beside the middle, and how often the control acts.
    void tapsOnEachControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QList<int>>("downAt");
        QTest::addColumn<int>("beside");
        QTest::addColumn<int>("acts");
        const int m = moment();
        for (const char* control : {"button", "icon", "option", "check"}) {
            auto row = [control](const char* what) -> QTestData& { return QTest::addRow("%s: %s", control, what); };
            row("one tap") << control << QList<int>{0} << 0 << 1;
            row("double tap") << control << QList<int>{0, 150} << 0 << 1;
            row("second tap beside the first") << control << QList<int>{0, 150} << 15 << 1;
            row("three quick taps") << control << QList<int>{0, 150, 300} << 0 << 1;
            row("a tap a moment later") << control << QList<int>{0, m} << 0 << 2;
            row("a tap seconds later") << control << QList<int>{0, 3000} << 0 << 2;
            row("two taps seconds apart, each doubled") << control << QList<int>{0, 150, 3000, 3150} << 0 << 2;
        }
    }
    void tapsOnEachControl()
    {
        QFETCH(QString, control);
        QFETCH(QList<int>, downAt);
        QFETCH(int, beside);
        QFETCH(int, acts);
        Controls c;
        QVERIFY(QTest::qWaitForWindowExposed(&c.window));
        TouchClock clock;
        const ulong start = clock.now + 5000;
        for (int i = 0; i < downAt.size(); ++i)
            clock.tapAt(c.named(control), start + downAt[i], QPoint(i % 2 ? beside : 0, 0));
        QCOMPARE(c.acted.value(control), acts);
        // Nothing else acted.
        QCOMPARE(c.acted.size(), 1);
    }

    // The mouse is left as it was: a double click is two clicks. Keys and screen readers press as
    // often as they are asked.
    void mouseAndKeysActEveryTime()
    {
        Controls c;
        QVERIFY(QTest::qWaitForWindowExposed(&c.window));
        TouchClock clock;
        clock.clickAt(c.icon, clock.now + 1000);
        clock.clickAt(c.icon, clock.now + 100);
        QCOMPARE(c.acted.value(QStringLiteral("icon")), 2);
        clock.clickAt(c.icon, clock.now + 3000);
        QCOMPARE(c.acted.value(QStringLiteral("icon")), 3);
        c.icon->click();
        c.icon->click();
        QCOMPARE(c.acted.value(QStringLiteral("icon")), 5);
    }

    // The real message boxes answer a tap on each of their buttons, and a box closed by the first
    // tap of a double tap lets the second press nothing that lay under its button.
    void boxButtonsAnswerATap_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << int(tk::vbInformation) << int(QDialogButtonBox::Ok) << int(tk::vbOK);
        QTest::newRow("Ja") << int(tk::vbInformation + tk::vbYesNo) << int(QDialogButtonBox::Yes) << int(tk::vbYes);
        QTest::newRow("Nee") << int(tk::vbInformation + tk::vbYesNo) << int(QDialogButtonBox::No) << int(tk::vbNo);
    }
    void boxButtonsAnswerATap()
    {
        QFETCH(int, style);
        QFETCH(int, button);
        QFETCH(int, answer);
        tk::Seams seams; // the real boxes
        Controls c;
        c.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c.window));
        TouchClock clock;
        int boxes = 0;
        whenModalOpen([&](QWidget* box) {
            ++boxes;
            QAbstractButton* b = boxButton(box, QDialogButtonBox::StandardButton(button));
            QVERIFY(b);
            // The control beneath the button: it lies under the second tap.
            c.button->move(c.window.mapFromGlobal(b->mapToGlobal(b->rect().center())) - c.button->rect().center());
            clock.tap(b, 1000);
        });
        QCOMPARE(seams.MsgBox(QStringLiteral("Goed zo !"), style, QStringLiteral("PRIMA !")), answer);
        QCOMPARE(boxes, 1);
        clock.tap(c.button, 110);
        QCOMPARE(c.acted.value(QStringLiteral("button")), 0);
        clock.tap(c.button, 3000);
        QCOMPARE(c.acted.value(QStringLiteral("button")), 1);
    }

    // The name prompt: its OK by a tap gives the text, Cancel by a tap the empty text.
    void namePromptAnswersATap()
    {
        tk::Seams seams; // the real boxes
        Controls c;
        QVERIFY(QTest::qWaitForWindowExposed(&c.window));
        whenModalOpen([](QWidget* box) {
            box->findChild<QLineEdit*>()->setText(QStringLiteral("Anna"));
            tap(boxButton(box, QDialogButtonBox::Ok));
        });
        QCOMPARE(seams.InputBox(QStringLiteral("Vul even je naam in."), QStringLiteral("JE NAAM IS ...")),
                 QStringLiteral("Anna"));
        whenModalOpen([](QWidget* box) {
            box->findChild<QLineEdit*>()->setText(QStringLiteral("weg"));
            tap(boxButton(box, QDialogButtonBox::Cancel));
        });
        QCOMPARE(seams.InputBox(QStringLiteral("naam"), QStringLiteral("JE NAAM IS ...")), QString());
    }
};

QTEST_MAIN(TstTouchControls)
#include "tst_touchcontrols.moc"
