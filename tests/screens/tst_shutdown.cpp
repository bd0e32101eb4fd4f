// The desktop ends the program while a box of a guess is open (a logout or a shutdown sends
// SIGTERM): the guess's points are already in the top-10 file, with the series' number they
// are recorded with, so nothing of the game is lost.
#include "core/scorebytes.h"
#include "gamefixture.h"
#include "toolkit/signals.h"

#include <QCoreApplication>
#include <QTest>

#include <csignal>

using namespace kktest;

namespace {
QList<int> g_endCodes;
void recordEnd(int code)
{
    g_endCodes.append(code);
}
} // namespace

class TstShutdown : public QObject {
    Q_OBJECT
    tk::Seams m_seams;

private slots:
    void initTestCase()
    {
        QVERIFY(std::signal(SIGTERM, SIG_DFL) != SIG_ERR);
        tk::endOnSignals(m_seams, recordEnd);
    }

    // A whole series of right guesses; at every box ("PRIMA !" of each guess, "EINDE !" after the
    // last) SIGTERM comes while the box waits, and the box's own event loop ends the program.
    // At that moment the file holds the guess's total, and at the series' end the new series'
    // number, as the update after the box recorded them before.
    void pointsAreOnDiskWhenTheEndComesDuringABox_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("6 cards") << 1;
        QTest::newRow("10 cards") << 2;
    }
    void pointsAreOnDiskWhenTheEndComesDuringABox()
    {
        QFETCH(int, code);
        Game g(code);
        const int guesses = kk::variant(code).cards - 1;
        const QString file = g.env.file(QStringLiteral("Data/scores%1.dat").arg(code));
        QStringList seen; // "<title> <the file's first record>" at each end
        g.env.dialogs.onCall = [&](const DialogCall& call) {
            if (call.kind != DialogCall::Message)
                return;
            g_endCodes.clear();
            QCOMPARE(::raise(SIGTERM), 0);
            // The box's own event loop, as a real modal box runs it.
            QTRY_COMPARE_WITH_TIMEOUT(g_endCodes, QList<int>{128 + SIGTERM}, 10000);
            seen << call.title + u' ' + QString::fromLatin1(readBytes(file).split('\r').first());
        };
        g.rng.card('S', 1);
        g.open();
        for (int i = 1; i <= guesses; ++i)
            g.play(2, 'H', 'H', i + 1); // +3 each
        QStringList expected;
        for (int i = 1; i <= guesses; ++i)
            expected << QStringLiteral("PRIMA ! \"Anna\",%1,1").arg(3 * i);
        expected << QStringLiteral("EINDE ! \"Anna\",%1,2").arg(3 * guesses);
        // At the last guess the record carries the new series' number already.
        expected[guesses - 1] = QStringLiteral("PRIMA ! \"Anna\",%1,2").arg(3 * guesses);
        QCOMPARE(seen, expected);
    }
};

QTEST_MAIN(TstShutdown)
#include "tst_shutdown.moc"
