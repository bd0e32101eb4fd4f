// SIGTERM, SIGINT and SIGHUP end the program from the event loop, with 128 + the signal's number;
// work under way on the UI thread when the signal comes (writing a top-10 file) finishes first.
#include "core/scorefile.h"
#include "toolkit/signals.h"
#include "toolkit/toolkit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {
QList<int> g_endCodes;
void recordEnd(int code)
{
    g_endCodes.append(code);
}
} // namespace

class TstSignals : public QObject {
    Q_OBJECT
    tk::Seams m_seams;

private slots:
    void initTestCase()
    {
        // As the program starts from a desktop, whatever the test runner set for these signals.
        for (const int number : {SIGTERM, SIGINT, SIGHUP})
            QVERIFY(std::signal(number, SIG_DFL) != SIG_ERR);
        tk::endOnSignals(m_seams, recordEnd);
    }

    void endsFromTheEventLoopAfterTheWorkUnderWay_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("code");
        QTest::newRow("SIGTERM") << int(SIGTERM) << 143;
        QTest::newRow("SIGINT") << int(SIGINT) << 130;
        QTest::newRow("SIGHUP") << int(SIGHUP) << 129;
    }

    void endsFromTheEventLoopAfterTheWorkUnderWay()
    {
        QFETCH(int, number);
        QFETCH(int, code);
        g_endCodes.clear();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("scores1.dat"));

        // The handler runs before raise() returns: it only takes note of the signal.
        QCOMPARE(::raise(number), 0);
        QCOMPARE(g_endCodes, QList<int>());

        // A guess's top-10 update, on this thread, while the signal waits: it is carried out whole.
        kk::TopTable table;
        QString speler = QStringLiteral("Anna");
        QCOMPARE(kk::updateTopTenFile(path, table, speler, 12, 3), kk::UpdateResult::Written);
        QCOMPARE(g_endCodes, QList<int>());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("\"Anna\",12,3\r\n"));

        // Then the event loop ends the program, once.
        QTRY_COMPARE_WITH_TIMEOUT(g_endCodes, QList<int>{code}, 10000);
        QTest::qWait(50);
        QCOMPARE(g_endCodes, QList<int>{code});
    }
};

QTEST_GUILESS_MAIN(TstSignals)
#include "tst_signals.moc"
