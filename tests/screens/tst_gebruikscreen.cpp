// The info screen: its two links, the agreement, and the way back to the game.
#include "app/flow.h"
#include "screens/gebruikscreen.h"
#include "screens/pointer.h"
#include "screens/settings.h"
#include "shellfixture.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace kktest;
using namespace shelltest;

namespace {
// The decoded form of the subject. The mail test compares it with what a query parser reads back,
// and compares the percent-encoded form separately as a literal.
const QString subject = QStringLiteral("Een bedenking, een vraagje, ... voor TAVIRO.");
}

// Qt Test calls init and cleanup around every test function and every data row, so each run starts
// with its own environment, its own flow and an empty list of opened addresses.
class TstGebruikScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<kk::Flow> flow;
    QList<QUrl> opened;

    // Shows the screen before setting the keuze. A test that has to look at the screen before its
    // load step must call flow->info() itself, as the hand pointer test does.
    kk::GebruikScreen* openInfo(int keuze)
    {
        auto* info = flow->info();
        info->Show();
        info->setKeuze(keuze);
        return info;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>(false);
        opened.clear();
        // Stands in for the desktop: a clicked link is recorded in opened and reported as a
        // success, so no mail program or browser starts during the tests.
        env->urlOpener = [this](const QUrl& u) {
            opened << u;
            return true;
        };
        flow = std::make_unique<kk::Flow>(env->platform());
    }
    void cleanup()
    {
        env.reset();
        flow.reset();
    }

    void mailLinkStartsAMailWithTheSubject()
    {
        auto* info = openInfo(1);
        QTest::mouseClick(info->ui().lblMail, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        const QUrl url = opened.first();
        // FullyEncoded keeps the escapes in the text: each space must be %20, while the commas and
        // dots stay as they are.
        QCOMPARE(url.toString(QUrl::FullyEncoded),
                 QStringLiteral(
                     "mailto:info@taviro.example?subject=Een%20bedenking,%20een%20vraagje,%20...%20voor%20TAVIRO."));
        // What the mail program reads back from it.
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), kk::settings::MailAdres);
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
        QCOMPARE(info->ui().lblMail->text(), kk::settings::MailAdres);
    }

    void webLinkOpensTheSiteWithATrailingSlash()
    {
        auto* info = openInfo(1);
        QTest::mouseClick(info->ui().lblURL, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        // The slash belongs to the opened address only; the label text checked next has none.
        QCOMPARE(opened.first().toString(QUrl::FullyEncoded), QStringLiteral("https://www.taviro.example/"));
        QCOMPARE(info->ui().lblURL->text(), QStringLiteral("https://www.taviro.example"));
        // The whole address shows and can be clicked.
        QVERIFY(info->ui().lblURL->width() >=
                info->ui().lblURL->fontMetrics().horizontalAdvance(info->ui().lblURL->text()));
        // A click on the other labels opens nothing.
        QTest::mouseClick(info->ui().lblWebsite, Qt::LeftButton);
        QTest::mouseClick(info->ui().lblEmail, Qt::LeftButton);
        // The count includes the earlier click on lblURL, so it must still be 1 and not 0.
        QCOMPARE(opened.size(), 1);
    }

    void theLinksShowTheHandPointer()
    {
        QFile f(QStringLiteral(":/pictures/hand.hotspot"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // simplified() trims the ends and folds each run of whitespace into one space, so the
        // split yields no empty parts and a final line end does no harm.
        const QList<QByteArray> xy = f.readAll().simplified().split(' ');
        // A failed QCOMPARE leaves the function, so xy[1] is read only when there are two parts.
        QCOMPARE(xy.size(), 2);
        const QPoint hot(xy[0].toInt(), xy[1].toInt());

        auto* info = flow->info();
        QVERIFY(info->ui().lblMail->cursor().shape() != Qt::BitmapCursor); // set by the load step
        info->Show();
        for (QWidget* link : {static_cast<QWidget*>(info->ui().lblMail), static_cast<QWidget*>(info->ui().lblURL)}) {
            QCOMPARE(link->cursor().shape(), Qt::BitmapCursor);
            QCOMPARE(link->cursor().hotSpot(), hot);
            QCOMPARE(link->cursor().pixmap().size(), QSize(32, 32));
        }
        QVERIFY(info->ui().lblEmail->cursor().shape() != Qt::BitmapCursor);
        // The hand is a pointer only: the one picture on the screen is the logo.
        for (const tk::Image* img : info->findChildren<tk::Image*>())
            QVERIFY2(!img->isVisible() || img == info->ui().imgTaviro, qPrintable(img->objectName()));
    }

    // Two whole numbers inside the 32 x 32 picture are taken as they stand; all the other rows
    // expect the centre, (16, 16).
    void hotSpotText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QPoint>("hot");
        QTest::newRow("x y") << QByteArray("12 0") << QPoint(12, 0);
        // 31 is the last valid coordinate: this row keeps it, while the row with 32 falls back to
        // the centre.
        QTest::newRow("line end and spaces") << QByteArray("  3   31\r\n") << QPoint(3, 31);
        QTest::newRow("empty") << QByteArray() << QPoint(16, 16);
        QTest::newRow("not numbers") << QByteArray("a b") << QPoint(16, 16);
        QTest::newRow("one number") << QByteArray("12") << QPoint(16, 16);
        QTest::newRow("three numbers") << QByteArray("1 2 3") << QPoint(16, 16);
        QTest::newRow("outside the picture") << QByteArray("32 0") << QPoint(16, 16);
        QTest::newRow("negative") << QByteArray("-1 4") << QPoint(16, 16);
    }
    void hotSpotText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QPoint, hot);
        QCOMPARE(kk::parseHotSpot(text, QSize(32, 32)), hot);
    }

    void agreementIsShownReadOnlyAndScrolls()
    {
        QFile f(QStringLiteral(":/text/overeenkomst.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString agreement = QString::fromUtf8(f.readAll());
        // Without this check an empty resource would match an empty text box and the comparison
        // below would prove nothing.
        QVERIFY(!agreement.isEmpty());
        auto* info = openInfo(1);
        // toPlainText() separates lines with a bare line feed, so the resource must use that line
        // end too; carriage returns in it would make this fail.
        QCOMPARE(info->ui().Text2->toPlainText(), agreement);
        QVERIFY(info->ui().Text2->isReadOnly());
        QVERIFY(info->ui().Text2->verticalScrollBar()->isVisible());
        QCOMPARE(info->ui().Text2->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
        QVERIFY(info->windowState().testFlag(Qt::WindowMaximized));
        QVERIFY(!info->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    }

    void agreementButtonHasAccessKeyA()
    {
        auto* info = openInfo(1);
        // mnemonic() takes the letter after the & in the caption, so this holds only while the
        // button's text still marks the a of "akkoord".
        QCOMPARE(QKeySequence::mnemonic(info->ui().cmdSluit->text()), QKeySequence(Qt::ALT | Qt::Key_A));
    }

    // The agreement button tells the game that opened the screen (which comes back with its
    // countdown on) and closes; the screen itself never opens a game.
    void agreementButtonTellsTheOpenerAndCloses()
    {
        auto* info = openInfo(1);
        // The spy has to be connected before the click, as it counts only signals sent after its
        // creation.
        QSignalSpy agreed(info, &kk::GebruikScreen::agreed);
        QTest::mouseClick(info->ui().cmdSluit, Qt::LeftButton);
        QCOMPARE(agreed.count(), 1);
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmGebruik")));
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmKaartenklim")));
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmKaartenklim2")));
    }

    // Makes the same click without a spy on agreed and judges the result only by which screens
    // exist afterwards.
    void agreementButtonNeverCreatesAGame()
    {
        auto* info = openInfo(1);
        QTest::mouseClick(info->ui().cmdSluit, Qt::LeftButton);
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmKaartenklim")));
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmKaartenklim2")));
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmGebruik")));
    }

    // widthInChars is the room on the button in characters; captionWraps turns it into pixels.
    void captionWraps_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("widthInChars");
        QTest::addColumn<QString>("wrapped");
        QTest::newRow("fits") << "ga &akkoord" << 40 << "ga &akkoord";
        // "Ik heb de overeenkomst gelezen" is 30 characters and " en" would make it 33, over the
        // limit of 32, so the break comes before "en". The line feed replaces the space.
        QTest::newRow("two lines") << "Ik heb de overeenkomst gelezen en ga &akkoord" << 32
                                   << "Ik heb de overeenkomst gelezen\nen ga &akkoord";
        // Nine characters are drawn and ten are stored: counting the & would force a break at
        // width 9.
        QTest::newRow("& takes no room") << "abcd &efgh" << 9 << "abcd &efgh";
        // The first word has 10 characters against a limit of 4. It stays whole on its own line,
        // since breaks come only at spaces.
        QTest::newRow("a word wider than the button") << "abcdefghij kl" << 4 << "abcdefghij\nkl";
    }
    void captionWraps()
    {
        QFETCH(QString, caption);
        QFETCH(int, widthInChars);
        QFETCH(QString, wrapped);
        // The character counts in the rows hold only for a fixed-pitch font, where n times "x" is
        // as wide as any other n characters.
        QFont mono = tk::courierNew(10);
        const QFontMetrics fm(mono);
        QCOMPARE(kk::wrapCaption(caption, fm, fm.horizontalAdvance(QString(widthInChars, u'x'))), wrapped);
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstGebruikScreen)
#include "tst_gebruikscreen.moc"
