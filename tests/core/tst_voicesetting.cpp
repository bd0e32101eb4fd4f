// The file that remembers the switch "Voorlezen", on real files: where it lies (XDG_CONFIG_HOME
// only when absolute, nothing at all without a home folder), that it reads as QSettings reads it,
// that anything but a small plain file is neither waited on nor replaced, and that root playing
// with a child's environment neither reads nor writes through the child's links. The cases with
// two accounts need root, which then plays the child in a child process; without root they are
// skipped.
#include "core/voicesetting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "../support/namedpipe.h"
#include "accounts.h"

#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace kktest;

namespace {

constexpr uid_t Anna = 1001; // the child

QByteArray enc(const QString& path)
{
    return QFile::encodeName(path);
}

std::optional<struct stat> statOf(const QString& path)
{
    struct stat st {};
    if (::lstat(enc(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

bool setOwner(const QString& path, uid_t uid)
{
    return ::lchown(enc(path).constData(), uid, gid_t(uid)) == 0;
}

bool setMode(const QString& path, mode_t mode)
{
    return ::chmod(enc(path).constData(), mode) == 0;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path, qint64 max = 4096)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(max) : QByteArray("(not readable)");
}

// Everything under a folder (the folder itself too) as it stands: each name's kind, inode, mode,
// owner, size, time of change, where a link points, and a plain file's bytes (the start of a large
// one). Two equal descriptions mean nothing there was touched.
QStringList describe(const QString& root)
{
    QStringList out;
    QStringList paths{root};
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    for (const QString& path : paths) {
        const std::optional<struct stat> st = statOf(path);
        if (!st) {
            out << path + QStringLiteral(" gone");
            continue;
        }
        QString line = QStringLiteral("%1 ino=%2 mode=%3 uid=%4 gid=%5 size=%6 ctime=%7.%8")
                           .arg(path)
                           .arg(st->st_ino)
                           .arg(st->st_mode, 0, 8)
                           .arg(st->st_uid)
                           .arg(st->st_gid)
                           .arg(st->st_size)
                           .arg(st->st_ctim.tv_sec)
                           .arg(st->st_ctim.tv_nsec);
        if (S_ISLNK(st->st_mode))
            line += QStringLiteral(" -> ") + QFile::symLinkTarget(path);
        else if (S_ISREG(st->st_mode))
            line += QStringLiteral(" bytes=") + QString::fromLatin1(readFile(path, 64).toHex());
        out << line;
    }
    return out;
}

// Entries under a folder, for "nothing was made here".
QStringList entriesUnder(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

// The lines the program logs (its category "kaartenklim") while one lives.
class LogLines {
public:
    LogLines()
    {
        s_current = this;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (s_current && context.category && qstrcmp(context.category, "kaartenklim") == 0)
                s_current->lines << text;
        });
    }
    ~LogLines()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    // The lines so far; forgets them.
    QStringList take() { return std::exchange(lines, {}); }

    QStringList lines;

private:
    static inline LogLines* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// HOME, XDG_CONFIG_HOME and the current folder for one case, put back as they were when it ends.
class Surroundings {
public:
    Surroundings() : m_cwd(QDir::currentPath())
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
            m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    }
    ~Surroundings()
    {
        for (const auto& [name, value] : m_saved)
            set(name, value);
        QDir::setCurrent(m_cwd);
    }
    Surroundings(const Surroundings&) = delete;
    Surroundings& operator=(const Surroundings&) = delete;

    static void set(const char* name, const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    static void set(const char* name, const QString& value) { set(name, std::optional(enc(value))); }

private:
    QString m_cwd;
    QList<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

} // namespace

class TstVoiceSetting : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Surroundings> m_env;
    QString at(const QString& relative) const { return m_dir->path() + u'/' + relative; }
    static bool isRoot() { return ::geteuid() == 0; }
    // A home of the player's own, the configuration folder in it, nothing else set.
    QString ownHome()
    {
        const QString home = at(QStringLiteral("home"));
        QDir().mkpath(home);
        Surroundings::set("HOME", home);
        Surroundings::set("XDG_CONFIG_HOME", std::nullopt);
        return home;
    }
    // The child's home, as root's environment names it after sudo -E: the child's own folders
    // .config and .config/kaartenklim (as many as asked for), and beside it a folder only root may
    // enter, holding a kaartenklim/kaartenklim.conf that says "on".
    QString childsHome(int levels = 2)
    {
        QString folder = at(QStringLiteral("anna"));
        const QString home = folder;
        const QStringList subs{QString(), QStringLiteral("/.config"), QStringLiteral("/kaartenklim")};
        for (const QString& sub : subs.mid(0, levels + 1)) {
            folder += sub;
            if (!QDir().mkpath(folder) || !setOwner(folder, Anna) || !setMode(folder, sub.isEmpty() ? 0755 : 0700))
                return {};
        }
        const QString root = at(QStringLiteral("root-only"));
        if (!QDir().mkpath(root + QStringLiteral("/kaartenklim")) || !setMode(root, 0700) ||
            !writeFile(root + QStringLiteral("/kaartenklim/kaartenklim.conf"), "[General]\nvoorlezen=true\n") ||
            !setMode(root + QStringLiteral("/kaartenklim/kaartenklim.conf"), 0600))
            return {};
        Surroundings::set("HOME", home);
        Surroundings::set("XDG_CONFIG_HOME", std::nullopt);
        return home;
    }
    // A link made by the account, so that the account owns it.
    static bool linkAs(uid_t uid, const QString& target, const QString& link)
    {
        return inChild([&] { return ::symlink(enc(target).constData(), enc(link).constData()) == 0 ? 0 : 1; }, uid) ==
               0;
    }

private slots:
    void init()
    {
        m_env = std::make_unique<Surroundings>();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Other accounts may pass through the test's folder.
        QVERIFY(setMode(m_dir->path(), 0755));
        QVERIFY(QDir::setCurrent(m_dir->path()));
    }
    void cleanup()
    {
        m_env.reset();
        m_dir.reset();
    }

    // A file of an earlier version (written by QSettings) reads the same; saved, read back; the file
    // is where the README says, and QSettings (what earlier versions read it with) reads it the same.
    void roundTrip_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void roundTrip()
    {
        QFETCH(bool, on);
        const QString config = at(QStringLiteral("config"));
        ownHome();
        Surroundings::set("XDG_CONFIG_HOME", config);
        const QString file = config + QStringLiteral("/kaartenklim/kaartenklim.conf");
        QCOMPARE(kk::voorlezen::settingFile(), file);
        LogLines log;
        QVERIFY(!kk::voorlezen::load());
        {
            // As every earlier version wrote it.
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue("voorlezen", on);
            settings.sync();
            QCOMPARE(settings.status(), QSettings::NoError);
        }
        QCOMPARE(kk::voorlezen::load(), on);
        QVERIFY(kk::voorlezen::save(!on));
        QCOMPARE(kk::voorlezen::load(), !on);
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("voorlezen").toBool(), !on);
        QCOMPARE(log.lines, QStringList());
        // Only the file itself is left: no unfinished new file beside it.
        QCOMPARE(QDir(config + QStringLiteral("/kaartenklim"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"kaartenklim.conf"});
    }

    // Files edited by hand read as QSettings reads them.
    void readsAsQSettingsDoes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("on") << QByteArray("[General]\nvoorlezen=true\n");
        QTest::newRow("off") << QByteArray("[General]\nvoorlezen=false\n");
        QTest::newRow("no section") << QByteArray("voorlezen=true\n");
        QTest::newRow("spaces and tabs around") << QByteArray("  [General]  \n\tvoorlezen = true \t\n");
        QTest::newRow("CR LF line ends") << QByteArray("[General]\r\nvoorlezen=true\r\n");
        QTest::newRow("CR line ends") << QByteArray("[General]\rvoorlezen=true\r");
        QTest::newRow("no line end at the end") << QByteArray("[General]\nvoorlezen=true");
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[General]\nvoorlezen=true\n");
        QTest::newRow("section in small letters") << QByteArray("[general]\nvoorlezen=true\n");
        QTest::newRow("in another section") << QByteArray("[Andere]\nvoorlezen=true\n");
        QTest::newRow("after another section") << QByteArray("[General]\nvoorlezen=true\n[Andere]\nx=1\n");
        QTest::newRow("key in capitals") << QByteArray("[General]\nVoorlezen=true\n");
        QTest::newRow("twice, the last off") << QByteArray("[General]\nvoorlezen=true\nvoorlezen=false\n");
        QTest::newRow("twice, the last on") << QByteArray("[General]\nvoorlezen=false\nvoorlezen=true\n");
        QTest::newRow("before and in General") << QByteArray("voorlezen=true\n[General]\nvoorlezen=false\n");
        QTest::newRow("comment ;") << QByteArray("[General]\n;voorlezen=true\n");
        QTest::newRow("comment #") << QByteArray("[General]\n#voorlezen=true\n");
        QTest::newRow("comment after the value") << QByteArray("[General]\nvoorlezen=false ; uit\n");
        QTest::newRow("quoted on") << QByteArray("[General]\nvoorlezen=\"true\"\n");
        QTest::newRow("quoted off") << QByteArray("[General]\nvoorlezen=\"false\"\n");
        QTest::newRow("quoted empty") << QByteArray("[General]\nvoorlezen=\"\"\n");
        QTest::newRow("1") << QByteArray("[General]\nvoorlezen=1\n");
        QTest::newRow("0") << QByteArray("[General]\nvoorlezen=0\n");
        QTest::newRow("empty value") << QByteArray("[General]\nvoorlezen=\n");
        QTest::newRow("FALSE") << QByteArray("[General]\nvoorlezen=FALSE\n");
        QTest::newRow("uit (any other word is on)") << QByteArray("[General]\nvoorlezen=uit\n");
        QTest::newRow("no equals sign") << QByteArray("[General]\nvoorlezen\n");
        QTest::newRow("empty file") << QByteArray("");
    }
    void readsAsQSettingsDoes()
    {
        QFETCH(QByteArray, text);
        ownHome();
        const QString file = kk::voorlezen::settingFile();
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(writeFile(file, text));
        const bool expected = QSettings(file, QSettings::IniFormat).value("voorlezen", false).toBool();
        QCOMPARE(kk::voorlezen::load(), expected);
    }

    // Anything but a plain file of a few KiB at the setting's name, or where the player's own link
    // there leads: a named pipe is not waited on (it would hold the start before any window), a 100
    // MB file is not read (it held the choice of the variant for seconds); each reads as off with
    // one log line, and a save refuses with one log line and leaves it as it was.
    void oddFileIsNeitherWaitedOnNorReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("throughALink");
        for (const bool link : {false, true}) {
            const char* how = link ? "a link to " : "";
            QTest::addRow("%sa named pipe", how) << "pipe" << link;
            QTest::addRow("%sa 100 MB (sparse) file", how) << "large" << link;
            QTest::addRow("%sa folder", how) << "folder" << link;
        }
        QTest::newRow("a device (a link to /dev/zero)") << "device" << false;
        QTest::newRow("a file of 4 KiB and one byte") << "just too large" << false;
    }
    void oddFileIsNeitherWaitedOnNorReplaced()
    {
        QFETCH(QString, kind);
        QFETCH(bool, throughALink);
        ownHome();
        const QString file = kk::voorlezen::settingFile();
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        const QString odd = throughALink ? at(QStringLiteral("elders")) : file;
        std::unique_ptr<NamedPipe> pipe;
        if (kind == QLatin1String("large") || kind == QLatin1String("just too large")) {
            QFile f(odd);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write("[General]\nvoorlezen=true\n") > 0);
            QVERIFY(f.resize(kind == QLatin1String("large") ? 100 * 1000 * 1000 : 4097));
        } else {
            QVERIFY(putOddFile(kind, odd, pipe));
        }
        if (throughALink)
            QVERIFY(QFile::link(odd, file));
        const QStringList before = describe(m_dir->path());

        LogLines log;
        const bool read = kk::voorlezen::load();
        if (pipe)
            QVERIFY(!pipe->waitedOn());
        QVERIFY(!read);
        const QStringList readLog = log.take();
        const bool saved = kk::voorlezen::save(true);
        if (pipe) {
            pipe->stop();
            QVERIFY(!pipe->waitedOn());
        }
        QCOMPARE(describe(m_dir->path()), before);
        QVERIFY(!saved);
        QCOMPARE(readLog.size(), 1);
        QCOMPARE(log.take().size(), 1);
    }

    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directories say: the setting goes to
    // ~/.config, never into the folder the game was started from.
    void relativeConfigHomeIsIgnored_data()
    {
        QTest::addColumn<QString>("configHome");
        QTest::newRow("conf") << "conf";
        QTest::newRow("./conf") << "./conf";
        QTest::newRow("conf/sub") << "conf/sub";
    }
    void relativeConfigHomeIsIgnored()
    {
        QFETCH(QString, configHome);
        const QString home = ownHome();
        const QString work = at(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(work));
        QVERIFY(QDir::setCurrent(work));
        Surroundings::set("XDG_CONFIG_HOME", configHome);
        const QString file = home + QStringLiteral("/.config/kaartenklim/kaartenklim.conf");
        QVERIFY(kk::voorlezen::save(true));
        QCOMPARE(entriesUnder(work), QStringList());
        QVERIFY(QFileInfo(file).isFile());
        QVERIFY(kk::voorlezen::load());
        QCOMPARE(kk::voorlezen::settingFile(), file);
    }

    // Without a home folder (cron, env -i) the switch is not remembered: nothing is written
    // anywhere, not in an XDG_CONFIG_HOME, not under the current folder, and never a /.config at the
    // root of the file system; one log line at the start says so, saving says nothing more.
    void withoutAHomeNothingIsWritten_data()
    {
        QTest::addColumn<bool>("homeSet");
        QTest::addColumn<QString>("home");
        QTest::addColumn<bool>("configHome");
        QTest::newRow("HOME unset") << false << QString() << false;
        QTest::newRow("HOME empty") << true << QString() << false;
        QTest::newRow("HOME relative") << true << "thuis" << false;
        QTest::newRow("HOME unset, XDG_CONFIG_HOME absolute") << false << QString() << true;
    }
    void withoutAHomeNothingIsWritten()
    {
        QFETCH(bool, homeSet);
        QFETCH(QString, home);
        QFETCH(bool, configHome);
        const QString config = at(QStringLiteral("config"));
        QVERIFY(QDir().mkpath(config));
        Surroundings::set("HOME", homeSet ? std::optional(enc(home)) : std::nullopt);
        Surroundings::set("XDG_CONFIG_HOME", configHome ? std::optional(enc(config)) : std::nullopt);
        const bool rootConfigWasThere = QFileInfo::exists(QStringLiteral("/.config/kaartenklim"));
        const QStringList before = entriesUnder(m_dir->path());

        LogLines log;
        const bool read = kk::voorlezen::load();
        const QStringList readLog = log.take();
        const bool saved = kk::voorlezen::save(true);
        const bool readAgain = kk::voorlezen::load();
        const bool madeAtTheRoot = !rootConfigWasThere && QFileInfo::exists(QStringLiteral("/.config/kaartenklim"));
        if (madeAtTheRoot) {
            // Taken away again, so that a failing run leaves nothing behind.
            QFile::remove(QStringLiteral("/.config/kaartenklim/kaartenklim.conf"));
            QDir().rmdir(QStringLiteral("/.config/kaartenklim"));
            QDir().rmdir(QStringLiteral("/.config"));
        }
        QVERIFY(!madeAtTheRoot);
        QCOMPARE(entriesUnder(m_dir->path()), before);
        QVERIFY(!read && !saved && !readAgain);
        QCOMPARE(readLog.size(), 1);
        QCOMPARE(log.take().size(), 1); // the second load's line: the save adds none
        QCOMPARE(kk::voorlezen::settingFile(), QString());
    }

    // Root with a child's environment (sudo -E, su -m): HOME names the child's home. A link of the
    // child's there (at the file, at the kaartenklim folder, at .config), or another account's link
    // in a folder everyone may write, is not followed: root's own file it leads to is neither read
    // nor replaced, nothing is made where it leads, one log line each for the load and the save;
    // the game plays on.
    void othersLinkIsNotFollowed_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("sharedConfig");
        QTest::newRow("at kaartenklim.conf") << "anna/.config/kaartenklim/kaartenklim.conf"
                                             << "root-only/kaartenklim/kaartenklim.conf" << false;
        QTest::newRow("at the kaartenklim folder") << "anna/.config/kaartenklim"
                                                   << "root-only/kaartenklim" << false;
        QTest::newRow("at the kaartenklim folder, to a folder not there yet") << "anna/.config/kaartenklim"
                                                                              << "root-only/nieuw" << false;
        QTest::newRow("at .config") << "anna/.config"
                                    << "root-only" << false;
        QTest::newRow("in a configuration folder everyone may write (1777, root's)") << "gedeeld/kaartenklim"
                                                                                     << "root-only/kaartenklim" << true;
    }
    void othersLinkIsNotFollowed()
    {
        if (!isRoot())
            QSKIP("needs root to play two accounts (make test runs as root in CI)");
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(bool, sharedConfig);
        QVERIFY(!childsHome().isEmpty());
        if (sharedConfig) {
            QVERIFY(QDir().mkpath(at(QStringLiteral("gedeeld"))));
            QVERIFY(setMode(at(QStringLiteral("gedeeld")), 01777));
            Surroundings::set("XDG_CONFIG_HOME", at(QStringLiteral("gedeeld")));
        }
        QDir(at(link)).removeRecursively();
        QFile::remove(at(link));
        QVERIFY(linkAs(Anna, at(target), at(link)));
        const QStringList rootOnly = describe(at(QStringLiteral("root-only")));
        const std::optional<struct stat> linkBefore = statOf(at(link));

        LogLines log;
        const bool read = kk::voorlezen::load();
        const QStringList readLog = log.take();
        const bool saved = kk::voorlezen::save(false);
        QCOMPARE(describe(at(QStringLiteral("root-only"))), rootOnly);
        const std::optional<struct stat> linkAfter = statOf(at(link));
        QVERIFY(linkAfter && S_ISLNK(linkAfter->st_mode));
        QCOMPARE(linkAfter->st_ino, linkBefore->st_ino);
        QCOMPARE(QFile::symLinkTarget(at(link)), at(target));
        QVERIFY(!read);
        QVERIFY(!saved);
        QCOMPARE(readLog.size(), 1);
        QCOMPARE(log.take().size(), 1);
    }

    // Root plays first with a child's environment: what the game makes in the child's home (.config,
    // kaartenklim, the file) is the child's, and a file of the child's that root replaces stays the
    // child's with its mode; the child then reads it and saves over it.
    void madeInAChildsHomeIsTheChilds_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("withFile");
        QTest::newRow("an empty home") << 0 << false;
        QTest::newRow("with .config") << 1 << false;
        QTest::newRow("with .config/kaartenklim") << 2 << false;
        QTest::newRow("with the child's own file (0600)") << 2 << true;
    }
    void madeInAChildsHomeIsTheChilds()
    {
        if (!isRoot())
            QSKIP("needs root to play two accounts (make test runs as root in CI)");
        QFETCH(int, levels);
        QFETCH(bool, withFile);
        const QString home = childsHome(levels);
        QVERIFY(!home.isEmpty());
        const QString file = home + QStringLiteral("/.config/kaartenklim/kaartenklim.conf");
        if (withFile) {
            QVERIFY(writeFile(file, "[General]\nvoorlezen=false\n"));
            QVERIFY(setOwner(file, Anna));
            QVERIFY(setMode(file, 0600));
        }
        QCOMPARE(kk::voorlezen::settingFile(), file);
        QVERIFY(kk::voorlezen::save(true));
        for (const QString& path :
             {home + QStringLiteral("/.config"), home + QStringLiteral("/.config/kaartenklim"), file}) {
            const std::optional<struct stat> st = statOf(path);
            QVERIFY2(st, qPrintable(path));
            QCOMPARE(st->st_uid, Anna);
            QCOMPARE(st->st_gid, gid_t(Anna));
        }
        if (withFile)
            QCOMPARE(statOf(file)->st_mode & 07777, mode_t(0600));
        QCOMPARE(inChild([] { return kk::voorlezen::load() ? (kk::voorlezen::save(false) ? 0 : 2) : 1; }, Anna), 0);
        QVERIFY(!kk::voorlezen::load());
    }

    // The player's own links in the player's own folders are followed (settings kept elsewhere, a
    // folder of dotfiles): the setting is written where the link leads, and the link stays. For
    // root in root's home, and for the child in the child's home.
    void ownLinksAreFollowed_data()
    {
        QTest::addColumn<bool>("asChild");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("text"); // what the link says; "~" stands for the home
        QTest::addColumn<QString>("real"); // where the setting is then written
        for (const bool child : {false, true}) {
            const char* who = child ? "the child's" : "root's";
            QTest::addRow("%s link at kaartenklim.conf", who) << child << ".config/kaartenklim/kaartenklim.conf"
                                                              << "../../dotfiles/kk.conf"
                                                              << "dotfiles/kk.conf";
            QTest::addRow("%s link at the kaartenklim folder", who) << child << ".config/kaartenklim"
                                                                    << "~/dotfiles"
                                                                    << "dotfiles/kaartenklim.conf";
            QTest::addRow("%s link at .config, through a folder and back", who) << child << ".config"
                                                                                << "dotfiles/../echt"
                                                                                << "echt/kaartenklim/kaartenklim.conf";
        }
    }
    void ownLinksAreFollowed()
    {
        QFETCH(bool, asChild);
        QFETCH(QString, link);
        QFETCH(QString, text);
        QFETCH(QString, real);
        if (asChild && !isRoot())
            QSKIP("needs root to play two accounts (make test runs as root in CI)");
        const uid_t player = asChild ? Anna : ::geteuid();
        const QString home = ownHome();
        for (const QString& folder : {QStringLiteral("/.config/kaartenklim"), QStringLiteral("/dotfiles"),
                                      QStringLiteral("/echt/kaartenklim")}) {
            QVERIFY(QDir().mkpath(home + folder));
        }
        QDir(home + u'/' + link).removeRecursively();
        QVERIFY(QFile::link(text.replace(u'~', home), home + u'/' + link));
        QVERIFY(setOwner(home, player));
        QDirIterator all(home, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
        while (all.hasNext())
            QVERIFY(setOwner(all.next(), player));

        const auto play = [] { return kk::voorlezen::save(true) ? (kk::voorlezen::load() ? 0 : 2) : 1; };
        QCOMPARE(asChild ? inChild(play, Anna) : play(), 0);
        QVERIFY(QFileInfo(home + u'/' + link).isSymLink());
        QCOMPARE(readFile(home + u'/' + real), QByteArray("[General]\nvoorlezen=true\n"));
        QCOMPARE(statOf(home + u'/' + real)->st_uid, player);
    }
};

QTEST_GUILESS_MAIN(TstVoiceSetting)
#include "tst_voicesetting.moc"
