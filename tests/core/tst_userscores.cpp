// Where the score files live: in the user's own data folder when the program runs as installed or
// its folder takes no writes, beside the program otherwise.
#include "core/folders.h"
#include "core/scorefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "scorebytes.h"

using kk::TopTable;
using kk::UpdateResult;

namespace {

// Every file under a folder with its bytes, to see that nothing changed.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi(path);
        files.insert(path, fi.isDir() ? QByteArray("<dir>") : fi.isFile() ? readBytes(path) : QByteArray("<other>"));
    }
    return files;
}

const QByteArray Seed = "\"Oma\",40,7\r\n" + QByteArray("\"\",0,0\r\n").repeated(9);

} // namespace

class TstUserScores : public QObject {
    Q_OBJECT

    QTemporaryDir* m_app = nullptr;
    std::unique_ptr<kk::ScoreFiles> m_files;
    QTemporaryDir* m_home = nullptr;
    bool m_chmodded = false;

    QString userFile(const char* name) const
    {
        return m_home->path() + QStringLiteral("/kaartenklim/") + QString::fromLatin1(name);
    }
    // Makes the application folder read-only in the way the row asks; false when that way cannot
    // work here.
    bool makeReadOnly(const QString& how)
    {
        if (how == QStringLiteral("hook")) {
            m_files->treatAppFolderAsReadOnly(true);
            return true;
        }
        const QFile::Permissions ro = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::ExeOther;
        QFile::setPermissions(m_app->path(), ro);
        QFile::setPermissions(m_app->path() + QStringLiteral("/Data"), ro);
        m_chmodded = true;
        return true;
    }

private slots:
    void initTestCase()
    {
        // The user's data folder of the program is AppDataLocation, named after the program.
        QCoreApplication::setApplicationName(QStringLiteral("kaartenklim"));
    }

    void init()
    {
        m_app = new QTemporaryDir;
        m_home = new QTemporaryDir;
        QVERIFY(m_app->isValid() && m_home->isValid());
        qputenv("XDG_DATA_HOME", m_home->path().toLocal8Bit());
        m_files = std::make_unique<kk::ScoreFiles>(m_app->path());
    }
    void cleanup()
    {
        m_files->treatAppFolderAsReadOnly(false);
        if (m_chmodded) {
            QFile::setPermissions(m_app->path() + QStringLiteral("/Data"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile::setPermissions(m_app->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            m_chmodded = false;
        }
        m_files.reset();
        delete m_app;
        delete m_home;
    }

    // The portable form: a folder that takes writes keeps its scores beside the program, and the
    // user's folder is never made.
    void portableFolderKeepsItsScores()
    {
        QVERIFY(writeBytes(m_app->path() + QStringLiteral("/Data/scores1.dat"), Seed));
        QCOMPARE(m_files->scoreFile(1), m_app->path() + QStringLiteral("/Data/scores1.dat"));
        QCOMPARE(m_files->scoreFile(2), m_app->path() + QStringLiteral("/Data/scores2.dat"));
        TopTable t;
        QString speler = QStringLiteral("Piet");
        QCOMPARE(kk::updateTopTen(*m_files, 1, t, speler, 50, 3), UpdateResult::Written);
        QVERIFY(readBytes(m_files->scoreFile(1)).startsWith("\"Piet\",50,3\r\n\"Oma\",40,7\r\n"));
        QVERIFY(!QFileInfo::exists(m_home->path() + QStringLiteral("/kaartenklim")));
    }

    void readOnlyFolder_data()
    {
        QTest::addColumn<QString>("how");
        // Permission bits, as on a system-wide install; they do not stop root.
        QTest::newRow("chmod") << QStringLiteral("chmod");
        // The test hook, so that the behaviour is checked when the tests run as root too.
        QTest::newRow("hook") << QStringLiteral("hook");
    }

    // A read-only application folder: the first use copies its files into the user's folder, a
    // guess's update goes there, and the application folder is left exactly as it was.
    void readOnlyFolder()
    {
        QFETCH(QString, how);
        if (how == QStringLiteral("chmod") && ::geteuid() == 0)
            QSKIP("running as root: permission bits do not stop root's writes (the hook row covers this "
                  "here; tools/check-install runs the real case as an unprivileged user)");
        QVERIFY(writeBytes(m_app->path() + QStringLiteral("/Data/scores1.dat"), Seed));
        QVERIFY(writeBytes(m_app->path() + QStringLiteral("/Data/Help.txt"), "help\r\n"));
        const auto before = snapshot(m_app->path());
        QVERIFY(makeReadOnly(how));

        QCOMPARE(m_files->scoreFile(1), userFile("scores1.dat"));
        QCOMPARE(readBytes(userFile("scores1.dat")), Seed); // seeded on first use
        QVERIFY(QFileInfo(userFile("scores1.dat")).isWritable());

        TopTable t;
        QString speler = QStringLiteral("Piet");
        QCOMPARE(kk::updateTopTen(*m_files, 1, t, speler, 50, 3), UpdateResult::Written);
        QVERIFY(readBytes(userFile("scores1.dat")).startsWith("\"Piet\",50,3\r\n\"Oma\",40,7\r\n"));
        QCOMPARE(t.TopNaam[1], QStringLiteral("Oma"));

        // A second update merges with the first: the user's file is used, not seeded again.
        TopTable t2;
        QString speler2 = QStringLiteral("Ans");
        QCOMPARE(kk::updateTopTen(*m_files, 1, t2, speler2, 45, 4), UpdateResult::Written);
        QVERIFY(readBytes(userFile("scores1.dat")).startsWith("\"Piet\",50,3\r\n\"Ans\",45,4\r\n\"Oma\",40,7\r\n"));

        // The other variant ships no file here: nothing to seed, the update makes it.
        QVERIFY(!QFileInfo::exists(m_files->scoreFile(2)));
        TopTable t3;
        QCOMPARE(kk::updateTopTen(*m_files, 2, t3, speler, 9, 1), UpdateResult::Written);
        QCOMPARE(m_files->scoreFile(2), userFile("scores2.dat"));
        QVERIFY(readBytes(userFile("scores2.dat")).startsWith("\"Piet\",9,1\r\n"));

        QCOMPARE(snapshot(m_app->path()), before);
    }

    // Which form a folder takes. An installed copy (the install step leaves a file "installed"
    // beside the program naming the folder it went to) keeps the tables in the user's folder even
    // when it could write its own, as root can; a folder without that file, or a copy of an
    // installed folder elsewhere (its file names another folder), goes by whether it takes writes.
    void formOfTheFolder_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("inUserFolder");
        QTest::newRow("installed here, folder writable") << QStringLiteral("this folder") << false << true;
        QTest::newRow("installed here, named through a link") << QStringLiteral("through a link") << false << true;
        QTest::newRow("installed here, folder read-only") << QStringLiteral("this folder") << true << true;
        QTest::newRow("no marker, folder writable") << QString() << false << false;
        QTest::newRow("no marker, folder read-only") << QString() << true << true;
        QTest::newRow("copied from an installed folder") << QStringLiteral("another folder") << false << false;
        QTest::newRow("empty marker") << QStringLiteral("empty") << false << false;
        // As editors and other tools leave it.
        QTest::newRow("marker ending in CR LF") << QStringLiteral("crlf") << false << true;
        QTest::newRow("marker ending in a space") << QStringLiteral("space") << false << true;
        QTest::newRow("marker followed by a blank line") << QStringLiteral("blank line") << false << true;
        // Not a marker, and not waited on.
        QTest::newRow("a named pipe for a marker") << QStringLiteral("pipe") << false << false;
    }
    void formOfTheFolder()
    {
        QFETCH(QString, marker);
        QFETCH(bool, readOnly);
        QFETCH(bool, inUserFolder);
        QVERIFY(writeBytes(m_app->path() + QStringLiteral("/Data/scores1.dat"), Seed));
        QTemporaryDir elsewhere;
        QByteArray named;
        if (marker == QStringLiteral("this folder")) {
            named = QFile::encodeName(m_app->path());
        } else if (marker == QStringLiteral("through a link")) {
            const QString link = elsewhere.path() + QStringLiteral("/link");
            QVERIFY(QFile::link(m_app->path(), link));
            named = QFile::encodeName(link);
        } else if (marker == QStringLiteral("another folder")) {
            named = QFile::encodeName(elsewhere.path());
        }
        const QByteArray here = QFile::encodeName(m_app->path());
        const QString markerFile = m_app->path() + QStringLiteral("/installed");
        if (marker == QStringLiteral("crlf"))
            QVERIFY(writeBytes(markerFile, here + "\r\n"));
        else if (marker == QStringLiteral("space"))
            QVERIFY(writeBytes(markerFile, here + " \n"));
        else if (marker == QStringLiteral("blank line"))
            QVERIFY(writeBytes(markerFile, here + "\n\n"));
        else if (marker == QStringLiteral("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(markerFile).constData(), 0644), 0);
        else if (!marker.isEmpty())
            QVERIFY(writeBytes(markerFile, named + (named.isEmpty() ? "" : "\n")));
        // Reading a pipe that nobody writes would wait for ever: that ends the test instead.
        ::alarm(60);
        auto noAlarm = qScopeGuard([] { ::alarm(0); });
        const auto before = snapshot(m_app->path());
        if (readOnly)
            QVERIFY(makeReadOnly(QStringLiteral("hook")));

        const QString expected =
            inUserFolder ? userFile("scores1.dat") : m_app->path() + QStringLiteral("/Data/scores1.dat");
        QCOMPARE(m_files->scoreFile(1), expected);
        TopTable t;
        QString speler = QStringLiteral("Piet");
        QCOMPARE(kk::updateTopTen(*m_files, 1, t, speler, 50, 3), UpdateResult::Written);
        QVERIFY(readBytes(expected).startsWith("\"Piet\",50,3\r\n\"Oma\",40,7\r\n"));
        if (inUserFolder)
            QCOMPARE(snapshot(m_app->path()), before);
        else
            QVERIFY(!QFileInfo::exists(m_home->path() + QStringLiteral("/kaartenklim")));
    }

    // A read-only copy (a CD, a share) whose shipped table is huge: a gigabyte, most of it a hole
    // (as a damaged disk or a copy gone wrong leaves it). The user's table is made from its first
    // ten records only, read as a table is read (at most 4 MB) and written as the writer writes
    // one, readable by all as before: a small file that every guess reads in an instant. A name
    // runs into the hole as NUL bytes, which no typed name holds: they are left out, and a name
    // keeps at most its first MaxSeedNameChars characters.
    void largeShippedTableGivesASmallCopy_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("copy");
        QTest::newRow("ten records and a gigabyte of nothing") << savedTable() + "\"Elfde\",1,1\r\n" << savedTable();
        QTest::newRow("a name of NUL bytes into the gigabyte") << QByteArray("\"Oma\",40,7\r\n\"") << Seed;
        const QByteArray letters(5 * 1024 * 1024, 'a');
        QTest::newRow("a name of five million letters") << "\"Oma\",40,7\r\n\"" + letters + "\",3,2\r\n"
                                                        << "\"Oma\",40,7\r\n\"" + letters.left(kk::MaxSeedNameChars) +
                                                               "\",0,0\r\n" + QByteArray("\"\",0,0\r\n").repeated(8);
    }
    void largeShippedTableGivesASmallCopy()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, copy);
        const QString shipped = m_app->path() + QStringLiteral("/Data/scores1.dat");
        QVERIFY(writeBytes(shipped, start));
        QVERIFY(QFile::resize(shipped, qint64(1) << 30));
        QVERIFY(makeReadOnly(QStringLiteral("hook")));

        QCOMPARE(m_files->scoreFile(1), userFile("scores1.dat"));
        const QByteArray user = QFile::encodeName(userFile("scores1.dat"));
        struct stat st {};
        QCOMPARE(::stat(user.constData(), &st), 0);
        QCOMPARE(qint64(st.st_size), qint64(copy.size()));
        QCOMPARE(st.st_mode & 07777, mode_t(0644));
        QCOMPARE(readBytes(userFile("scores1.dat")), copy);
        QCOMPARE(QDir(m_home->path() + QStringLiteral("/kaartenklim"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("scores1.dat")});

        // The game plays on with the user's table.
        TopTable t;
        QCOMPARE(kk::updateTopTen(*m_files, 1, t, QStringLiteral("Piet"), 150, 3), UpdateResult::Written);
        QCOMPARE(t.TopNaam[0], QStringLiteral("Piet"));
        QVERIFY(readBytes(userFile("scores1.dat")).startsWith("\"Piet\",150,3\r\n"));
    }

    // A file the user already has is never replaced by the shipped one.
    void userFileIsNotSeededAgain()
    {
        QVERIFY(writeBytes(m_app->path() + QStringLiteral("/Data/scores1.dat"), Seed));
        const QByteArray mine = "\"Mijn\",12,2\r\n" + QByteArray("\"\",0,0\r\n").repeated(9);
        QVERIFY(writeBytes(userFile("scores1.dat"), mine));
        m_files->treatAppFolderAsReadOnly(true);
        QCOMPARE(m_files->scoreFile(1), userFile("scores1.dat"));
        QCOMPARE(readBytes(userFile("scores1.dat")), mine);
    }
};

QTEST_GUILESS_MAIN(TstUserScores)
#include "tst_userscores.moc"
