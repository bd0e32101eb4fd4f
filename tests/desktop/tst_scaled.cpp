// The program at a factor that is not a whole number (1.75, set before the first window as the
// program sets its own), on a 1920 x 1080 screen: clicks land where the controls are drawn, the
// help screen opens at its place scaled, and the goodbye screen stands as designed, only larger.
#include "app/flow.h"
#include "drawn.h"
#include "screens/backdrop.h"
#include "screens/eindescreen.h"
#include "screens/gamefixture.h"
#include "screens/gamescreen.h"
#include "screens/helpscreen.h"
#include "support/tick.h"
#include "toolkit/displayscale.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTest>

using namespace kktest;

namespace {
constexpr double factor = 1.75;

// A logical rectangle of the window in device pixels, one pixel of rounding either way.
QRect scaled(const QRect& logical)
{
    const QRectF r(logical.x() * factor, logical.y() * factor, logical.width() * factor, logical.height() * factor);
    return r.toAlignedRect().adjusted(-1, -1, 1, 1);
}

QRect inWindow(QWidget* control)
{
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

// Clicks a control where it is drawn, after checking that it is drawn where the design puts it.
bool clickControl(QWidget* control)
{
    const QRect drawn = clickWhereDrawn(control);
    if (drawn.isEmpty() || !scaled(inWindow(control)).contains(drawn)) {
        qWarning() << control->objectName() << "drawn at" << drawn << "expected within" << scaled(inWindow(control));
        return false;
    }
    return true;
}
} // namespace

class TstScaled : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), factor); }
    void cleanup() { tk::Screens::reset(); }

    // A whole guess by the mouse: a stake, then "Hoger", each clicked where it is drawn.
    void guessByClicks()
    {
        Game g(1);
        g.rng.card('S', 4);
        g.open();
        QVERIFY(QTest::qWaitForWindowExposed(g.screen));
        kk::GameScreen* s = g.screen;
        QVERIFY(clickControl(s->ui().cmdInzet[2]));
        QCOMPARE(s->model().turn().inzet(), qint16(3));
        QVERIFY(s->ui().cmdHoger->isEnabled());
        g.rng.card('R', 13);
        QVERIFY(clickControl(s->ui().cmdHoger));
        QCOMPARE(g.env.dialogs.messages().size(), 1);
        QCOMPARE(s->model().turn().score().value_or(-1), 3.0);
        QCOMPARE(s->ui().lblScore->caption(), QStringLiteral("3"));
    }

    // Each stake button, clicked where it is drawn, stakes its own points.
    void stakeButtons_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < 5; ++i)
            QTest::addRow("cmdInzet(%d)", i) << i;
    }
    void stakeButtons()
    {
        QFETCH(int, index);
        Game g(2);
        g.open();
        QVERIFY(QTest::qWaitForWindowExposed(g.screen));
        QVERIFY(clickControl(g.screen->ui().cmdInzet[index]));
        QCOMPARE(g.screen->model().turn().inzet(), qint16(index + 1));
    }

    // A screen reader or a magnifier is told where each control is drawn: its place on the
    // accessibility bus covers the device pixels the control paints, at the scaled size.
    void accessibleExtents()
    {
        Game g(1);
        g.open();
        QVERIFY(QTest::qWaitForWindowExposed(g.screen));
        kk::GameScreen* s = g.screen;
        s->ui().cmdInzet[0]->click(); // Lager and Hoger are offered
        const QPoint windowAt = s->windowHandle()->handle()->geometry().topLeft();
        const QList<QWidget*> controls{s->ui().cmdInzet[0], s->ui().cmdLager, s->ui().imgKaart[0],
                                       s->ui().imgSluiten,  s->ui().lblScore, s->ui().imgInfo};
        for (QWidget* control : controls) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
            QVERIFY(a);
            const QRect reported = a->rect();
            const QRect drawn = drawnRect(control).translated(windowAt);
            QVERIFY2(!drawn.isEmpty(), qPrintable(control->objectName()));
            QVERIFY2(reported.adjusted(-1, -1, 1, 1).contains(drawn),
                     qPrintable(control->objectName() + QStringLiteral(" reported at %1,%2 %3x%4")
                                                            .arg(reported.x())
                                                            .arg(reported.y())
                                                            .arg(reported.width())
                                                            .arg(reported.height())));
            const QSize expected = (QSizeF(control->size()) * factor).toSize();
            QVERIFY2(qAbs(reported.width() - expected.width()) <= 1 && qAbs(reported.height() - expected.height()) <= 1,
                     qPrintable(control->objectName()));
        }
        // The window itself too, so that a review of the screen starts from the right corner.
        const QRect window = QAccessible::queryAccessibleInterface(s)->rect();
        QVERIFY2((window.topLeft() - windowAt).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("window at %1,%2").arg(window.x()).arg(window.y())));
    }

    // The icon bar, the music options and the free surface, each clicked where it is drawn.
    void iconBarMusicAndSurface()
    {
        Game g(1);
        g.open();
        QVERIFY(QTest::qWaitForWindowExposed(g.screen));
        kk::GameScreen* s = g.screen;

        QVERIFY(!s->ui().fraInstellen3->isVisible());
        QVERIFY(clickControl(s->ui().imgInstellen));
        QVERIFY(s->ui().fraInstellen3->isVisible());
        s->ui().fraInstellen3->hide();

        QVERIFY(clickControl(s->ui().imgMuziek2));
        QVERIFY(s->ui().fraMuziek->isVisible());
        QVERIFY(!s->ui().optMuziek[2]->isChecked());
        QVERIFY(clickControl(s->ui().optMuziek[2]));
        QVERIFY(s->ui().optMuziek[2]->isChecked());
        QVERIFY(clickControl(s->ui().cmdMuziekKeuze));
        QVERIFY(!s->ui().fraMuziek->isVisible());

        QVERIFY(kktest::screensNamed(QStringLiteral("frmHelp")).isEmpty());
        QVERIFY(clickControl(s->ui().imgHelp));
        QCOMPARE(kktest::screensNamed(QStringLiteral("frmHelp")).size(), 1);

        // The grey surface right of the play area: a click there closes the help screens.
        s->activateWindow();
        const QRect line = drawnRect(s->ui().Line2);
        const QImage window = drawnWindow(s);
        QVERIFY(!line.isEmpty() && line.right() + 40 < window.width());
        clickAtDevicePixel(s, QPointF((line.right() + window.width()) / 2.0, line.center().y()));
        QTRY_VERIFY(kktest::screensNamed(QStringLiteral("frmHelp")).isEmpty());
        QVERIFY(s->ui().tmrTijd->isEnabled());
    }

    // The help screen opens at its place on the screen, scaled, and keeps its text and gradient
    // at the device's resolution.
    void helpScreenPlace()
    {
        TestEnv env;
        kk::Flow flow(env.platform());
        kk::HelpScreen* h = flow.openHelp(1);
        QVERIFY(h);
        QVERIFY(QTest::qWaitForWindowExposed(h));
        // 3000 x 2400 twips: 200 x 160 logical pixels, 350 x 280 device pixels, where the window's
        // frame begins.
        const QPlatformWindow* native = h->windowHandle()->handle();
        const QMargins frame = native->frameMargins();
        QCOMPARE(native->geometry().topLeft() - QPoint(frame.left(), frame.top()), QPoint(350, 280));
        const QSize inner = h->ui().picEinde->contentsRect().size();
        for (const QImage* image :
             {static_cast<const QImage*>(&h->ui().picEinde->image), &h->buffer().image, &h->backBuffer().image}) {
            QCOMPARE(image->devicePixelRatio(), factor);
            QCOMPARE(image->size(), (QSizeF(inner) * factor).toSize());
        }
        // The gradient covers every device pixel: in its upper half, where it is still bright,
        // no device row or column at the edges is left black between two bands.
        const QImage& back = h->backBuffer().image;
        for (int y = 0; y < back.height() / 2; ++y)
            QVERIFY2(qBlue(back.pixel(0, y)) > 0 && qBlue(back.pixel(back.width() - 1, y)) > 0,
                     qPrintable(QString::number(y)));
        // A line of text is drawn into the device pixels at its scaled place: text columns lie
        // across the middle of the full device width.
        h->setTekstTop(h->buffer().logicalSize().height() / 2);
        kktest::tick(h->ui().tmrVeld);
        const QImage& shown = h->ui().picEinde->image;
        int textColumns = 0;
        for (int x = 0; x < shown.width(); ++x)
            for (int y = 0; y < shown.height(); ++y)
                if (shown.pixel(x, y) != back.pixel(x, y)) {
                    ++textColumns;
                    break;
                }
        QVERIFY2(textColumns > shown.width() / 4, qPrintable(QString::number(textColumns)));
    }

    // The backdrop has the same pixels as the grey window with the picture drawn over it, with no
    // seam where the grey meets the picture, on a window larger than the picture and on a smaller one.
    void backdropWithoutSeam_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("larger than the picture") << QSize(1097, 713);
        QTest::newRow("smaller than the picture") << QSize(600, 401);
    }
    void backdropWithoutSeam()
    {
        QFETCH(QSize, window);
        struct Backdrop : QWidget {
            void paintEvent(QPaintEvent*) override { kk::paintBackdrop(this); }
        } screen;
        screen.resize(window);
        const QImage shown = drawnWindow(&screen);
        QImage expected(shown.size(), QImage::Format_RGB32);
        expected.setDevicePixelRatio(factor);
        {
            QPainter p(&expected);
            p.fillRect(QRect(QPoint(0, 0), window), tk::rgb(0xE0E0E0));
            p.drawImage(0, 0, kk::backdrop(factor));
        }
        expected.setDevicePixelRatio(1);
        QCOMPARE(differingPixels(shown, expected), QRect());
    }

    // The goodbye screen: the name centred in its box and the background from its sharp picture.
    void goodbyeScreen()
    {
        TestEnv env;
        kk::Flow flow(env.platform());
        auto* einde = flow.einde();
        einde->setSpelerNaam(QStringLiteral("Anna"));
        einde->Show();
        einde->ui().Timer1->stop(); // it starts when the screen loads
        QVERIFY(QTest::qWaitForWindowExposed(einde));
        const QRect naamBox = tk::twipsRect(5880, 5760, 1590, 480);
        const QRect drawn = drawnRect(einde->ui().lblNaam);
        QVERIFY(!drawn.isEmpty());
        QVERIFY2(qAbs(drawn.center().x() - naamBox.center().x() * factor) <= 3,
                 qPrintable(QStringLiteral("%1 vs %2").arg(drawn.center().x()).arg(naamBox.center().x() * factor)));
        for (QWidget* w : {static_cast<QWidget*>(einde->ui().lblNaam), static_cast<QWidget*>(einde->ui().Label1)})
            QVERIFY(scaled(inWindow(w)).contains(drawnRect(w)));
        const QImage background = kk::backgroundPicture(factor);
        QCOMPARE(background.size(), QSize(1488, 1015));
        // The goodbye still ends the program after its pause.
        try {
            kktest::tick(einde->ui().Timer1);
        } catch (const tk::ProgramEnded&) {
        }
        QCOMPARE(env.endCodes, QList<int>{0});
    }
};

int main(int argc, char* argv[])
{
    tk::ScaleChoice scale(factor);
    QApplication app(argc, argv);
    scale.applicationMade();
    TstScaled test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_scaled.moc"
