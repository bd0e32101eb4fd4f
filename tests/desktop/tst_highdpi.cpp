// On a screen scaled by 2 (QT_SCALE_FACTOR=2, set for this test by ctest), cards, icons, marks,
// logo and pointer are drawn from pictures with enough pixels, not from enlarged small ones.
#include "app/flow.h"
#include "screens/gamescreen.h"
#include "screens/pointer.h"
#include "support/testenv.h"
#include "toolkit/controls.h"
#include "toolkit/screen.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The picture a control shows and the size its paint draws it from: an image's or an icon's.
struct Shown {
    const QWidget* control = nullptr;
    tk::Picture picture;
    QSize source;
};
QList<Shown> shownPictures(tk::Screen* screen)
{
    QList<Shown> out;
    for (const tk::Image* img : screen->findChildren<tk::Image*>())
        out.append({img, img->picture(), img->sourceSize()});
    for (const tk::IconButton* icon : screen->findChildren<tk::IconButton*>())
        out.append({icon, icon->picture(), icon->sourceSize()});
    return out;
}

// Every picture a screen shows (or shows later: marks and hand are hidden until needed) whose
// drawn source has fewer pixels than the control covers on the screen.
QStringList blurry(tk::Screen* screen)
{
    QStringList found;
    for (const Shown& shown : shownPictures(screen)) {
        if (shown.picture.isNull())
            continue;
        const QSizeF need = QSizeF(shown.control->size()) * shown.control->devicePixelRatioF();
        const QSize have = shown.source;
        if (have.width() + 1 < need.width() || have.height() + 1 < need.height())
            found << QStringLiteral("%1: %2x%3 drawn at %4x%5")
                         .arg(shown.control->objectName())
                         .arg(have.width())
                         .arg(have.height())
                         .arg(need.width())
                         .arg(need.height());
    }
    return found;
}

// The mean difference per colour channel of two images of one size.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

class TstHighDpi : public QObject {
    Q_OBJECT
    std::unique_ptr<kk::Flow> flow;
private slots:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }
    void init() { flow = std::make_unique<kk::Flow>(); }
    void cleanup() { tk::Screens::reset(); }

    void picturesHaveEnoughPixels_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("pictures"); // that must be among those checked
        QTest::newRow("frmKaartenklim") << QStringLiteral("frmKaartenklim")
                                        << QStringList{"imgKaart1", "img01", "imgInfo", "imgGoed"};
        QTest::newRow("frmKaartenklim2") << QStringLiteral("frmKaartenklim2")
                                         << QStringList{"imgKaart10", "imgSluiten", "imgFout"};
        QTest::newRow("frmIntro") << QStringLiteral("frmIntro") << QStringList{"imgTaviro"};
        QTest::newRow("frmGebruik") << QStringLiteral("frmGebruik") << QStringList{"imgTaviro"};
    }

    void picturesHaveEnoughPixels()
    {
        QFETCH(QString, screen);
        QFETCH(QStringList, pictures);
        kktest::TestEnv env;
        flow = std::make_unique<kk::Flow>(env.platform());
        env.dialogs.answers << QStringLiteral("Anna");
        tk::Screen* s = kktest::makeScreen(*flow, screen);
        s->Show();
        QVERIFY(QTest::qWaitForWindowExposed(s));
        QCOMPARE(s->devicePixelRatioF(), 2.0);
        const QList<Shown> shown = shownPictures(s);
        for (const QString& name : pictures) {
            const auto it = std::find_if(shown.begin(), shown.end(),
                                         [&name](const Shown& p) { return p.control->objectName() == name; });
            QVERIFY2(it != shown.end() && !it->picture.isNull(), qPrintable(name));
            // The built-in pictures carry their @2x picture for this scale, not a larger one.
            if (it->picture.path.startsWith(u':') && it->picture.largeSize.isValid())
                QVERIFY2(it->picture.largeSize.width() <= 4 * it->picture.size().width(), qPrintable(name));
        }
        const QStringList found = blurry(s);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    }

    // The first slot of the 6-card row shows its card drawn from the @4x picture: the pixels on
    // the screen are that picture scaled down to the slot's device size, and clearly not the
    // plain picture scaled up.
    void cardSlotDrawnFromLargePicture()
    {
        kktest::TestEnv env;
        flow = std::make_unique<kk::Flow>(env.platform());
        env.dialogs.answers << QStringLiteral("Anna");
        auto* g = flow->game(1);
        g->Show();
        QVERIFY(QTest::qWaitForWindowExposed(g));
        tk::Image* slot = g->ui().imgKaart[0];
        const tk::Picture& card = slot->picture();
        QVERIFY(card.largePath.endsWith(QStringLiteral("@4x.gif")));
        const QImage shown = slot->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), slot->size() * 2);
        const QImage down = QImage(card.largePath)
                                .convertToFormat(QImage::Format_RGB32)
                                .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage up = card.natural()
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32)
                              .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double fromLarge = meanDifference(shown, down);
        const double fromSmall = meanDifference(shown, up);
        qInfo("slot %dx%d device pixels: mean difference from the @4x card scaled down %.3f, from the plain card "
              "scaled up %.3f",
              shown.width(), shown.height(), fromLarge, fromSmall);
        QVERIFY2(fromLarge < 1.0 && fromSmall > 4 * fromLarge + 1.0,
                 qPrintable(QStringLiteral("from @4x %1, from plain %2").arg(fromLarge).arg(fromSmall)));
    }

    // The icons come with @2x and @3x pictures: at this scale the @2x one, exactly twice as large.
    void iconsUseTheirTwiceAsLargePicture()
    {
        const tk::Picture p = tk::resourcePicture(QStringLiteral("help.png"));
        QCOMPARE(p.largeSize, p.size() * 2);
        QVERIFY(p.largePath.endsWith(QStringLiteral("help@2x.png")));
    }

    // The hand pointer is drawn from its @2x picture, at its own size.
    void handPointerIsSharp()
    {
        const QCursor hand = kk::handCursor();
        const QPixmap pm = hand.pixmap();
        QCOMPARE(pm.devicePixelRatio(), 2.0);
        QCOMPARE(pm.size(), QSize(64, 64));
        // The hot spot stays where the plain picture has it.
        QFile f(QStringLiteral(":/pictures/hand.hotspot"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(hand.hotSpot(), kk::parseHotSpot(f.readAll(), QSize(32, 32)));
    }
};

QTEST_MAIN(TstHighDpi)
#include "tst_highdpi.moc"
