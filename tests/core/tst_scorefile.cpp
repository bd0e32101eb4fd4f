#include "core/folders.h"
#include "core/scorefile.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "scorebytes.h"
#include <QThread>

#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using kk::TopTable;
using kk::UpdateResult;

namespace {

QByteArray fixture(const char* name)
{
    return readBytes(QStringLiteral(KK_SCORES_FIXTURES "/") + QString::fromLatin1(name));
}

QByteArray emptyRecords(int n)
{
    return QByteArray("\"\",0,0\r\n").repeated(n);
}

// Exactly ten records of a quoted name and two numbers, each ended by CR LF, and nothing else.
bool isTenRecordTable(const QByteArray& bytes)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("(\"[^\"\\r\\n]*\",-?[0-9]+(\\.[0-9]+)?,-?[0-9]+(\\.[0-9]+)?\\r\\n){10}")));
    return re.match(QString::fromLatin1(bytes)).hasMatch();
}

} // namespace

class TstScoreFile : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFolder> m_dir;
    QString file1() const { return m_dir->files.scoreFile(1); }
    QString file2() const { return m_dir->files.scoreFile(2); }

private slots:
    void init()
    {
        m_dir = std::make_unique<AppFolder>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    void scoreFilePerVariant()
    {
        QCOMPARE(m_dir->files.scoreFile(1), m_dir->path() + QStringLiteral("/Data/scores1.dat"));
        QCOMPARE(m_dir->files.scoreFile(2), m_dir->path() + QStringLiteral("/Data/scores2.dat"));
    }

    void firstWinInAnEmptyTable()
    {
        QVERIFY(writeBytes(file1(), QByteArray()));
        TopTable t;
        QString speler = QStringLiteral("Piet");
        QCOMPARE(kk::updateTopTen(m_dir->files, 1, t, speler, 3, 1), UpdateResult::Written);
        QCOMPARE(readBytes(file1()), QByteArray("\"Piet\",3,1\r\n") + emptyRecords(9));
        QCOMPARE(t.TopNaam[0], QStringLiteral("Piet"));
    }

    // Rewritten after every guess, also when the total does not enter.
    void emptyFileGivesTenRecords()
    {
        QVERIFY(writeBytes(file1(), QByteArray()));
        TopTable t;
        const QString speler;
        QCOMPARE(kk::updateTopTen(m_dir->files, 1, t, speler, 0, 1), UpdateResult::Written);
        QCOMPARE(readBytes(file1()), emptyRecords(10));
    }

    void missingFolderReadsAsNothingAndIsCreated()
    {
        TopTable t;
        t.TopNaam[3] = QStringLiteral("kept");
        QVERIFY(kk::LeesScores(file1(), t));
        QCOMPARE(t.TopNaam[3], QStringLiteral("kept"));
        QVERIFY(!QFileInfo::exists(m_dir->path() + QStringLiteral("/Data")));

        TopTable fresh;
        QString speler = QStringLiteral("Ann");
        QCOMPARE(kk::updateTopTen(m_dir->files, 1, fresh, speler, 5, 2), UpdateResult::Written);
        QCOMPARE(readBytes(file1()), QByteArray("\"Ann\",5,2\r\n") + emptyRecords(9));
        // The lock is gone once the update is done.
        QVERIFY(!QFileInfo::exists(kk::tableLockFile(file1())));
    }

    void variantsKeepTheirOwnFiles()
    {
        const QByteArray other = fixture("quote_comma.dat");
        QVERIFY(writeBytes(file2(), other));
        TopTable t1;
        QString speler = QStringLiteral("Een");
        kk::updateTopTen(m_dir->files, 1, t1, speler, 50, 3);
        QCOMPARE(readBytes(file2()), other);
        QCOMPARE(t1.TopNaam[1], QString()); // nothing of scores2.dat came in

        const QByteArray one = readBytes(file1());
        TopTable t2;
        QString speler2 = QStringLiteral("Twee");
        kk::updateTopTen(m_dir->files, 2, t2, speler2, 60, 4);
        QCOMPARE(readBytes(file1()), one);
        QVERIFY(readBytes(file2()).startsWith("\"Twee\",60,4\r\n\"de Vries, Jan\",12,3\r\n"));
    }

    // A fixture file, one update, the file that results.
    void fixtures_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("speler");
        QTest::addColumn<QString>("lblScore");
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("quote and comma round-trip")
            << "quote_comma.dat"
            << "Kees \"de Kat\", jr"
            << "20"
            << QByteArray("\"Kees 'de Kat', jr\",20,4\r\n\"de Vries, Jan\",12,3\r\n\"Ann\",9,2\r\n") + emptyRecords(7);
        QTest::newRow("a forged record stays a name")
            << "quote_comma.dat"
            << "x\",999,1\r\n\"y"
            << "1" << QByteArray("\"de Vries, Jan\",12,3\r\n\"Ann\",9,2\r\n\"x',999,1  'y\",1,4\r\n") + emptyRecords(7);
        QByteArray firstTen;
        for (int i = 1; i <= 10; ++i)
            firstTen += QStringLiteral("\"P%1\",%2,%3\r\n").arg(i).arg(100 - i).arg(i).toLatin1();
        QTest::newRow("more than ten records") << "more_than_ten.dat"
                                               << "Piet"
                                               << "0" << firstTen;
        QTest::newRow("truncated record")
            << "truncated.dat"
            << "Piet"
            << "6" << QByteArray("\"A\",9,3\r\n\"B\",7,2\r\n\"Piet\",6,4\r\n\"Kim\",5,0\r\n") + emptyRecords(6);
        QTest::newRow("Windows-1252 bytes kept")
            << "cp1252.dat"
            << "Zo\u00eb"
            << "2" << QByteArray("\"Zo\xeb \x80 \x8a\",4,1\r\n\"Zo\xeb\",2,4\r\n") + emptyRecords(8);
    }
    void fixtures()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, speler);
        QFETCH(QString, lblScore);
        QFETCH(QByteArray, written);
        QVERIFY(writeBytes(file1(), ::fixture(qPrintable(fixture))));
        TopTable t;
        QCOMPARE(kk::updateTopTen(m_dir->files, 1, t, speler, lblScore.toDouble(), 4), UpdateResult::Written);
        QCOMPARE(readBytes(file1()), written);
        // The table read back is the file, and writing it again changes nothing.
        TopTable again;
        QVERIFY(kk::LeesScores(file1(), again));
        QCOMPARE(again, t);
        QVERIFY(writeTable(file1(), again));
        QCOMPARE(readBytes(file1()), written);
    }

    void junk_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        constexpr int MB = 1024 * 1024;
        QByteArray random(MB, '\0');
        QRandomGenerator rng(20240601);
        for (char& c : random)
            c = static_cast<char>(rng.bounded(256));
        QTest::newRow("1 MB of random bytes") << random;
        QTest::newRow("1 MB after an unclosed quote") << QByteArray("\"") + QByteArray(MB, 'x');
        QTest::newRow("1 MB of NUL bytes") << QByteArray(MB, '\0');
        QTest::newRow("1 MB of commas and line ends") << QByteArray(",\r\n,\n\r").repeated(MB / 5);
        QTest::newRow("1 MB of digits") << QByteArray(MB, '9');
    }
    void junk()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(writeBytes(file1(), bytes));
        TopTable t;
        QString speler = QStringLiteral("Piet");
        QCOMPARE(kk::updateTopTen(m_dir->files, 1, t, speler, 7, 1), UpdateResult::Written);
        const QByteArray written = readBytes(file1());
        QVERIFY(isTenRecordTable(written));
        for (double v : t.TopPunten)
            QVERIFY(std::isfinite(v));
        // From then on the file reads and writes back unchanged.
        TopTable again;
        QVERIFY(kk::LeesScores(file1(), again));
        QVERIFY(writeTable(file1(), again));
        QCOMPARE(readBytes(file1()), written);
    }

    // The file cannot be read or written (here a folder stands in its place): the game goes on,
    // the merge reaches the table in memory, and nothing the table held before comes into it.
    void unreadableFileKeepsTheTableInMemory()
    {
        QVERIFY(QDir().mkpath(file1()));
        TopTable t;
        t.TopNaam[0] = QStringLiteral("Ann");
        t.TopPunten[0] = 9;
        TopTable before = t;
        QVERIFY(!kk::LeesScores(file1(), t));
        QCOMPARE(t, before);

        QString speler = QStringLiteral("Piet");
        // Nothing on screen, one line for whoever looks into it.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^top-10 table .*scores1\\.dat not updated: it could "
                                                               "not be read$")));
        QCOMPARE(kk::updateTopTen(m_dir->files, 1, t, speler, 5, 2), UpdateResult::NotWritten);
        QCOMPARE(t.TopNaam[0], QStringLiteral("Piet"));
        QCOMPARE(t.TopPunten[0], 5.0);
        QCOMPARE(t.TopNaam[1], QString());
        QVERIFY(QFileInfo(file1()).isDir());
    }

    // Every update merges into the file as it is at that moment, whatever the table given holds
    // from an earlier read: a table emptied or removed since stays so, but for the new entry.
    void updateStartsFromTheFileAsItIsNow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("emptied") << QStringLiteral("empty");
        QTest::newRow("removed") << QStringLiteral("remove");
        QTest::newRow("cut to one record") << QStringLiteral("one");
    }
    void updateStartsFromTheFileAsItIsNow()
    {
        QFETCH(QString, change);
        QVERIFY(writeBytes(file1(), fixture("quote_comma.dat")));
        TopTable t;
        QString speler = QStringLiteral("Piet");
        QCOMPARE(kk::updateTopTen(m_dir->files, 1, t, speler, 50, 2), UpdateResult::Written);
        QCOMPARE(t.TopNaam[1], QStringLiteral("de Vries, Jan"));

        QByteArray kept;
        if (change == QStringLiteral("remove"))
            QVERIFY(QFile::remove(file1()));
        else
            QVERIFY(writeBytes(file1(), kept = change == QStringLiteral("one") ? "\"Oma\",7,1\r\n" : ""));
        QCOMPARE(kk::updateTopTen(m_dir->files, 1, t, speler, 3, 2), UpdateResult::Written);
        const QByteArray expected = "\"Oma\",7,1\r\n\"Piet\",3,2\r\n" + emptyRecords(8);
        QCOMPARE(readBytes(file1()), kept.isEmpty() ? "\"Piet\",3,2\r\n" + emptyRecords(9) : expected);
        TopTable onDisk;
        QVERIFY(kk::LeesScores(file1(), onDisk));
        QCOMPARE(t, onDisk);
    }

    // The Data folder cannot be made (a file of that name is in the way): no lock, no file, no stop.
    void folderThatCannotBeMade()
    {
        QVERIFY(writeBytes(m_dir->path() + QStringLiteral("/Data"), "not a folder"));
        TopTable t;
        QString speler = QStringLiteral("Piet");
        QCOMPARE(kk::updateTopTen(m_dir->files, 1, t, speler, 5, 2), UpdateResult::NotWritten);
        QCOMPARE(t.TopNaam[0], QStringLiteral("Piet"));
        QCOMPARE(readBytes(m_dir->path() + QStringLiteral("/Data")), QByteArray("not a folder"));
    }

    // Another copy of the program is in the middle of its update: this one skips its update
    // rather than blocking the game or losing the other's entry.
    void busyFileIsSkipped()
    {
        const QByteArray old = fixture("quote_comma.dat");
        QVERIFY(writeBytes(file1(), old));
        QLockFile other(kk::tableLockFile(file1()));
        QVERIFY(other.tryLock(0));
        TopTable t;
        QString speler = QStringLiteral("Piet");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^top-10 table .*scores1\\.dat not updated: its lock was not free in "
                                               "time \\(another copy of the program holds it\\)$")));
        QCOMPARE(kk::updateTopTenFile(file1(), t, speler, 50, 2, 0), UpdateResult::Busy);
        QCOMPARE(t, TopTable());
        QCOMPARE(readBytes(file1()), old);
        other.unlock();
        QCOMPARE(kk::updateTopTenFile(file1(), t, speler, 50, 2, 0), UpdateResult::Written);
        QVERIFY(readBytes(file1()).startsWith("\"Piet\",50,2\r\n\"de Vries, Jan\",12,3\r\n"));
    }

    // A table that stays out of reach (no write bit) while a game goes on: the totals kept for it
    // stay few, the ten that could still enter a top 10, the best of them in the order they came
    // (of two equal totals at the edge the earlier, which a merge puts higher); the table in
    // memory holds them. The log says so once. Once the table may be written again, they land.
    void keptTotalsStayFew()
    {
        QVERIFY(writeBytes(file1(), QByteArray()));
        QVERIFY(QFile::setPermissions(file1(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        kk::TopTenUpdates updates(m_dir->files, file1(), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^top-10 table .*scores1\\.dat not updated: it is read-only; what could "
                                               "not be written is kept for the next update that gets through$")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const QList<int> totals{3, 8, 1, 8, 12, 5, 2, 9, 7, 5, 6, 11, 8, 0, 10};
        TopTable t;
        TopTable unlost; // every total merged as it came
        for (qsizetype i = 0; i < totals.size(); ++i) {
            const QString naam = QStringLiteral("P%1").arg(i);
            QCOMPARE(updates.update(t, naam, totals[i], double(i)), UpdateResult::NotWritten);
            kk::mergeScore(unlost, naam, totals[i], double(i));
            QCOMPARE(t, unlost);
            QVERIFY(updates.kept().size() <= kk::TopTenUpdates::MaxKept);
        }
        QList<int> kept;
        for (const kk::ScoreEntry& e : updates.kept())
            kept << int(e.punten);
        QCOMPARE(kept, (QList<int>{8, 8, 12, 5, 9, 7, 6, 11, 8, 10}));
        QCOMPARE(updates.kept().at(3).spelerNaam, QStringLiteral("P5"));
        QCOMPARE(readBytes(file1()), QByteArray());

        QVERIFY(QFile::setPermissions(file1(), QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(updates.retry(t), UpdateResult::Written);
        QVERIFY(updates.kept().isEmpty());
        TopTable onDisk;
        QVERIFY(kk::LeesScores(file1(), onDisk));
        QCOMPARE(onDisk, unlost);
        // Nothing kept: nothing to do, and the file is not touched.
        QVERIFY(QFile::remove(file1()));
        QCOMPARE(updates.retry(t), UpdateResult::Written);
        QVERIFY(!QFileInfo::exists(file1()));
    }

    // A lock that cannot be made for a reason of its own (its path longer than the system takes)
    // is reported as that reason at once: no wait as for another copy, and nothing written.
    void lockPathTooLong()
    {
        // Folders nested until the table's path is just short of PATH_MAX: the table's name can
        // still be looked up, the lock's longer name beside it cannot.
        const qsizetype length = PATH_MAX - 26;
        QString folder = m_dir->path();
        while (folder.size() + 201 < length)
            folder += u'/' + QString(200, u'm');
        folder += u'/' + QString(length - folder.size() - 1, u'm');
        QVERIFY(QDir().mkpath(folder));
        const QString table = folder + QStringLiteral("/scores1.dat");
        QVERIFY(QFile::encodeName(table).size() < PATH_MAX);
        QVERIFY(QFile::encodeName(kk::tableLockFile(table)).size() >= PATH_MAX);
        QVERIFY(writeBytes(table, fixture("quote_comma.dat")));

        TopTable t;
        QString speler = QStringLiteral("Piet");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^top-10 table .*scores1\\.dat not updated: its lock .* "
                                                               "cannot be taken: File name too long$")));
        // A wait as for another holder would last the whole minute and report busy.
        QCOMPARE(kk::updateTopTenFile(table, t, speler, 50, 2, 60000), UpdateResult::NoLock);
        QCOMPARE(readBytes(table), fixture("quote_comma.dat"));
    }

    // A lock file whose holder is gone, as a copy of the program killed in the middle of its
    // update leaves it: the next update takes the lock at once instead of reporting the file busy.
    void lockWithoutHolderIsTakenOver_data()
    {
        QTest::addColumn<bool>("empty");
        // Killed between making the lock file and writing anything into it.
        QTest::newRow("empty") << true;
        // Ended while it held the lock, its process id written in it.
        QTest::newRow("left by an ended holder") << false;
    }
    void lockWithoutHolderIsTakenOver()
    {
        QFETCH(bool, empty);
        const QByteArray old = fixture("quote_comma.dat");
        QVERIFY(writeBytes(file1(), old));
        const QString lockName = kk::tableLockFile(file1());
        if (empty) {
            QVERIFY(writeBytes(lockName, QByteArray()));
        } else {
            // A child takes the lock as the program does and ends without letting go of it.
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                const int fd = ::open(QFile::encodeName(lockName).constData(), O_RDWR | O_CREAT | O_EXCL, 0644);
                ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            QVERIFY(QFileInfo::exists(lockName));
        }
        TopTable t;
        QString speler = QStringLiteral("Piet");
        QCOMPARE(kk::updateTopTen(m_dir->files, 1, t, speler, 50, 2), UpdateResult::Written);
        QVERIFY(readBytes(file1()).startsWith("\"Piet\",50,2\r\n\"de Vries, Jan\",12,3\r\n"));
        QCOMPARE(QDir(QFileInfo(file1()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("scores1.dat")});
    }

    // A process updating the file without pause is killed at random moments, many times: the file
    // is always a complete ten-record table, and each run's writes got through.
    void killedMidUpdateLeavesACompleteTable()
    {
        const QString path = file1();
        QRandomGenerator rng(4711);
        for (int round = 0; round < 60; ++round) {
            const int base = (round + 1) * 100000;
            QProcess hammer;
            hammer.start(QStringLiteral(KK_SCORES_HAMMER), {path, QString::number(base)});
            QVERIFY(hammer.waitForStarted(10000));
            QVERIFY2(hammer.waitForReadyRead(10000),
                     qPrintable(QStringLiteral("round %1: the updating process never wrote the file; lock [%2]")
                                    .arg(round)
                                    .arg(QString::fromLatin1(readBytes(kk::tableLockFile(path))))));
            QThread::usleep(rng.bounded(15000u));
            hammer.kill(); // SIGKILL
            QVERIFY(hammer.waitForFinished(10000));

            const QByteArray bytes = readBytes(path);
            QVERIFY2(isTenRecordTable(bytes),
                     qPrintable(QStringLiteral("round %1:\n").arg(round) + QString::fromLatin1(bytes.left(400))));
            TopTable t;
            QVERIFY(kk::LeesScores(path, t));
            QVERIFY(t.TopPunten[0] > base);
        }
        // The next update clears what a killed run left (its lock, an unfinished temporary file):
        // nothing but the score file stays behind.
        QFile leftover(QFileInfo(path).absolutePath() +
                       QStringLiteral("/.kaartenklim-new-scores1.dat-A1b2C3d4")); // as a killed writer leaves it
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        TopTable t;
        QString speler = QStringLiteral("Piet");
        QCOMPARE(kk::updateTopTenFile(path, t, speler, 1, 1), UpdateResult::Written);
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("scores1.dat")});
    }
};

QTEST_GUILESS_MAIN(TstScoreFile)
#include "tst_scorefile.moc"
