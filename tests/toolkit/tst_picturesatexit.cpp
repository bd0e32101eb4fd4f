// Pictures still being made ahead when the application goes: the process must end cleanly. Its own
// program, because the end of the application is what it tests (the other picture tests wait for
// the worker after each case).
#include "toolkit/pictures.h"

#include <QTest>
#include <atomic>

namespace {
std::atomic<int> made{0};
constexpr int Pieces = 40;
} // namespace

class TstPicturesAtExit : public QObject {
    Q_OBJECT
private slots:
    // Each piece is a smooth scaling, which Qt spreads over threads of its own; the application is
    // destroyed while the worker is in the middle of the list. The worker stops first (the one being
    // made is finished, the rest dropped); before, it went on scaling with Qt's threads taken away
    // and the process crashed or hung at its end now and then.
    void workAheadWhenTheApplicationGoes()
    {
        QList<tk::PictureWork> work;
        for (int i = 0; i < Pieces; ++i) {
            tk::PictureWork w;
            w.key = QStringLiteral("at-exit-%1").arg(i);
            w.make = [] {
                QImage big(3000, 2000, QImage::Format_ARGB32_Premultiplied);
                big.fill(Qt::darkGreen);
                const QImage scaled = big.scaled(1999, 1333, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                ++made;
                return scaled.copy(0, 0, 1, 1);
            };
            work << w;
        }
        tk::preparePictures(work);
        QTRY_VERIFY(made.load() >= 1);
        // Still at work as the test ends and the application goes.
        QVERIFY(made.load() < Pieces);
    }
};

QTEST_MAIN(TstPicturesAtExit)
#include "tst_picturesatexit.moc"
