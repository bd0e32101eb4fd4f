// Broken tune files played by the real music player: it never crashes or hangs. It reports
// stopped, or playing what it could make of the file until that ends by itself (the synthesiser's
// voices take a few seconds to die away, so even an empty tune may report playing for a while);
// it halts, and plays a good tune afterwards.
#include "sound/audio.h"
#include "soundfiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace kktest;

class TstBadMusic : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString writeTune(const QString& name, const QByteArray& bytes)
    {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return f.fileName();
    }

private slots:
    void initTestCase()
    {
        kk::setAudioModulePath(QStringLiteral(KK_AUDIO_MODULE));
        QVERIFY(kk::audioModuleLoaded()); // the real player, not the silent stand-in
    }

    void brokenTune_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QByteArray random(20000, '\0');
        QRandomGenerator rng(1103);
        for (char& c : random)
            c = char(rng.bounded(256));
        const QByteArray tune = midiTune(16, 240, 0);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("random bytes") << random;
        QTest::newRow("a WAV named .mid") << sineWav(8000, 1, 8, 0.2);
        QTest::newRow("header only") << tune.left(14);
        QTest::newRow("header and random bytes") << tune.left(14) + random;
        QByteArray longTrack = tune;
        longTrack[18] = '\x7F'; // the track claims about 2 GB
        QTest::newRow("track longer than the file") << longTrack;
        QTest::newRow("cut in the middle") << tune.left(tune.size() / 2);
        QByteArray noteOns = tune.left(22);
        for (int i = 0; i < 5000; ++i)
            noteOns.append("\x00\x90\x40\x7F", 4);
        QTest::newRow("thousands of notes at once, no end") << noteOns;
    }
    void brokenTune()
    {
        QFETCH(QByteArray, bytes);
        kk::MusicPlayer& player = kk::realMusicPlayer();
        player.setFileName(writeTune(QStringLiteral("kapot.mid"), bytes));
        player.setPlayCount(1);
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.playState() != 1, 10000);
        const int state = player.playState();
        QVERIFY2(state == 0 || state == 2, qPrintable(QString::number(state)));
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 0, 30000);

        // Broken again, and halted while it may still be busy with it.
        player.play();
        player.halt();
        QCOMPARE(player.playState(), 0);

        player.setFileName(writeTune(QStringLiteral("goed.mid"), midiTune(40, 240, 0)));
        player.play();
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 2, 10000);
        player.halt();
        QCOMPARE(player.playState(), 0);
    }
};

QTEST_MAIN(TstBadMusic)
#include "tst_badmusic.moc"
