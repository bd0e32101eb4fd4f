// Score files in the states a real disk can leave them in: very large, not writable, the disk full
// in the middle of a write, two copies of the program updating one file. In each, nothing saved
// before is lost and the update returns.
#include "core/folders.h"
#include "core/scorefile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "accounts.h"
#include "scorebytes.h"
#include <QThread>

#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using kk::TopTable;
using kk::UpdateResult;

namespace {

bool isTenRecordTable(const QByteArray& bytes)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("(\"[^\"\\r\\n]*\",-?[0-9]+(\\.[0-9]+)?,-?[0-9]+(\\.[0-9]+)?\\r\\n){10}")));
    return re.match(QString::fromLatin1(bytes)).hasMatch();
}

// Saved entries 1 to upTo are still in the table with their scores (a new total of 75 pushes
// entry 10 out, as designed).
void verifySavedEntriesKept(const TopTable& t, int upTo = 9)
{
    for (int i = 1; i <= upTo; ++i) {
        const QString name = QStringLiteral("Speler %1").arg(i);
        const auto at = std::find(t.TopNaam.begin(), t.TopNaam.end(), name);
        QVERIFY2(at != t.TopNaam.end(), qPrintable(name + QStringLiteral(" lost")));
        QCOMPARE(t.TopPunten[at - t.TopNaam.begin()], double(110 - 10 * i));
    }
}

// Makes a file or folder read-only for the test's lifetime.
struct ReadOnly {
    QString path;
    QFileDevice::Permissions old;
    explicit ReadOnly(const QString& p) : path(p), old(QFile::permissions(p))
    {
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ExeOwner |
                                     QFileDevice::ExeUser);
    }
    ~ReadOnly() { QFile::setPermissions(path, old); }
};

// Every entry of a folder (hidden ones, links and pipes included), to see that nothing came or went.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A writer that the kernel stops in the middle of the new table: its files may not grow past
// 4 KB and the table it writes is 10 KB, so the write past the limit ends it with SIGXFSZ.
bool killWriterMidWrite(const QString& path)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        TopTable t;
        QString speler = QString(10000, u'W');
        kk::updateTopTenFile(path, t, speler, 75, 3);
        ::_exit(0); // not reached when the limit ends the writer
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

} // namespace

class TstBadScoreFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFolder> m_dir;
    QString file1() const { return m_dir->files.scoreFile(1); }

private slots:
    void init()
    {
        m_dir = std::make_unique<AppFolder>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    // A stray 10 MB file: the ten records at its start are the table, the rest is never read, and
    // the update is quick and leaves a ten-record file.
    void tenMegabyteFile_data()
    {
        QTest::addColumn<QByteArray>("tail");
        constexpr int TenMB = 10 * 1024 * 1024;
        QTest::newRow("records") << QByteArray("\"Later\",5,1\r\n").repeated(TenMB / 13);
        QTest::newRow("one endless line") << QByteArray(TenMB, 'x');
        QTest::newRow("an unclosed quote") << QByteArray("\"") + QByteArray(TenMB, ',');
    }
    void tenMegabyteFile()
    {
        QFETCH(QByteArray, tail);
        QVERIFY(writeBytes(file1(), savedTable() + tail));
        TopTable t;
        QString speler = QStringLiteral("Piet");
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(kk::updateTopTen(m_dir->files, 1, t, speler, 75, 3), UpdateResult::Written);
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QStringLiteral("took %1 ms").arg(clock.elapsed())));
        const QByteArray written = readBytes(file1());
        QVERIFY(isTenRecordTable(written));
        QVERIFY(written.contains("\"Piet\",75,3\r\n"));
        verifySavedEntriesKept(t);
        QCOMPARE(t.TopNaam[9], QStringLiteral("Speler 9")); // Speler 10 (score 10) dropped below Piet
    }

    // Numbers a hand-edited or damaged file may hold: they stay finite, are written back as plain
    // digits and read back the same.
    void numbersAtTheEdges_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<double>("score");
        QTest::addColumn<double>("turns");
        const double big = std::numeric_limits<double>::max();
        QTest::newRow("negative") << QByteArray("\"A\",-5,-2") << -5.0 << -2.0;
        QTest::newRow("400 digits") << QByteArray("\"A\",") + QByteArray(400, '9') + ",1" << big << 1.0;
        QTest::newRow("minus 400 digits") << QByteArray("\"A\",1,-") + QByteArray(400, '9') << 1.0 << -big;
        QTest::newRow("larger than 32 bits") << QByteArray("\"A\",4294967296,65536") << 4294967296.0 << 65536.0;
        QTest::newRow("too small for a double") << QByteArray("\"A\",0.") + QByteArray(400, '0') + "1,1" << 0.0 << 1.0;
        QTest::newRow("exponent is not a number") << QByteArray("\"A\",1e300,2E5") << 1.0 << 2.0;
        QTest::newRow("minus zero") << QByteArray("\"A\",-0,-0.0") << 0.0 << 0.0;
    }
    void numbersAtTheEdges()
    {
        QFETCH(QByteArray, record);
        QFETCH(double, score);
        QFETCH(double, turns);
        QVERIFY(writeBytes(file1(), record + "\r\n"));
        TopTable t;
        QVERIFY(kk::LeesScores(file1(), t));
        QCOMPARE(t.TopPunten[0], score);
        QCOMPARE(t.TopBeurten[0], turns);

        QVERIFY(writeTable(file1(), t));
        const QByteArray written = readBytes(file1());
        QVERIFY(isTenRecordTable(written));
        TopTable again;
        QVERIFY(kk::LeesScores(file1(), again));
        QCOMPARE(again, t);
    }

    // A file without any write bit is read-only on purpose, for root too (whom the permission does
    // not bind): the update does not stop the game, the merge stays in memory, the file keeps the
    // saved table and says why in the log.
    void readOnlyFile()
    {
        QVERIFY(writeBytes(file1(), savedTable()));
        ReadOnly guard(file1());
        TopTable t;
        QString speler = QStringLiteral("Piet");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not updated: it is read-only$")));
        QCOMPARE(kk::updateTopTen(m_dir->files, 1, t, speler, 75, 3), UpdateResult::NotWritten);
        verifySavedEntriesKept(t);
        QCOMPARE(t.TopNaam[3], QStringLiteral("Piet"));
        QCOMPARE(readBytes(file1()), savedTable());
    }

    void readOnlyFolder()
    {
        QVERIFY(writeBytes(file1(), savedTable()));
        const QString folder = QFileInfo(file1()).absolutePath();
        ReadOnly guard(folder);
        TopTable t;
        QString speler = QStringLiteral("Piet");
        const UpdateResult r = kk::updateTopTen(m_dir->files, 1, t, speler, 75, 3);
        verifySavedEntriesKept(t);
        QCOMPARE(t.TopNaam[3], QStringLiteral("Piet"));
        if (QFileInfo(folder).isWritable()) {
            QCOMPARE(r, UpdateResult::Written);
        } else {
            QCOMPARE(r, UpdateResult::NotWritten);
            QCOMPARE(readBytes(file1()), savedTable());
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("scores1.dat")});
        }
    }

    // The disk fills up in the middle of writing the new table: a child process whose files may
    // not grow beyond 4 KB (the limit binds root too) writes a table of 10 KB. The update reports
    // it was not written, the saved file is untouched, and no half-written file is left behind.
    void diskFullDuringWrite()
    {
        QVERIFY(writeBytes(file1(), savedTable()));
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            TopTable t;
            QString speler = QString(10000, u'W');
            const UpdateResult r = kk::updateTopTen(m_dir->files, 1, t, speler, 75, 3);
            const bool kept = t.TopNaam[3] == speler && t.TopNaam[0] == QStringLiteral("Speler 1");
            ::_exit(r == UpdateResult::NotWritten && kept ? 0 : 10 + int(r));
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(readBytes(file1()), savedTable());
        QCOMPARE(QDir(QFileInfo(file1()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("scores1.dat")});

        // With room again the next update writes.
        TopTable t;
        QString speler = QStringLiteral("Piet");
        QCOMPARE(kk::updateTopTen(m_dir->files, 1, t, speler, 75, 3), UpdateResult::Written);
        verifySavedEntriesKept(t);
    }

    // A score file that is there but cannot be read is never replaced: a table built without its
    // records would take their place. The update reports it was not written, whatever stands at
    // the file's name stays exactly as it was, and the merge still reaches the table in memory.
    void unreadableFileIsNotReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        // The folder and the file may be written, the file not read.
        QTest::newRow("no read permission") << QStringLiteral("write-only");
        QTest::newRow("a link that leads to itself") << QStringLiteral("loop");
        // Opening it for reading would wait for a writer that never comes.
        QTest::newRow("a named pipe") << QStringLiteral("pipe");
    }
    void unreadableFileIsNotReplaced()
    {
        QFETCH(QString, kind);
        const QString path = file1();
        const QString folder = QFileInfo(path).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        uid_t asUid = 0;
        if (kind == QStringLiteral("write-only")) {
            QVERIFY(writeBytes(path, savedTable()));
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
            if (::geteuid() == 0) {
                // Root reads it all the same: the update runs as an ordinary user who owns the
                // folders, as any player owns their own data folder.
                asUid = 65534;
                for (const QString& p : {m_dir->path(), folder, path})
                    QCOMPARE(::chown(QFile::encodeName(p).constData(), asUid, asUid), 0);
            }
        } else if (kind == QStringLiteral("loop")) {
            QCOMPARE(::symlink("scores1.dat", QFile::encodeName(path).constData()), 0);
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        struct stat before {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &before), 0);

        const int exitCode = inChild(
            [&] {
                TopTable t;
                QString speler = QStringLiteral("Piet");
                const UpdateResult r = kk::updateTopTenFile(path, t, speler, 75, 3);
                if (r != UpdateResult::NotWritten)
                    return 10 + int(r);
                return t.TopNaam[0] == speler && t.TopPunten[0] == 75.0 ? 0 : 20;
            },
            asUid);
        QVERIFY2(exitCode != 99, "could not become an ordinary user");
        QCOMPARE(exitCode, 0);

        // The same thing under the name, and nothing beside it.
        struct stat after {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("scores1.dat")});
        if (kind == QStringLiteral("write-only")) {
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QCOMPARE(readBytes(path), savedTable());
        } else if (kind == QStringLiteral("loop")) {
            char target[64];
            const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
            QCOMPARE(QByteArray(target, int(std::max<ssize_t>(n, 0))), QByteArray("scores1.dat"));
        }
    }

    // Files that someone else keeps beside the score file stay as they are through any number of
    // updates, also through the update that clears what a writer killed in the middle of the new
    // table left behind.
    void othersFilesBesideTheTableSurvive_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a backup") << QStringLiteral("scores1.dat.backup");
        QTest::newRow("a dated copy") << QStringLiteral("scores1.dat.202612");
        QTest::newRow("six letters and digits") << QStringLiteral("scores1.dat.A1b2C3");
        QTest::newRow("another program's lock") << QStringLiteral("scores1.dat.lock2");
        QTest::newRow("a hidden file") << QStringLiteral(".scores1.dat.swp");
        QTest::newRow("a copy with a tilde") << QStringLiteral("scores1.dat~");
        // Another copy of the program may be writing the other table at this very moment.
        QTest::newRow("the other table's unfinished file") << QStringLiteral(".kaartenklim-new-scores2.dat-A1b2C3d4");
    }
    void othersFilesBesideTheTableSurvive()
    {
        QFETCH(QString, name);
        const QString path = file1();
        const QString folder = QFileInfo(path).absolutePath();
        QVERIFY(writeBytes(path, savedTable()));
        const QString theirs = folder + QStringLiteral("/") + name;
        const QByteArray bytes = "not ours: " + name.toUtf8() + "\r\n";
        QVERIFY(writeBytes(theirs, bytes));

        QVERIFY(killWriterMidWrite(path));
        QCOMPARE(readBytes(path), savedTable());
        for (int i = 0; i < 3; ++i) {
            TopTable t;
            QString speler = QStringLiteral("Piet");
            QCOMPARE(kk::updateTopTenFile(path, t, speler, 75 + i, 3), UpdateResult::Written);
        }
        QCOMPARE(readBytes(theirs), bytes);
        QStringList expected{QStringLiteral("scores1.dat"), name};
        expected.sort();
        QCOMPARE(entries(folder), expected);
    }

    // The score file is a link to a table kept in another folder: the new table goes where the
    // link leads and the link stays, and what a writer killed there left behind is cleared.
    void linkedTableIsWrittenWhereTheLinkLeads()
    {
        const QString path = file1();
        const QString elsewhere = m_dir->path() + QStringLiteral("/elsewhere");
        QVERIFY(writeBytes(elsewhere + QStringLiteral("/table.dat"), savedTable()));
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QCOMPARE(::symlink("../elsewhere/table.dat", QFile::encodeName(path).constData()), 0);

        QVERIFY(killWriterMidWrite(path));
        TopTable t;
        QString speler = QStringLiteral("Piet");
        QCOMPARE(kk::updateTopTenFile(path, t, speler, 75, 3), UpdateResult::Written);
        verifySavedEntriesKept(t);
        QVERIFY(QFileInfo(path).isSymLink());
        QVERIFY(readBytes(elsewhere + QStringLiteral("/table.dat")).contains("\"Piet\",75,3\r\n"));
        QCOMPARE(entries(elsewhere), QStringList{QStringLiteral("table.dat")});
        QCOMPARE(entries(QFileInfo(path).absolutePath()), QStringList{QStringLiteral("scores1.dat")});
    }

    // Two copies of the program update the same file as fast as they can. Whenever we look, the
    // file is a whole table, and its best score never goes down: no copy ever writes over an
    // entry that the other saved.
    void twoCopiesUpdatingTogether()
    {
        const QString path = file1();
        QProcess a, b;
        a.start(QStringLiteral(KK_SCORES_HAMMER), {path, QStringLiteral("1000")});
        b.start(QStringLiteral(KK_SCORES_HAMMER), {path, QStringLiteral("1000")});
        QVERIFY(a.waitForStarted(10000) && b.waitForStarted(10000));
        QVERIFY(a.waitForReadyRead(20000) && b.waitForReadyRead(20000));
        double best = 0;
        int looks = 0;
        for (; looks < 300; ++looks) {
            const QByteArray bytes = readBytes(path);
            QVERIFY2(isTenRecordTable(bytes), bytes.left(300).constData());
            TopTable t;
            QVERIFY(kk::LeesScores(path, t));
            QVERIFY2(t.TopPunten[0] >= best,
                     qPrintable(QStringLiteral("best went from %1 to %2").arg(best).arg(t.TopPunten[0])));
            best = t.TopPunten[0];
            for (int i = 1; i < TopTable::Entries; ++i)
                QVERIFY(t.TopPunten[i] <= t.TopPunten[i - 1]);
            QThread::usleep(2000);
        }
        a.kill();
        b.kill();
        QVERIFY(a.waitForFinished(10000) && b.waitForFinished(10000));
        QVERIFY(best > 1000);
    }
};

QTEST_GUILESS_MAIN(TstBadScoreFiles)
#include "tst_badscorefiles.moc"
