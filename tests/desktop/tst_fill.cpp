// The game screens fill the screen: started as the program starts (the fit chosen from the
// screen, on top of any desktop scale), the play area covers at least 90 % of the window's
// limiting dimension and lies wholly inside it. Measured from the window's own pixels, where the
// play area's edge lines are drawn. ctest runs this once per screen size.
#include "core/scale.h"
#include "drawn.h"
#include "screens/gamefixture.h"
#include "toolkit/displayscale.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

using namespace kktest;

class TstFill : public QObject {
    Q_OBJECT
private slots:
    // The factor applied is the desktop's times the fit, as ctest expects it for this screen.
    void factorCombinesWithTheDesktop()
    {
        bool ok = false;
        const double expected = qEnvironmentVariable("KK_EXPECT_FACTOR").toDouble(&ok);
        QVERIFY(ok);
        QCOMPARE(qApp->devicePixelRatio(), expected);
    }

    // The desktop's own variable is given back once the application has read the product: the
    // programs the game starts (the speech service, a browser) are not scaled by the game's factor.
    void desktopVariableGivenBack()
    {
        QVERIFY(qEnvironmentVariableIsSet("KK_DESKTOP_FACTOR"));
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), qgetenv("KK_DESKTOP_FACTOR"));
    }

    void playAreaFills_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("frmKaartenklim") << 1;
        QTest::newRow("frmKaartenklim2") << 2;
    }
    void playAreaFills()
    {
        QFETCH(int, code);
        Game g(code);
        g.open();
        QVERIFY(QTest::qWaitForWindowExposed(g.screen));
        // A screen smaller than the design keeps the designed size: there is nothing to fill.
        const QSize window = g.screen->size();
        if (window.width() < tk::designArea.width() || window.height() < tk::designArea.height()) {
            QCOMPARE(qApp->devicePixelRatio(), tk::desktopFactor());
            return;
        }
        const QImage drawn = drawnWindow(g.screen);
        // The play area ends where its bottom line (Line1) and right line (Line2) are drawn.
        const QRect bottom = drawnRect(g.screen->ui().Line1);
        const QRect right = drawnRect(g.screen->ui().Line2);
        QVERIFY2(!bottom.isEmpty() && !right.isEmpty(),
                 qPrintable(QStringLiteral("window %1x%2").arg(g.screen->width()).arg(g.screen->height())));
        const QSize play(right.right() + 1, bottom.bottom() + 1);
        QVERIFY2(play.width() <= drawn.width() && play.height() <= drawn.height(), "the play area is cut off");
        const double fill = std::max(double(play.width()) / drawn.width(), double(play.height()) / drawn.height());
        const QSize screen = (QSizeF(g.screen->screen()->geometry().size()) * qApp->devicePixelRatio()).toSize();
        qInfo("factor %.2f, screen %dx%d, window %dx%d device pixels, play area %dx%d: fills %.1f %%",
              qApp->devicePixelRatio(), screen.width(), screen.height(), drawn.width(), drawn.height(), play.width(),
              play.height(), 100.0 * fill);
        QVERIFY2(fill >= 0.9, qPrintable(QString::number(fill)));
    }
};

int main(int argc, char* argv[])
{
    tk::ScaleChoice scale(std::nullopt, argc, argv);
    QApplication app(argc, argv);
    scale.applicationMade();
    TstFill test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_fill.moc"
