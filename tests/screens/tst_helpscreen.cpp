#include "app/flow.h"
#include "screens/helpscreen.h"
#include "support/testenv.h"
#include "support/tick.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <memory>

using namespace kktest;
using kk::HelpScreen;

namespace {
QByteArray helpText(int lines, const QByteArray& text = "HHHHHHHH")
{
    QByteArray b;
    for (int i = 0; i < lines; ++i)
        b += text + "\r\n";
    return b;
}

// The flow that opens the help screens, as the game does; one per test.
std::unique_ptr<kk::Flow> flow;

HelpScreen* openHelp(int keuze = 1)
{
    HelpScreen* h = flow->openHelp(keuze);
    Q_ASSERT(h);
    return h;
}

// Runs ticks until the next tick prints with TekstTop at the given offset.
void tickUntilTop(HelpScreen* h, int tekstTop)
{
    while (h->tekstTop() > tekstTop)
        kktest::tick(h->ui().tmrVeld);
}

// The visible box as it paints itself, without its border.
QImage grabInner(HelpScreen* h)
{
    const QImage whole = h->ui().picEinde->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return whole.copy(h->ui().picEinde->contentsRect());
}

bool allBlack(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(0, 0, 0))
                return false;
    return true;
}

// Columns in which some pixel of the rows [top, bottom) differs from the background image.
QList<int> textColumns(const QImage& frame, const QImage& background, int top, int bottom)
{
    QList<int> cols;
    for (int x = 0; x < frame.width(); ++x)
        for (int y = std::max(top, 0); y < std::min(bottom, frame.height()); ++y)
            if (frame.pixel(x, y) != background.pixel(x, y)) {
                cols.append(x);
                break;
            }
    return cols;
}

// Whether some pixel of the rows [top, bottom) has exactly this colour.
bool hasColour(const QImage& img, int top, int bottom, QRgb c)
{
    for (int y = std::max(top, 0); y < std::min(bottom, img.height()); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == c)
                return true;
    return false;
}
} // namespace

class TstHelpScreen : public QObject {
    Q_OBJECT
private slots:
    void init() { flow = std::make_unique<kk::Flow>(); }
    void cleanup()
    {
        tk::Screens::reset();
        flow.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void opensAsLaidOut()
    {
        TestEnv env(false);
        flow = std::make_unique<kk::Flow>(env.platform());
        env.writeFile("Data/Help.txt", "een\r\ntwee\r\ndrie");
        HelpScreen* h = openHelp();
        QCOMPARE(h->windowTitle(), QStringLiteral("   UITLEG  BIJ  KAARTENKLIM"));
        const Qt::WindowFlags f = h->windowFlags();
        QCOMPARE(f & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(!(f & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(h->minimumSize(), h->maximumSize());
        QCOMPARE(h->pos(), QPoint(200, 160));
        QCOMPARE(h->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));
        QCOMPARE(h->ui().picEinde->geometry(), QRect(0, 0, 561, 281));
        QCOMPARE(h->ui().picEinde->contentsRect().size(), QSize(557, 277));
        QCOMPARE(h->buffer().image.size(), QSize(557, 277));
        QCOMPARE(h->backBuffer().image.size(), QSize(557, 277));
        QVERIFY(h->rect().contains(h->ui().cmdEinde->geometry()));
        QCOMPARE(h->ui().cmdEinde->text(), QStringLiteral("Sluiten"));
        QVERIFY(h->ui().cmdEinde->isHidden());
        QCOMPARE(h->ui().tmrVeld->interval(), 100);
        QVERIFY(h->ui().tmrVeld->isActive());
        QCOMPARE(h->aantalRegels(), 3);
        QCOMPARE(h->regels(), (QStringList{"een", "twee", "drie"}));
        QCOMPARE(h->tekstTop(), 277);
        QCOMPARE(h->keuze(), 1);
    }

    // "Sluiten" shows in tick 18 N + H + 26 (the first tick is 0), with the box black for that tick,
    // the text set back to the bottom one pixel higher, and the file read afresh.
    void closeButtonAfterFirstPass_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("1 line") << 1;
        QTest::newRow("2 lines") << 2;
        QTest::newRow("25 lines") << 25;
    }
    // Help.txt gone by the time the text comes round: the screen stands still with its button, and
    // says why on stderr only.
    void textGoneAtTheRestart()
    {
        TestEnv env(false);
        flow = std::make_unique<kk::Flow>(env.platform());
        env.writeFile("Data/Help.txt", helpText(2));
        HelpScreen* h = openHelp();
        const int restartTick = 18 * 2 + h->buffer().image.height() + 26;
        for (int tick = 0; tick < restartTick; ++tick)
            kktest::tick(h->ui().tmrVeld);
        env.removeFile("Data/Help.txt");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^the help text .*Help\\.txt could not be read again; the help "
                                                "screen stops scrolling$"));
        kktest::tick(h->ui().tmrVeld);
        QVERIFY(!h->ui().cmdEinde->isHidden());
        QVERIFY(!h->ui().tmrVeld->isActive());
        QVERIFY(env.dialogs.messages().isEmpty());
        QVERIFY(!h->isUnloaded());
    }

    void closeButtonAfterFirstPass()
    {
        QFETCH(int, n);
        TestEnv env(false);
        flow = std::make_unique<kk::Flow>(env.platform());
        env.writeFile("Data/Help.txt", helpText(n));
        HelpScreen* h = openHelp();
        const int H = h->buffer().image.height();
        const int restartTick = 18 * n + H + 26;
        for (int tick = 0; tick < restartTick; ++tick) {
            kktest::tick(h->ui().tmrVeld);
            QVERIFY2(h->ui().cmdEinde->isHidden(), qPrintable(QString("tick %1").arg(tick)));
        }
        QVERIFY(!allBlack(h->ui().picEinde->image));
        env.writeFile("Data/Help.txt", helpText(n + 1)); // shows from the next pass on
        kktest::tick(h->ui().tmrVeld);                   // tick restartTick
        QVERIFY(!h->ui().cmdEinde->isHidden());
        QVERIFY(h->ui().tmrVeld->isActive());
        QVERIFY(h->ui().tmrVeld->isActive());
        QCOMPARE(h->aantalRegels(), n + 1);
        QCOMPARE(h->tekstTop(), H - 1);
        QVERIFY(allBlack(h->ui().picEinde->image));
        QVERIFY(allBlack(grabInner(h)));
        kktest::tick(h->ui().tmrVeld);
        QVERIFY(!allBlack(h->ui().picEinde->image)); // the gradient is back
        QVERIFY(!h->ui().cmdEinde->isHidden());
        QCOMPARE(h->tekstTop(), H - 2);
    }

    void emptyHelpNeverRestarts()
    {
        TestEnv env(false);
        flow = std::make_unique<kk::Flow>(env.platform());
        env.writeFile("Data/Help.txt", "");
        HelpScreen* h = openHelp();
        QCOMPARE(h->aantalRegels(), 0);
        for (int tick = 0; tick < 2000; ++tick)
            kktest::tick(h->ui().tmrVeld);
        QVERIFY(h->ui().cmdEinde->isHidden());
        QVERIFY(h->ui().tmrVeld->isActive());
        QCOMPARE(h->tekstTop(), 277 - 2000);
        QCOMPARE(h->ui().picEinde->image, h->backBuffer().image); // only the gradient
    }

    // The text is centred: a narrow line sits in the middle, a line wider than the box is cut at
    // both sides alike.
    void linesCentred_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("wide");
        QTest::newRow("narrow") << QByteArray("HHH") << false;
        QTest::newRow("wider than the box") << QByteArray(90, 'H') << true;
    }
    void linesCentred()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, wide);
        TestEnv env(false);
        flow = std::make_unique<kk::Flow>(env.platform());
        env.writeFile("Data/Help.txt", text + "\r\n");
        HelpScreen* h = openHelp();
        tickUntilTop(h, 100 - 18); // line 1 at y = 100
        kktest::tick(h->ui().tmrVeld);
        const QImage frame = grabInner(h);
        const QList<int> cols = textColumns(frame, h->backBuffer().image, 100, 118);
        QVERIFY(!cols.isEmpty());
        const int w = frame.width();
        if (wide) {
            QVERIFY(cols.first() <= 6);
            QVERIFY(cols.last() >= w - 7);
        } else {
            QVERIFY(cols.first() > 200);
            QVERIFY(qAbs(cols.first() + cols.last() - (w - 1)) <= 2);
        }
        // Nothing printed outside the line's row.
        QVERIFY(textColumns(frame, h->backBuffer().image, 0, 98).isEmpty());
        QVERIFY(textColumns(frame, h->backBuffer().image, 120, frame.height()).isEmpty());
        // k = round(255 * 100 / 235) = 109
        QVERIFY(hasColour(frame, 100, 118, qRgb(109, 109, 255)));
    }

    void missingHelpEndsTheProgram_data()
    {
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("missing") << false;
        QTest::newRow("a folder, unreadable") << true;
    }
    void missingHelpEndsTheProgram()
    {
        QFETCH(bool, asFolder);
        TestEnv env(false);
        flow = std::make_unique<kk::Flow>(env.platform());
        if (asFolder)
            QVERIFY(QDir().mkpath(env.file("Data/Help.txt")));
        auto* h = new HelpScreen(env.seams);
        QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, h->Show());
        QCOMPARE(env.endCodes, QList<int>{1});
        QCOMPARE(env.dialogs.messages().size(), 1);
        QVERIFY(env.dialogs.messages().first().prompt.contains(env.file("Data/Help.txt")));
    }

    void helpGoneAtRestart()
    {
        TestEnv env(false);
        flow = std::make_unique<kk::Flow>(env.platform());
        env.writeFile("Data/Help.txt", helpText(1));
        HelpScreen* h = openHelp();
        const int restartTick = 18 + 277 + 26;
        for (int tick = 0; tick < restartTick; ++tick)
            kktest::tick(h->ui().tmrVeld);
        env.removeFile("Data/Help.txt");
        kktest::tick(h->ui().tmrVeld);
        QVERIFY(env.endCodes.isEmpty());
        QVERIFY(env.dialogs.calls.isEmpty());
        QVERIFY(!h->ui().tmrVeld->isActive());
        QVERIFY(!h->ui().tmrVeld->isActive());
        QVERIFY(!h->ui().cmdEinde->isHidden());
        QVERIFY(allBlack(grabInner(h)));
        // "Sluiten" still closes it.
        QTest::mouseClick(h->ui().cmdEinde, Qt::LeftButton);
        QVERIFY(h->isUnloaded());
    }

    // Closing with "Sluiten" tells the game that opened the screen (which switches its countdown
    // on again); closing from the desktop or from outside does not.
    void onlyTheButtonTellsTheOpener_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("told");
        QTest::newRow("Sluiten") << "button" << 1;
        QTest::newRow("from the desktop") << "desktop" << 0;
        QTest::newRow("all closed by the game") << "all" << 0;
    }
    void onlyTheButtonTellsTheOpener()
    {
        QFETCH(QString, how);
        QFETCH(int, told);
        TestEnv env(false);
        flow = std::make_unique<kk::Flow>(env.platform());
        env.writeFile("Data/Help.txt", helpText(1));
        HelpScreen* h = openHelp(1);
        QSignalSpy spy(h, &HelpScreen::closedWithButton);
        while (h->ui().cmdEinde->isHidden())
            kktest::tick(h->ui().tmrVeld);
        QPointer<QTimer> veld = h->ui().tmrVeld;
        if (how == QStringLiteral("button"))
            QTest::mouseClick(h->ui().cmdEinde, Qt::LeftButton);
        else if (how == QStringLiteral("desktop"))
            h->windowHandle()->close();
        else
            flow->closeHelp();
        QCOMPARE(spy.count(), told);
        QVERIFY(h->isUnloaded());
        QVERIFY(veld && !veld->isActive());
        QVERIFY(kktest::screensNamed("frmHelp").isEmpty());
    }

    void twoHelpScreensScrollOnTheirOwn()
    {
        TestEnv env(false);
        flow = std::make_unique<kk::Flow>(env.platform());
        env.writeFile("Data/Help.txt", helpText(3));
        HelpScreen* a = openHelp();
        for (int i = 0; i < 200; ++i)
            kktest::tick(a->ui().tmrVeld);
        HelpScreen* b = openHelp();
        QVERIFY(a != b);
        QCOMPARE(kktest::screensNamed("frmHelp").size(), 2);
        QCOMPARE(b->pos(), a->pos());
        const QImage aFrame = a->ui().picEinde->image;
        for (int i = 0; i < 30; ++i)
            kktest::tick(b->ui().tmrVeld);
        QCOMPARE(a->tekstTop(), 277 - 200);
        QCOMPARE(b->tekstTop(), 277 - 30);
        QCOMPARE(a->ui().picEinde->image, aFrame);
        QVERIFY(b->ui().picEinde->image != aFrame);
        // Running a to its restart leaves b in its first pass.
        while (a->ui().cmdEinde->isHidden())
            kktest::tick(a->ui().tmrVeld);
        QVERIFY(b->ui().cmdEinde->isHidden());
        a->ui().cmdEinde->click();
        QCOMPARE(kktest::screensNamed("frmHelp"), QList<tk::Screen*>{b});
        QVERIFY(b->ui().tmrVeld->isActive());
    }

    void closeAllHelpScreens()
    {
        TestEnv env(false);
        flow = std::make_unique<kk::Flow>(env.platform());
        env.writeFile("Data/Help.txt", helpText(3));
        QList<QPointer<QTimer>> timers;
        QList<HelpScreen*> screens;
        for (int i = 0; i < 3; ++i) {
            screens << openHelp();
            timers << screens.last()->ui().tmrVeld;
        }
        flow->closeHelp();
        QVERIFY(kktest::screensNamed("frmHelp").isEmpty());
        for (HelpScreen* h : screens)
            QVERIFY(h->isUnloaded());
        for (const auto& t : timers)
            QVERIFY(t && !t->isActive());
        flow->closeHelp(); // nothing open: nothing happens
    }

    // A frame as the visible box paints it: the gradient row by row, and each line in the
    // colour of its height.
    void frameFromTheVisibleBox()
    {
        TestEnv env(false);
        flow = std::make_unique<kk::Flow>(env.platform());
        env.writeFile("Data/Help.txt", helpText(20, "HHHHHHHHHHHH"));
        HelpScreen* h = openHelp();
        // Line i's top at 9 + 18 (i - 1): line 2 at 27, line 7 at 117, line 13 at 225, line 14 at 243,
        // line 15 at 261.
        tickUntilTop(h, 9 - 18);
        kktest::tick(h->ui().tmrVeld);
        const QImage frame = grabInner(h);
        QCOMPARE(frame.size(), QSize(557, 277));

        // Background, at the sides where no text reaches. The background box keeps twips, so a
        // pixel row p shows the last band drawn over it: the band k with (5 k - 1) / 15 rounding
        // to p at the latest.
        const QList<kk::help::Band> bands = kk::help::gradientBands(557 * 15, 277 * 15);
        for (int p : {0, 1, 50, 138, 200, 276}) {
            int k = 0;
            while (k + 1 < bands.size() && (2 * (5 * (k + 1) - 1) + 15) / 30 <= p)
                ++k;
            const int blue = bands[k].blue;
            QVERIFY2(qAbs(blue - (255 - 255 * p / 277.0)) <= 1.5, qPrintable(QString::number(p)));
            for (int x : {0, 3, 553, 556})
                QCOMPARE(frame.pixel(x, p), qRgb(0, 0, blue));
        }
        QCOMPARE(qBlue(frame.pixel(0, 0)), 255);
        QVERIFY(qBlue(frame.pixel(0, 276)) <= 1);

        QVERIFY(hasColour(frame, 27, 45, qRgb(0, 0, 0))); // line 2: black
        QVERIFY(!hasColour(frame, 27, 45, qRgb(255, 255, 255)));
        QVERIFY(hasColour(frame, 117, 135, qRgb(127, 127, 255))); // line 7: k = 127
        QVERIFY(!hasColour(frame, 117, 135, qRgb(255, 255, 255)));
        QVERIFY(hasColour(frame, 225, 243, qRgb(244, 244, 255))); // line 13: k = 244
        QVERIFY(hasColour(frame, 243, 261, qRgb(255, 255, 255))); // line 14: k capped, white
        QVERIFY(hasColour(frame, 261, 277, qRgb(255, 255, 255))); // line 15: white
    }
};

QTEST_MAIN(TstHelpScreen)
#include "tst_helpscreen.moc"
