// The music's level as the audio thread moves it, one mixing pass at a time: down to the stepped
// back level in a short ramp, up again in a longer one, never past either end, and the mixer's
// volume that goes with it.
#include "core/musiclevel.h"

#include <QList>
#include <QTest>

#include <cmath>

using kk::MusicLevel;

namespace {
// One pass of the mixer: 1024 frames at 44100 Hz.
constexpr double PassMs = 1024 * 1000.0 / 44100;
} // namespace

class TstMusicLevel : public QObject {
    Q_OBJECT
private slots:
    void ramps_data()
    {
        QTest::addColumn<bool>("startDucked");
        // Each step: stepped back or not, for how many milliseconds of output.
        QTest::addColumn<QList<bool>>("ducked");
        QTest::addColumn<QList<double>>("ms");
        QTest::addColumn<double>("expectedDb");
        const double down = MusicLevel::DownMs, up = MusicLevel::UpMs, low = MusicLevel::DuckedDb;
        QTest::newRow("at rest") << false << QList<bool>{false} << QList<double>{1000} << 0.0;
        QTest::newRow("half way down") << false << QList<bool>{true} << QList<double>{down / 2} << low / 2;
        QTest::newRow("all the way down") << false << QList<bool>{true} << QList<double>{down} << low;
        QTest::newRow("never below the stepped back level")
            << false << QList<bool>{true} << QList<double>{10 * down} << low;
        QTest::newRow("half way up") << true << QList<bool>{false} << QList<double>{up / 2} << low / 2;
        QTest::newRow("all the way up") << true << QList<bool>{false} << QList<double>{up} << 0.0;
        QTest::newRow("never above the base level") << true << QList<bool>{false} << QList<double>{10 * up} << 0.0;
        QTest::newRow("turned back half way down")
            << false << QList<bool>{true, false} << QList<double>{down / 2, up / 4} << low / 4;
        QTest::newRow("no time, no change") << false << QList<bool>{true, true} << QList<double>{0, -5} << 0.0;
        // In the mixer's passes: down within the seventh, up within the eighteenth.
        QTest::newRow("six passes down") << false << QList<bool>(6, true) << QList<double>(6, PassMs)
                                         << low * 6 * PassMs / down;
        QTest::newRow("seven passes down") << false << QList<bool>(7, true) << QList<double>(7, PassMs) << low;
        QTest::newRow("eighteen passes up") << true << QList<bool>(18, false) << QList<double>(18, PassMs) << 0.0;
    }

    void ramps()
    {
        QFETCH(bool, startDucked);
        QFETCH(QList<bool>, ducked);
        QFETCH(QList<double>, ms);
        QFETCH(double, expectedDb);
        MusicLevel level(startDucked);
        for (qsizetype i = 0; i < ducked.size(); ++i)
            level.advance(ducked[i], ms[i]);
        QVERIFY2(std::abs(level.db() - expectedDb) < 1e-9,
                 qPrintable(QStringLiteral("%1 dB, expected %2 dB").arg(level.db()).arg(expectedDb)));
    }

    // The mixer's volume: the base at rest, and stepped back by the chosen decibels as closely as
    // its whole steps allow; down the ramp it never rises, and no pass moves it by more than the
    // ramp's share of a pass (plus the rounding to whole steps).
    void volumeFollowsTheLevel()
    {
        QCOMPARE(MusicLevel(false).volume(), MusicLevel::BaseVolume);
        const double steppedBack = 20 * std::log10(double(MusicLevel(true).volume()) / MusicLevel::BaseVolume);
        QVERIFY2(std::abs(steppedBack - MusicLevel::DuckedDb) < 0.5, qPrintable(QString::number(steppedBack)));

        MusicLevel level(false);
        int previous = level.volume();
        const double perPass = -MusicLevel::DuckedDb * PassMs / MusicLevel::DownMs;
        for (int pass = 0; pass < 10; ++pass) {
            level.advance(true, PassMs);
            const int volume = level.volume();
            QVERIFY(volume <= previous);
            const double stepDb = 20 * std::log10(double(previous) / volume);
            QVERIFY2(stepDb < perPass + 1.1, qPrintable(QStringLiteral("pass %1: %2 dB").arg(pass).arg(stepDb)));
            previous = volume;
        }
        QCOMPARE(previous, MusicLevel(true).volume());
    }
};

QTEST_GUILESS_MAIN(TstMusicLevel)
#include "tst_musiclevel.moc"
