// The picture store: what it gives is what a direct decode gives, a picture is made once even when
// the worker and the user-interface thread ask for it at the same time, a missing or replaced file
// is looked at again, pictures nobody shows are let go beyond a small allowance, and a built-in
// picture is drawn from the smallest of its variants that is large enough.
#include "app/flow.h"
#include "support/namedpipe.h"
#include "support/testenv.h"
#include "support/threadswitch.h"
#include "toolkit/controls.h"
#include "toolkit/pictures.h"
#include "toolkit/screen.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

using namespace kktest;

namespace {
const QString fixtures = QStringLiteral(KK_TESTS_DIR "/fixtures/");

QImage direct(const QString& path)
{
    QImageReader reader(path);
    const QImage i = reader.read();
    return i.convertToFormat(i.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

// The sharper variant scaled as the image control has always scaled it, for a screen of that scale.
QImage directScaled(const QString& path, QSize size, qreal ratio)
{
    QImage i = direct(path);
    i = i.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    i.setDevicePixelRatio(ratio);
    return i;
}

// A picture file of one colour, written by the test.
void writePicture(const QString& path, QSize size, QColor colour)
{
    QImage i(size, QImage::Format_RGB32);
    i.fill(colour);
    QVERIFY(i.save(path, "PNG"));
}
} // namespace

class TstPictures : public QObject {
    Q_OBJECT
    std::unique_ptr<kk::Flow> flow;
private slots:
    // The built-in pictures are there as in the program.
    void initTestCase()
    {
        kktest::setThreadStartsFail(false);
        flow = std::make_unique<kk::Flow>();
    }
    void cleanupTestCase() { tk::Screens::reset(); }
    void cleanup()
    {
        kktest::setThreadStartsFail(false);
        tk::waitForPreparedPictures();
        tk::forgetPictures();
    }

    // Decoded and scaled pictures have exactly the pixels of a direct decode, made on demand or
    // ahead by the worker; asked again, the same picture is given, not a new one.
    void samePixelsAsADirectDecode_data()
    {
        QTest::addColumn<bool>("ahead");
        QTest::newRow("on demand") << false;
        QTest::newRow("made ahead") << true;
    }
    void samePixelsAsADirectDecode()
    {
        QFETCH(bool, ahead);
        const QString card = fixtures + QStringLiteral("card.gif");
        const QString large = fixtures + QStringLiteral("card@4x.gif");
        const QSize slot(119, 168); // a slot at factor 1.68: the @4x card is scaled down to it
        if (ahead) {
            tk::preparePictures({tk::PictureWork{card, QSize(71, 100), 1.68, {}, {}}});
            tk::waitForPreparedPictures();
        }
        const QImage natural = tk::decodedPicture(card);
        QCOMPARE(natural, direct(card));
        const QImage scaled = tk::scaledPicture(large, slot, 1.68);
        QCOMPARE(scaled.size(), slot);
        QCOMPARE(scaled.devicePixelRatio(), 1.68);
        QCOMPARE(scaled, directScaled(large, slot, 1.68));
        QCOMPARE(tk::decodedPicture(card).cacheKey(), natural.cacheKey());
        QCOMPARE(tk::scaledPicture(large, slot, 1.68).cacheKey(), scaled.cacheKey());
        // Another size is another picture.
        QCOMPARE(tk::scaledPicture(large, QSize(142, 192), 2.0), directScaled(large, QSize(142, 192), 2.0));
    }

    // The worker makes the picture an image control needs at its size and scale, and the control
    // draws that one.
    void imageDrawsWhatTheWorkerMade()
    {
        TestEnv env(false);
        flow = std::make_unique<kk::Flow>(env.platform());
        const QString card = fixtures + QStringLiteral("card.gif");
        tk::preparePictures({tk::PictureWork{card, QSize(119, 168), 1.0, {}, {}}});
        tk::waitForPreparedPictures();
        const QImage made = tk::scaledPicture(fixtures + QStringLiteral("card@4x.gif"), QSize(119, 168), 1.0);
        QWidget host;
        tk::Image img(&host, QStringLiteral("imgKaart1"), true);
        img.setPicture(tk::LoadPicture(card, env.seams));
        img.resize(119, 168);
        QCOMPARE(img.grab().toImage().convertToFormat(QImage::Format_RGB32),
                 made.convertToFormat(QImage::Format_RGB32));
    }

    // A built-in picture is drawn from the smallest variant that has the pixels the control covers,
    // whatever the scale's name says: the logo, whose plain picture is already twice the size it is
    // shown at, needs its @2x picture up to 868 x 580 device pixels (the splash at scale 3.78).
    void variantCoversTheDrawnSize_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QSize>("device");
        QTest::addColumn<QString>("variant"); // empty: none
        QTest::newRow("logo on the splash at 3.78")
            << QStringLiteral(":/pictures/logo.png") << QSize(820, 548) << QStringLiteral(":/pictures/logo@2x.png");
        QTest::newRow("logo exactly @2x")
            << QStringLiteral(":/pictures/logo.png") << QSize(868, 580) << QStringLiteral(":/pictures/logo@2x.png");
        QTest::newRow("logo one pixel wider")
            << QStringLiteral(":/pictures/logo.png") << QSize(869, 580) << QStringLiteral(":/pictures/logo@4x.png");
        QTest::newRow("logo larger than any")
            << QStringLiteral(":/pictures/logo.png") << QSize(2000, 1400) << QStringLiteral(":/pictures/logo@4x.png");
        QTest::newRow("icon at 2") << QStringLiteral(":/pictures/help.png") << QSize(84, 84)
                                   << QStringLiteral(":/pictures/help@2x.png");
        QTest::newRow("icon at 2.5") << QStringLiteral(":/pictures/help.png") << QSize(105, 105)
                                     << QStringLiteral(":/pictures/help@3x.png");
        QTest::newRow("icon at 3.78") << QStringLiteral(":/pictures/help.png") << QSize(159, 159)
                                      << QStringLiteral(":/pictures/help@4x.png");
        QTest::newRow("card file: its @4x")
            << fixtures + QStringLiteral("card.gif") << QSize(119, 168) << fixtures + QStringLiteral("card@4x.gif");
        QTest::newRow("no variant") << fixtures + QStringLiteral("card@4x.gif") << QSize(600, 800) << QString();
    }
    void variantCoversTheDrawnSize()
    {
        QFETCH(QString, picture);
        QFETCH(QSize, device);
        QFETCH(QString, variant);
        const tk::SharperVariant v = tk::sharperVariantCovering(picture, device);
        QCOMPARE(v.path, variant);
        if (!variant.isEmpty())
            QCOMPARE(v.size, QImageReader(variant).size());
    }

    // A picture asked for by both threads at once is made once: the later one waits for it.
    void madeOnceWhenBothThreadsAsk()
    {
        std::atomic<int> made{0};
        const auto make = [&made] {
            ++made;
            QThread::msleep(50);
            QImage i(64, 64, QImage::Format_RGB32);
            i.fill(Qt::red);
            return i;
        };
        for (int round = 0; round < 5; ++round) {
            const QString key = QStringLiteral("both-%1").arg(round);
            tk::preparePictures({tk::PictureWork{{}, {}, 1, key, make}});
            // Asked at once: either the worker has begun (and this waits) or not (and this makes it).
            const QImage got = tk::keptPicture(key, make);
            tk::waitForPreparedPictures();
            QCOMPARE(got.pixelColor(0, 0), QColor(Qt::red));
            QCOMPARE(tk::keptPicture(key, make).cacheKey(), got.cacheKey());
        }
        QCOMPARE(made.load(), 5);
    }

    // A missing file stays fatal, with the message naming it, on the thread that needs it, also
    // when the worker was asked for it first; so is a file that has gone since it was decoded.
    void missingPictureStaysFatal()
    {
        TestEnv env(false);
        flow = std::make_unique<kk::Flow>(env.platform());
        const QString gone = env.file(QStringLiteral("Beeld/speelkaartA.gif"));
        tk::preparePictures({tk::PictureWork{gone, QSize(71, 96), 2.0, {}, {}}});
        tk::waitForPreparedPictures();
        QVERIFY(tk::decodedPicture(gone).isNull());
        QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, tk::LoadPicture(gone, env.seams));
        QCOMPARE(env.dialogs.messages().size(), 1);
        QVERIFY(env.dialogs.messages()[0].prompt.contains(gone));

        const QString joker = env.file(QStringLiteral("Beeld/joker.gif"));
        QFile card(fixtures + QStringLiteral("card.gif"));
        QVERIFY(card.open(QIODevice::ReadOnly));
        env.writeFile(QStringLiteral("Beeld/joker.gif"), card.readAll());
        QVERIFY(!tk::LoadPicture(joker, env.seams).isNull());
        env.removeFile(QStringLiteral("Beeld/joker.gif"));
        QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, tk::LoadPicture(joker, env.seams));
        QCOMPARE(env.endCodes.size(), 2);
    }

    // Only a plain file of at most 16 MiB is read as a picture, by the worker and on demand, its size
    // as much as its pixels; anything else is as fatal as a missing file, and a pipe is never waited
    // on. A picture padded to exactly 16 MiB is still read.
    void onlyAPlainFileOfSensibleSizeIsAPicture_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("picture");
        QTest::newRow("a named pipe") << "pipe" << false;
        QTest::newRow("a device (a link to /dev/zero)") << "device" << false;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("a picture padded to 16 MiB and one byte") << "over" << false;
        QTest::newRow("a picture padded to exactly 16 MiB") << "at" << true;
    }
    void onlyAPlainFileOfSensibleSizeIsAPicture()
    {
        QFETCH(QString, kind);
        QFETCH(bool, picture);
        TestEnv env(false);
        flow = std::make_unique<kk::Flow>(env.platform());
        const QString path = env.file(QStringLiteral("Beeld/joker.gif"));
        QVERIFY(QDir().mkpath(env.file(QStringLiteral("Beeld"))));
        std::unique_ptr<NamedPipe> pipe;
        if (kind != QLatin1String("over") && kind != QLatin1String("at")) {
            QVERIFY(putOddFile(kind, path, pipe));
        } else {
            QFile card(fixtures + QStringLiteral("card.gif"));
            QVERIFY(card.open(QIODevice::ReadOnly));
            QByteArray bytes = card.readAll();
            const qsizetype size = 16 * 1024 * 1024 + (kind == QLatin1String("over") ? 1 : 0);
            bytes.append(size - bytes.size(), '\0');
            env.writeFile(QStringLiteral("Beeld/joker.gif"), bytes);
        }

        // The worker first, as the program asks it while the splash stands.
        tk::preparePictures({tk::PictureWork{path, QSize(71, 96), 2.0, {}, {}}});
        tk::waitForPreparedPictures();
        QCOMPARE(tk::pictureFileSize(path).isValid(), picture);
        QCOMPARE(!tk::readPicture(path).isNull(), picture);
        QCOMPARE(!tk::decodedPicture(path).isNull(), picture);
        QCOMPARE(!tk::scaledPicture(path, QSize(20, 30), 1.0).isNull(), picture);
        if (picture) {
            QCOMPARE(tk::decodedPicture(path), direct(fixtures + QStringLiteral("card.gif")));
            QVERIFY(!tk::LoadPicture(path, env.seams).isNull());
        } else {
            QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, tk::LoadPicture(path, env.seams));
            QCOMPARE(env.dialogs.messages().size(), 1);
            QVERIFY2(env.dialogs.messages()[0].prompt.contains(path), qPrintable(env.dialogs.messages()[0].prompt));
        }
        if (pipe) {
            pipe->stop();
            QVERIFY2(!pipe->waitedOn(), "the pipe was waited on");
        }
    }

    // When no thread can be started for the worker, the work asked of it is left to whoever needs a
    // picture, with one line in the log; nothing waits for a worker that never ran.
    void workerThatCannotStartLeavesTheWork()
    {
        const QString card = fixtures + QStringLiteral("card.gif");
        kktest::setThreadStartsFail(true);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no thread could be started")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("no thread")));
        for (int round = 0; round < 2; ++round) {
            tk::preparePictures({tk::PictureWork{card, QSize(71, 96), 1.0, {}, {}}});
            tk::waitForPreparedPictures();
        }
        kktest::setThreadStartsFail(false);
        QCOMPARE(tk::decodedPicture(card), direct(card));
    }

    // A file replaced during the run is decoded again.
    void replacedFileIsDecodedAgain()
    {
        TestEnv env(false);
        flow = std::make_unique<kk::Flow>(env.platform());
        const QString path = env.file(QStringLiteral("kleur.png"));
        writePicture(path, QSize(8, 8), Qt::red);
        QCOMPARE(tk::decodedPicture(path).pixelColor(0, 0), QColor(Qt::red));
        QFile::remove(path);
        writePicture(path, QSize(9, 9), Qt::blue);
        QCOMPARE(tk::decodedPicture(path).pixelColor(0, 0), QColor(Qt::blue));
    }

    // Pictures nobody holds are let go beyond the allowance, the oldest first; a picture that is
    // held (shown) is kept.
    void unheldPicturesAreLetGo()
    {
        const QString large = fixtures + QStringLiteral("card@4x.gif");
        const QImage held = tk::scaledPicture(large, QSize(280, 380), 1.0);
        const qint64 heldKey = held.cacheKey();
        const qint64 firstKey = tk::scaledPicture(large, QSize(279, 379), 1.0).cacheKey();
        // Each about 0.4 MiB, none held: well past a 2 MiB allowance.
        for (int i = 0; i < 12; ++i)
            tk::scaledPicture(large, QSize(270 - i, 370 - i), 1.0);
        QVERIFY(tk::scaledPicture(large, QSize(279, 379), 1.0).cacheKey() != firstKey);
        QCOMPARE(tk::scaledPicture(large, QSize(280, 380), 1.0).cacheKey(), heldKey);
    }
};

QTEST_MAIN(TstPictures)
#include "tst_pictures.moc"
