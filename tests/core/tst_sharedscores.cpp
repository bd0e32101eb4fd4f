// Score files in folders that several accounts share, and reached through links: a family's or a
// school's portable copy on a shared folder, an administrator who once plays from the same copy.
// The cases with two accounts need root, which then plays each account in a child process; without
// root they are skipped.
#include "core/card.h"
#include "core/folders.h"
#include "core/gamemodel.h"
#include "core/scorefile.h"
#include "support/scriptedrandom.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "accounts.h"
#include "scorebytes.h"

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using kk::TopTable;
using kk::UpdateResult;

namespace {

constexpr uid_t Anna = 1001; // the player
constexpr uid_t Bas = 1002;  // another account on the same machine
constexpr gid_t Klas = 1500; // a group both belong to

QByteArray enc(const QString& path)
{
    return QFile::encodeName(path);
}

struct stat statOf(const QString& path)
{
    struct stat st {};
    ::lstat(enc(path).constData(), &st);
    return st;
}

// One top-10 update as the account, on the file at path: the result's number.
int updateAs(uid_t uid, const QString& path, double total, const QList<gid_t>& groups = {})
{
    return inChild(
        [&] {
            TopTable t;
            QString speler = QStringLiteral("Anna");
            return int(kk::updateTopTenFile(path, t, speler, total, 2));
        },
        uid, groups);
}

// The same with the account's umask, as its desktop session would set it.
int updateWithUmask(uid_t uid, const QList<gid_t>& groups, mode_t mask, const QString& path, double total)
{
    return inChild(
        [&] {
            ::umask(mask);
            TopTable t;
            return int(kk::updateTopTenFile(path, t, QStringLiteral("Anna"), total, 2));
        },
        uid, groups);
}

bool setOwner(const QString& path, uid_t uid, gid_t gid)
{
    return ::lchown(enc(path).constData(), uid, gid) == 0;
}

bool setMode(const QString& path, mode_t mode)
{
    return ::chmod(enc(path).constData(), mode) == 0;
}

// Every entry under a folder with its bytes, to see that nothing came, went or changed.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi(path);
        files.insert(path, fi.isSymLink() ? "<link>" : fi.isDir() ? QByteArray("<dir>") : readBytes(path));
    }
    return files;
}

// A link made by the account, so that the account owns it.
bool linkAs(uid_t uid, const QString& target, const QString& link)
{
    return inChild([&] { return ::symlink(enc(target).constData(), enc(link).constData()) == 0 ? 0 : 1; }, uid) == 0;
}

} // namespace

class TstSharedScores : public QObject {
    Q_OBJECT

    QTemporaryDir* m_dir = nullptr;
    QString at(const QString& relative) const { return m_dir->path() + u'/' + relative; }
    static bool isRoot() { return ::geteuid() == 0; }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        // Other accounts may pass through the test's folder.
        QVERIFY(setMode(m_dir->path(), 0755));
    }
    void cleanup() { delete m_dir; }

    // Root plays in a child's portable copy, where the child has put a link: at the table, to a file
    // only root may read, or at Data, to a folder only root may enter. Root's game follows none of
    // the child's links: nothing is written where they lead, the game plays on with the table in
    // memory, and the log says why, once for the table.
    void rootsGameInAChildsCopy_data()
    {
        QTest::addColumn<bool>("linkAtData");
        QTest::newRow("the child's link at the table") << false;
        QTest::newRow("the child's link at Data") << true;
    }
    void rootsGameInAChildsCopy()
    {
        if (!isRoot())
            QSKIP("needs root to play two accounts (make test runs as root in CI)");
        QFETCH(bool, linkAtData);
        const QString secret = at(QStringLiteral("root"));
        QVERIFY(QDir().mkpath(secret));
        QVERIFY(setMode(secret, 0700));
        const QString rootsFile = secret + QStringLiteral("/instellingen");
        QVERIFY(writeBytes(rootsFile, "alleen voor root\n"));
        QVERIFY(setMode(rootsFile, 0600));
        const QString app = at(QStringLiteral("kopie"));
        QVERIFY(QDir().mkpath(app));
        QVERIFY(setOwner(app, Anna, Anna));
        if (linkAtData) {
            QVERIFY(linkAs(Anna, secret, app + QStringLiteral("/Data")));
        } else {
            QVERIFY(QDir().mkpath(app + QStringLiteral("/Data")));
            QVERIFY(setOwner(app + QStringLiteral("/Data"), Anna, Anna));
            QVERIFY(linkAs(Anna, rootsFile, app + QStringLiteral("/Data/scores1.dat")));
        }
        const auto before = snapshot(at(QString()));
        kk::ScoreFiles files(app);
        kktest::ScriptedRandom cards;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^top-10 table .*/kopie/Data/scores1\\.dat not updated: "
                                                               "a link on its path belongs to another account; what")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));

        kk::GameModel game(1, cards, files);
        cards.card('S', 4);
        game.start(QStringLiteral("Beheerder"));
        for (const auto& [keuze, suit, value] :
             {std::tuple{kk::Keuze::Hoger, 'H', 13}, std::tuple{kk::Keuze::Lager, 'K', 2}}) {
            game.stake(5);
            cards.card(suit, value);
            game.guess(keuze);
            game.shown();
            QCOMPARE(game.phase(), kk::GameModel::Phase::Playing);
        }
        QCOMPARE(game.top().TopNaam[0], QStringLiteral("Beheerder"));
        QCOMPARE(game.top().TopPunten[0], 10.0);
        QCOMPARE(game.top().TopPunten[1], 5.0);
        QCOMPARE(snapshot(at(QString())), before);
    }

    // Whose links a player's update follows: a link only where it and the folder that holds it
    // belong to the player or to root. Whoever owns either could point it anywhere, at a file of
    // the player's own. A system link (root's, in root's folder) is followed by every player.
    void whoseLinksAreFollowed_data()
    {
        QTest::addColumn<uid_t>("player");
        QTest::addColumn<uid_t>("linkOwner");
        QTest::addColumn<uid_t>("folderOwner");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("followed");
        QTest::newRow("the player's own link in the player's folder") << Anna << Anna << Anna << 0755 << true;
        QTest::newRow("root's link in root's folder") << Anna << uid_t(0) << uid_t(0) << 0755 << true;
        QTest::newRow("the player's own link in a folder everyone may write")
            << Anna << Anna << uid_t(0) << 01777 << true;
        QTest::newRow("root's own link in root's folder, root playing")
            << uid_t(0) << uid_t(0) << uid_t(0) << 0755 << true;
        QTest::newRow("another account's link in its own folder") << Anna << Bas << Bas << 0755 << false;
        QTest::newRow("the player's own link in another account's folder") << Anna << Anna << Bas << 0755 << false;
        QTest::newRow("root's link in a child's folder, root playing") << uid_t(0) << uid_t(0) << Anna << 0755 << false;
        QTest::newRow("a child's link in root's folder, root playing") << uid_t(0) << Anna << uid_t(0) << 0755 << false;
    }
    void whoseLinksAreFollowed()
    {
        if (!isRoot())
            QSKIP("needs root to play two accounts (make test runs as root in CI)");
        QFETCH(uid_t, player);
        QFETCH(uid_t, linkOwner);
        QFETCH(uid_t, folderOwner);
        QFETCH(int, folderMode);
        QFETCH(bool, followed);
        // The file the link leads to is the player's own.
        const QString own = at(QStringLiteral("eigen/tabel.dat"));
        QVERIFY(writeBytes(own, savedTable()));
        for (const QString& p : {at(QStringLiteral("eigen")), own})
            QVERIFY(setOwner(p, player, player));
        const QString folder = at(QStringLiteral("map"));
        QVERIFY(QDir().mkpath(folder));
        const QString table = folder + QStringLiteral("/scores1.dat");
        QVERIFY(QFile::link(own, table));
        QVERIFY(setOwner(table, linkOwner, linkOwner));
        QVERIFY(setOwner(folder, folderOwner, folderOwner));
        QVERIFY(setMode(folder, mode_t(folderMode)));

        QCOMPARE(updateAs(player, table, 75), int(followed ? UpdateResult::Written : UpdateResult::NotWritten));
        QCOMPARE(readBytes(own).contains("\"Anna\",75,2\r\n"), followed);
        QVERIFY(QFileInfo(table).isSymLink());
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("scores1.dat")});
    }

    // In a Data folder that everyone may write, another account puts a link at the table's name.
    // The player's update never writes through it: not into the player's own private file the
    // link names, and no folders are made where a dangling link points. The player's own link
    // there is followed.
    void othersLinkInASharedFolderIsNotFollowed_data()
    {
        QTest::addColumn<uid_t>("linkOwner");
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("followed");
        QTest::newRow("another account's link to the player's own file") << Bas << true << false;
        QTest::newRow("another account's dangling link") << Bas << false << false;
        QTest::newRow("the player's own link") << Anna << true << true;
    }
    void othersLinkInASharedFolderIsNotFollowed()
    {
        if (!isRoot())
            QSKIP("needs root to play two accounts (make test runs as root in CI)");
        QFETCH(uid_t, linkOwner);
        QFETCH(bool, targetExists);
        QFETCH(bool, followed);
        QVERIFY(setMode(m_dir->path(), 0777));
        QVERIFY(QDir().mkpath(at(QStringLiteral("Data"))));
        QVERIFY(setMode(at(QStringLiteral("Data")), 0777));
        QVERIFY(QDir().mkpath(at(QStringLiteral("anna"))));
        QVERIFY(setOwner(at(QStringLiteral("anna")), Anna, Anna));
        const QString own = at(targetExists ? QStringLiteral("anna/eigen.dat") : QStringLiteral("nieuw/map/eigen.dat"));
        if (targetExists) {
            QVERIFY(writeBytes(own, savedTable()));
            QVERIFY(setOwner(own, Anna, Anna));
            QVERIFY(setMode(own, 0600));
        }
        const QString table = at(QStringLiteral("Data/scores1.dat"));
        QVERIFY(linkAs(linkOwner, own, table));

        const int result = updateAs(Anna, table, 75);
        QVERIFY(QFileInfo(table).isSymLink());
        if (followed) {
            QCOMPARE(result, int(UpdateResult::Written));
            QVERIFY(readBytes(own).contains("\"Anna\",75,2\r\n"));
            return;
        }
        QCOMPARE(result, int(UpdateResult::NotWritten));
        if (targetExists)
            QCOMPARE(readBytes(own), savedTable());
        else
            QVERIFY(!QFileInfo::exists(at(QStringLiteral("nieuw"))));
        QCOMPARE(QDir(at(QStringLiteral("Data")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("scores1.dat")});
    }

    // The player's own link whose target folder does not exist: no folders are made on the way to
    // a link's target. Where the folder is there, the table is made at the target.
    void danglingLinkMakesNoFolders_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("target folder missing") << false;
        QTest::newRow("target folder there") << true;
    }
    void danglingLinkMakesNoFolders()
    {
        QFETCH(bool, folderExists);
        QVERIFY(QDir().mkpath(at(QStringLiteral("app/Data"))));
        if (folderExists)
            QVERIFY(QDir().mkpath(at(QStringLiteral("elders"))));
        const QString table = at(QStringLiteral("app/Data/scores1.dat"));
        QVERIFY(QFile::link(QStringLiteral("../../elders/tabel.dat"), table));
        TopTable t;
        QString speler = QStringLiteral("Anna");
        const UpdateResult r = kk::updateTopTenFile(table, t, speler, 12, 1);
        QCOMPARE(t.TopNaam[0], QStringLiteral("Anna")); // the merge is in memory either way
        QVERIFY(QFileInfo(table).isSymLink());
        if (folderExists) {
            QCOMPARE(r, UpdateResult::Written);
            QVERIFY(readBytes(at(QStringLiteral("elders/tabel.dat"))).startsWith("\"Anna\",12,1\r\n"));
        } else {
            QCOMPARE(r, UpdateResult::NotWritten);
            QVERIFY(!QFileInfo::exists(at(QStringLiteral("elders"))));
        }
    }

    // The application folder reached through a link (a home folder on another disk, say), its
    // Data not made yet: the path as written is the player's, so Data is made as always.
    void missingDataBehindALinkedFolderIsMade()
    {
        QVERIFY(QDir().mkpath(at(QStringLiteral("echt/app"))));
        QVERIFY(QFile::link(at(QStringLiteral("echt")), at(QStringLiteral("koppeling"))));
        TopTable t;
        QString speler = QStringLiteral("Anna");
        QCOMPARE(kk::updateTopTenFile(at(QStringLiteral("koppeling/app/Data/scores1.dat")), t, speler, 12, 1),
                 UpdateResult::Written);
        QVERIFY(readBytes(at(QStringLiteral("echt/app/Data/scores1.dat"))).startsWith("\"Anna\",12,1\r\n"));
    }

    // Data is a link to a shared folder, and the table in it a relative link "../tabel.dat": the
    // kernel takes ".." from the real folder, so the table is shared/tabel.dat. The update reads,
    // writes and locks that one file, and nothing else appears.
    void relativeLinkThroughALinkedFolder()
    {
        QVERIFY(QDir().mkpath(at(QStringLiteral("app"))));
        QVERIFY(QDir().mkpath(at(QStringLiteral("shared/Data"))));
        QVERIFY(QFile::link(QStringLiteral("../shared/Data"), at(QStringLiteral("app/Data"))));
        QVERIFY(QFile::link(QStringLiteral("../tabel.dat"), at(QStringLiteral("shared/Data/scores1.dat"))));
        QVERIFY(writeBytes(at(QStringLiteral("shared/tabel.dat")), savedTable()));

        TopTable t;
        QString speler = QStringLiteral("Anna");
        QCOMPARE(kk::updateTopTenFile(at(QStringLiteral("app/Data/scores1.dat")), t, speler, 75, 3),
                 UpdateResult::Written);
        const QByteArray bytes = readBytes(at(QStringLiteral("shared/tabel.dat")));
        QVERIFY2(bytes.contains("\"Speler 1\",100,1\r\n") && bytes.contains("\"Anna\",75,3\r\n"), bytes.constData());
        QVERIFY(!QFileInfo::exists(at(QStringLiteral("tabel.dat"))));
        QVERIFY(!QFileInfo::exists(at(QStringLiteral("app/tabel.dat"))));
        QVERIFY(QFileInfo(at(QStringLiteral("shared/Data/scores1.dat"))).isSymLink());
        QCOMPARE(QDir(at(QStringLiteral("shared")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("Data"), QStringLiteral("tabel.dat")}));
    }

    // Two copies of the program update one table at once, one through the real path and one
    // through a link beside it. They take turns on the one lock: every total either reported as
    // written is in the table, which is exactly the ten best of all of them.
    void twoCopiesThroughTwoPaths()
    {
        QVERIFY(QDir().mkpath(at(QStringLiteral("Data"))));
        const QString real = at(QStringLiteral("Data/scores1.dat"));
        const QString linked = at(QStringLiteral("Data/ook.dat"));
        QVERIFY(writeBytes(real, QByteArray()));
        QVERIFY(QFile::link(QStringLiteral("scores1.dat"), linked));
        const QString go = at(QStringLiteral("go"));

        constexpr int Updates = 25;
        QProcess viaReal;
        QProcess viaLink;
        // Odd totals through one path, even through the other: every total is different.
        viaReal.start(QStringLiteral(KK_SCORES_HAMMER),
                      {real, QStringLiteral("1"), QString::number(Updates), QStringLiteral("2"), go});
        viaLink.start(QStringLiteral(KK_SCORES_HAMMER),
                      {linked, QStringLiteral("0"), QString::number(Updates), QStringLiteral("2"), go});
        for (QProcess* p : {&viaReal, &viaLink}) {
            QVERIFY(p->waitForStarted(30000));
            QVERIFY(p->waitForReadyRead(30000));
            QCOMPARE(p->readLine(), QByteArray("waiting\n"));
        }
        QVERIFY(writeBytes(go, QByteArray()));
        QList<int> written;
        for (QProcess* p : {&viaReal, &viaLink}) {
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
            const QList<QByteArray> lines = p->readAllStandardOutput().split('\n');
            int reported = 0;
            for (const QByteArray& line : lines) {
                if (line.isEmpty())
                    continue;
                ++reported;
                const QList<QByteArray> parts = line.split(' ');
                QCOMPARE(parts.size(), 2);
                QVERIFY2(parts[0] == "written", line.constData());
                written << parts[1].toInt();
            }
            QCOMPARE(reported, Updates);
        }
        std::sort(written.begin(), written.end(), std::greater<>());
        TopTable t;
        QVERIFY(kk::LeesScores(real, t));
        for (int i = 0; i < 10; ++i)
            QCOMPARE(t.TopPunten[i], double(written[i]));
        QVERIFY(QFileInfo(linked).isSymLink());
    }

    // The lock has a hidden name of the program's own beside the real table. Files of other names
    // stay as they are; a link at the lock's name is never followed: the lock cannot be
    // taken and the update is skipped, never run without the lock.
    void lockOfItsOwnName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("the player's own file named scores1.dat.lock") << QStringLiteral("own file");
        QTest::newRow("a link named scores1.dat.lock") << QStringLiteral("old name link");
        QTest::newRow("a link at the lock's name") << QStringLiteral("link");
    }
    void lockOfItsOwnName()
    {
        QFETCH(QString, kind);
        QVERIFY(QDir().mkpath(at(QStringLiteral("Data"))));
        const QString table = at(QStringLiteral("Data/scores1.dat"));
        QVERIFY(writeBytes(table, savedTable()));
        const QString target = at(QStringLiteral("doel.txt"));
        UpdateResult expected = UpdateResult::Written;
        if (kind == QStringLiteral("own file")) {
            QVERIFY(writeBytes(table + QStringLiteral(".lock"), "mijn aantekeningen\n"));
        } else if (kind == QStringLiteral("old name link")) {
            QVERIFY(QFile::link(target, table + QStringLiteral(".lock")));
        } else {
            QVERIFY(QFile::link(target, kk::tableLockFile(table)));
            expected = UpdateResult::NoLock;
        }
        const QStringList before =
            QDir(at(QStringLiteral("Data")))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

        TopTable t;
        QString speler = QStringLiteral("Anna");
        if (expected == UpdateResult::NoLock)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                                   "not updated: its lock .* cannot be taken: Too many levels of "
                                                   "symbolic links$")));
        QCOMPARE(kk::updateTopTenFile(table, t, speler, 75, 3, 50), expected);
        QCOMPARE(readBytes(table).contains("\"Anna\",75,3\r\n"), expected == UpdateResult::Written);
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(QDir(at(QStringLiteral("Data")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 before);
        if (kind == QStringLiteral("own file"))
            QCOMPARE(readBytes(table + QStringLiteral(".lock")), QByteArray("mijn aantekeningen\n"));
    }

    // Another account's private file at the lock's name, in a folder everyone may write: the
    // player cannot take the lock, so the update is skipped at once (no wait as for another copy of
    // the program) and the table stays as it was. A lock left by the
    // other account that anyone may read is taken as usual, and stays that account's.
    void othersLockFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("expected");
        QTest::newRow("private to the other account") << 0600 << int(UpdateResult::NoLock);
        QTest::newRow("readable by all") << 0644 << int(UpdateResult::Written);
    }
    void othersLockFile()
    {
        if (!isRoot())
            QSKIP("needs root to play two accounts (make test runs as root in CI)");
        QFETCH(int, mode);
        QFETCH(int, expected);
        QVERIFY(QDir().mkpath(at(QStringLiteral("Data"))));
        QVERIFY(setMode(at(QStringLiteral("Data")), 0777));
        const QString table = at(QStringLiteral("Data/scores1.dat"));
        QVERIFY(writeBytes(table, savedTable()));
        QVERIFY(setMode(table, 0666));
        const QString lock = kk::tableLockFile(table);
        QVERIFY(writeBytes(lock, QByteArray()));
        QVERIFY(setOwner(lock, Bas, Bas));
        QVERIFY(setMode(lock, mode_t(mode)));

        QCOMPARE(updateAs(Anna, table, 75), expected);
        QCOMPARE(readBytes(table).contains("\"Anna\",75,2\r\n"), expected == int(UpdateResult::Written));
        QVERIFY(QFileInfo::exists(lock));
        QCOMPARE(statOf(lock).st_uid, Bas);
    }

    // The replaced table keeps its owner, group and mode. After root played once in a player's
    // portable copy the table is still the player's, and the player's next update is written. In
    // a folder a group shares, the table stays the group's and writable by it, whoever wrote last.
    void ownerGroupAndModeCarryOver()
    {
        if (!isRoot())
            QSKIP("needs root to play two accounts (make test runs as root in CI)");
        // The player's own copy; root plays once.
        QVERIFY(QDir().mkpath(at(QStringLiteral("anna/Data"))));
        const QString own = at(QStringLiteral("anna/Data/scores1.dat"));
        QVERIFY(writeBytes(own, savedTable()));
        for (const QString& p : {at(QStringLiteral("anna")), at(QStringLiteral("anna/Data")), own})
            QVERIFY(setOwner(p, Anna, Anna));
        QVERIFY(setMode(own, 0640));
        TopTable t;
        QString speler = QStringLiteral("Beheerder");
        QCOMPARE(kk::updateTopTenFile(own, t, speler, 99, 1), UpdateResult::Written);
        QCOMPARE(statOf(own).st_uid, Anna);
        QCOMPARE(statOf(own).st_gid, Anna);
        QCOMPARE(statOf(own).st_mode & 07777, mode_t(0640));
        QCOMPARE(updateAs(Anna, own, 98), int(UpdateResult::Written));
        QVERIFY(readBytes(own).contains("\"Anna\",98,2\r\n"));

        // A class folder: both accounts in the group, the table group-writable.
        QVERIFY(QDir().mkpath(at(QStringLiteral("klas/Data"))));
        const QString shared = at(QStringLiteral("klas/Data/scores1.dat"));
        QVERIFY(writeBytes(shared, savedTable()));
        for (const QString& p : {at(QStringLiteral("klas")), at(QStringLiteral("klas/Data")), shared})
            QVERIFY(setOwner(p, Anna, Klas));
        QVERIFY(setMode(at(QStringLiteral("klas/Data")), 02775));
        QVERIFY(setMode(shared, 0664));
        QCOMPARE(updateAs(Bas, shared, 97, {Klas}), int(UpdateResult::Written));
        QCOMPARE(statOf(shared).st_gid, Klas);
        QCOMPARE(statOf(shared).st_mode & 0777, mode_t(0664));
        QCOMPARE(updateAs(Anna, shared, 96, {Klas}), int(UpdateResult::Written));
        const QByteArray bytes = readBytes(shared);
        QVERIFY2(bytes.contains("\"Anna\",97,2\r\n") && bytes.contains("\"Anna\",96,2\r\n"), bytes.constData());
    }

    // A table made new belongs with its folder, not with whoever played first: root's first game
    // in a child's copy leaves a table (and a Data folder) of the child's; in a class folder the
    // table is the class group's and writable by it, whatever the first child's umask. Elsewhere
    // the umask decides. In every case the next player of that folder is written.
    void newTableGetsWhatItsFolderGives_data()
    {
        QTest::addColumn<uid_t>("folderOwner");
        QTest::addColumn<gid_t>("folderGroup");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("dataMade"); // the folder is the copy, its Data made by the update
        QTest::addColumn<uid_t>("first");
        QTest::addColumn<int>("umask");
        QTest::addColumn<uid_t>("owner");
        QTest::addColumn<gid_t>("group");
        QTest::addColumn<int>("mode");
        QTest::addColumn<uid_t>("next");
        const QList<gid_t> klas{Klas};
        QTest::newRow("root in a child's Data")
            << Anna << gid_t(Anna) << 0755 << false << uid_t(0) << 022 << Anna << gid_t(Anna) << 0644 << Anna;
        QTest::newRow("root in a child's copy without Data")
            << Anna << gid_t(Anna) << 0755 << true << uid_t(0) << 022 << Anna << gid_t(Anna) << 0644 << Anna;
        QTest::newRow("class folder, umask 022")
            << uid_t(0) << Klas << 02775 << false << Anna << 022 << Anna << Klas << 0664 << Bas;
        QTest::newRow("class folder, umask 077")
            << uid_t(0) << Klas << 02775 << false << Anna << 077 << Anna << Klas << 0660 << Bas;
        QTest::newRow("class folder without setgid")
            << uid_t(0) << Klas << 0775 << false << Anna << 077 << Anna << Klas << 0660 << Bas;
        QTest::newRow("class copy without Data")
            << uid_t(0) << Klas << 02775 << true << Anna << 077 << Anna << Klas << 0660 << Bas;
        QTest::newRow("the player's own folder, umask 077")
            << Anna << gid_t(Anna) << 0700 << false << Anna << 077 << Anna << gid_t(Anna) << 0600 << Anna;
    }
    void newTableGetsWhatItsFolderGives()
    {
        if (!isRoot())
            QSKIP("needs root to play two accounts (make test runs as root in CI)");
        QFETCH(uid_t, folderOwner);
        QFETCH(gid_t, folderGroup);
        QFETCH(int, folderMode);
        QFETCH(bool, dataMade);
        QFETCH(uid_t, first);
        QFETCH(int, umask);
        QFETCH(uid_t, owner);
        QFETCH(gid_t, group);
        QFETCH(int, mode);
        QFETCH(uid_t, next);
        const QString folder = at(dataMade ? QStringLiteral("kopie") : QStringLiteral("kopie/Data"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(setOwner(folder, folderOwner, folderGroup));
        QVERIFY(setMode(folder, mode_t(folderMode)));
        const QString data = at(QStringLiteral("kopie/Data"));
        const QString table = data + QStringLiteral("/scores1.dat");
        const QList<gid_t> groups{Klas};

        QCOMPARE(updateWithUmask(first, groups, mode_t(umask), table, 50), int(UpdateResult::Written));
        QCOMPARE(statOf(table).st_uid, owner);
        QCOMPARE(statOf(table).st_gid, group);
        QCOMPARE(statOf(table).st_mode & 07777, mode_t(mode));
        if (dataMade) {
            QCOMPARE(statOf(data).st_uid, owner);
            QCOMPARE(statOf(data).st_gid, group);
        }
        QCOMPARE(updateWithUmask(next, groups, 022, table, 60), int(UpdateResult::Written));
        const QByteArray bytes = readBytes(table);
        QVERIFY2(bytes.startsWith("\"Anna\",60,2\r\n\"Anna\",50,2\r\n"), bytes.constData());
        // Still the folder's group's, with the same mode, whoever replaced it.
        QCOMPARE(statOf(table).st_gid, group);
        QCOMPARE(statOf(table).st_mode & 07777, mode_t(mode));
    }

    // A folder with the sticky bit (as /tmp, or a family's shared folder) lets only a file's owner
    // replace it, even where the file lets everyone write. Another account's update is still saved,
    // written in place under the lock; the table stays its owner's, and nothing is left beside it.
    void stickyFolderTableOfAnotherAccount()
    {
        if (!isRoot())
            QSKIP("needs root to play two accounts (make test runs as root in CI)");
        const QString data = at(QStringLiteral("Data"));
        QVERIFY(QDir().mkpath(data));
        QVERIFY(setMode(data, 01777));
        const QString table = data + QStringLiteral("/scores1.dat");
        QVERIFY(writeBytes(table, savedTable()));
        QVERIFY(setOwner(table, Bas, Bas));
        QVERIFY(setMode(table, 0666));

        QCOMPARE(updateAs(Anna, table, 75), int(UpdateResult::Written));
        QByteArray bytes = readBytes(table);
        QVERIFY2(bytes.contains("\"Anna\",75,2\r\n\"Speler 4\",70,4\r\n"), bytes.constData());
        QCOMPARE(bytes.count("\r\n"), 10);
        QCOMPARE(statOf(table).st_uid, Bas);
        QCOMPARE(statOf(table).st_mode & 07777, mode_t(0666));
        QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("scores1.dat")});
        // The owner still replaces it as usual, and keeps the other's entry.
        QCOMPARE(inChild(
                     [&] {
                         TopTable t;
                         return int(kk::updateTopTenFile(table, t, QStringLiteral("Bas"), 74, 1));
                     },
                     Bas),
                 int(UpdateResult::Written));
        bytes = readBytes(table);
        QVERIFY2(bytes.contains("\"Anna\",75,2\r\n\"Bas\",74,1\r\n"), bytes.constData());
    }

    // The update written in place (another account's table in a folder with the sticky bit) fails
    // halfway: the disk or a quota lets the table be overwritten but not grow (the new table is
    // longer), or the disk fails in the middle of the write. The table stays exactly as it was, the
    // update says not written and nothing is left beside it; with room again the next update writes.
    // The player's program runs with a preloaded library that makes the writes to the table fail.
    void inPlaceWriteThatFailsHalfway_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("may overwrite but not grow (a quota, a full disk)") << QStringLiteral("grow");
        QTest::newRow("an I/O error in the middle of the write") << QStringLiteral("once:100");
    }
    void inPlaceWriteThatFailsHalfway()
    {
        if (!isRoot())
            QSKIP("needs root to play two accounts (make test runs as root in CI)");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("setpriv (util-linux) is not installed");
        QFETCH(QString, fault);
        const QString data = at(QStringLiteral("Data"));
        QVERIFY(QDir().mkpath(data));
        QVERIFY(setMode(data, 01777));
        const QString table = data + QStringLiteral("/scores1.dat");
        QVERIFY(writeBytes(table, savedTable()));
        QVERIFY(setOwner(table, Bas, Bas));
        QVERIFY(setMode(table, 0666));
        // The program and the library where the player may reach them, whichever folder the build is in.
        const QString hammer = at(QStringLiteral("hamer"));
        const QString library = at(QStringLiteral("schrijffout.so"));
        QVERIFY(QFile::copy(QStringLiteral(KK_SCORES_HAMMER), hammer));
        QVERIFY(QFile::copy(QStringLiteral(KK_WRITE_FAULT), library));
        for (const QString& p : {hammer, library})
            QVERIFY(setMode(p, 0755));

        QProcess player;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The library comes before the sanitizer's runtime in the sanitizer build.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
        player.setProcessEnvironment(env);
        player.start(setpriv,
                     {QStringLiteral("--reuid=%1").arg(Anna), QStringLiteral("--regid=%1").arg(Anna),
                      QStringLiteral("--clear-groups"), QStringLiteral("env"), QStringLiteral("LD_PRELOAD=") + library,
                      QStringLiteral("KK_FAULT_FILE=") + table, QStringLiteral("KK_FAULT=") + fault, hammer, table,
                      QStringLiteral("74"), QStringLiteral("1")});
        QVERIFY(player.waitForFinished(120000));
        const QByteArray log = player.readAllStandardError();
        QVERIFY2(player.exitStatus() == QProcess::NormalExit && player.exitCode() == 0, log.constData());
        QCOMPARE(player.readAllStandardOutput(), QByteArray("notwritten 75\n"));
        QVERIFY2(log.contains("not updated"), log.constData());
        QCOMPARE(readBytes(table), savedTable());
        QCOMPARE(statOf(table).st_uid, Bas);
        QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("scores1.dat")});

        QCOMPARE(updateAs(Anna, table, 75), int(UpdateResult::Written));
        const QByteArray bytes = readBytes(table);
        QVERIFY2(bytes.startsWith(savedTable().left(savedTable().indexOf("\"Speler 4\""))) &&
                     bytes.contains("\"Anna\",75,2\r\n\"Speler 4\",70,4\r\n") && bytes.count("\r\n") == 10,
                 bytes.constData());
    }

    // After the new table is renamed into place, its folder is flushed to the disk too, or a power
    // cut could bring the old table back. Seen from the system calls of a real update.
    void folderIsSyncedAfterTheRename()
    {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            QSKIP("strace is not installed (tools/install-deps installs it)");
        QVERIFY(QDir().mkpath(at(QStringLiteral("Data"))));
        const QString table = at(QStringLiteral("Data/scores1.dat"));
        QVERIFY(writeBytes(table, savedTable()));
        const QString log = at(QStringLiteral("calls.txt"));
        QProcess p;
        // LeakSanitizer (in the sanitizer build) stops the program with ptrace at its end, which a
        // traced program may not do; leaks are looked for in every other test.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        p.setProcessEnvironment(env);
        p.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), log, QStringLiteral("-e"),
                         QStringLiteral("trace=openat,rename,renameat,renameat2,fsync,fdatasync"),
                         QStringLiteral(KK_SCORES_HAMMER), table, QStringLiteral("70"), QStringLiteral("1")});
        QVERIFY(p.waitForFinished(120000));
        if (p.exitCode() != 0 && readBytes(log).isEmpty())
            QSKIP("strace cannot trace here (no ptrace)");
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(readBytes(table).contains(",71,1\r\n"));

        const QList<QByteArray> calls = readBytes(log).split('\n');
        const QByteArray folder = QFile::encodeName(at(QStringLiteral("Data")));
        qsizetype renamed = -1;
        for (qsizetype i = 0; i < calls.size(); ++i) {
            if (calls[i].contains("rename") && calls[i].contains("\"" + QFile::encodeName(table) + "\"") &&
                calls[i].endsWith("= 0"))
                renamed = i;
        }
        QVERIFY2(renamed >= 0, "no rename onto the table");
        // The folder opened after the rename, and that descriptor synced.
        static const QRegularExpression open(
            QStringLiteral("openat\\(AT_FDCWD, \"([^\"]*)\", [^)]*O_DIRECTORY[^)]*\\) = (\\d+)"));
        bool synced = false;
        for (qsizetype i = renamed + 1; i < calls.size() && !synced; ++i) {
            const QRegularExpressionMatch m = open.match(QString::fromLocal8Bit(calls[i]));
            if (!m.hasMatch() || QFile::encodeName(m.captured(1)) != folder)
                continue;
            const QByteArray call = "fsync(" + m.captured(2).toLatin1() + ")";
            for (qsizetype j = i + 1; j < calls.size() && !synced; ++j)
                synced = calls[j].contains(call) && calls[j].endsWith("= 0");
        }
        QVERIFY2(synced, "the folder was not synced after the rename");
    }
};

QTEST_GUILESS_MAIN(TstSharedScores)
#include "tst_sharedscores.moc"
