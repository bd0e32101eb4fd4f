// "Help.txt" files that are not what the help screen expects: it shows what it can read, scrolls
// without end or crash, and comes round to its restart with the close button.
#include "app/flow.h"
#include "screens/helpscreen.h"
#include "support/testenv.h"
#include "support/tick.h"

#include <QRandomGenerator>
#include <QTest>

using namespace kktest;
using kk::HelpScreen;

class TstBadHelp : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        tk::Screens::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void strangeHelpScrolls_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("lines");

        QByteArray random(64 * 1024, '\0');
        QRandomGenerator rng(77);
        for (char& c : random)
            c = char(rng.bounded(256));
        // Each CR, LF or CR LF ends a line, and what follows the last line end is a line too.
        int randomLines = random.endsWith('\r') || random.endsWith('\n') ? 0 : 1;
        for (qsizetype i = 0; i < random.size(); ++i) {
            if (random[i] == '\n' || (random[i] == '\r' && (i + 1 == random.size() || random[i + 1] != '\n')))
                ++randomLines;
        }
        QTest::newRow("binary") << random << std::min(3000, randomLines);
        QTest::newRow("NUL bytes only") << QByteArray(5000, '\0') << 1;
        QTest::newRow("UTF-16 with a byte order mark") << QByteArray("\xFF\xFE"
                                                                     "e\0e\0n\0\r\0\n\0t\0w\0e\0e\0",
                                                                     20)
                                                       << 3;
        QTest::newRow("CR only") << QByteArray("een\rtwee\r\rdrie\r") << 4;
        QTest::newRow("3001 lines") << QByteArray("regel\r\n").repeated(3001) << 3000;
        QTest::newRow("one line of 100,000 characters") << QByteArray(100000, 'H') << 1;
    }
    void strangeHelpScrolls()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, lines);
        TestEnv env(false);
        kk::Flow flow(env.platform());
        env.writeFile(QStringLiteral("Data/Help.txt"), bytes);
        HelpScreen* h = flow.openHelp(1);
        QVERIFY(h);
        QCOMPARE(h->aantalRegels(), lines);

        // A whole pass for a short text; a long one only starts to scroll.
        const int H = h->buffer().image.height();
        const int restartTick = 18 * lines + H + 26;
        const int ticks = std::min(restartTick + 1, 3000);
        for (int tick = 0; tick < ticks; ++tick)
            kktest::tick(h->ui().tmrVeld);
        QVERIFY(env.endCodes.isEmpty());
        QVERIFY(h->ui().tmrVeld->isActive());
        QCOMPARE(h->ui().cmdEinde->isHidden(), ticks <= restartTick);
    }
};

QTEST_MAIN(TstBadHelp)
#include "tst_badhelp.moc"
