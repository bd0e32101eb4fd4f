// The real program in a copy of its folder, on a real X server. With a named pipe in place of the
// joker it is not waited on: the picture cannot be read, so the program shows its error box naming
// the file, as for a missing picture, and from that box's event loop a SIGTERM ends it at once.
// With no thread of its own allowed to start, it still shows its screens, pictures and all.
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>

namespace {
const QString program = QStringLiteral(KK_PROGRAM);

// Copies a folder of the built application folder into `to`.
bool copyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    if (!QDir().mkpath(to))
        return false;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QDir(from).relativeFilePath(path).prepend(u'/');
        if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(path, target))
            return false;
    }
    return true;
}

// Waits until `done` holds, at most `ms` (an upper bound for a program that hangs), and tells
// whether it held.
template <class Done> bool waitFor(Done done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(200);
    }
    return true;
}

// Whether a window of exactly this name is on the X server.
bool windowNamed(const QString& name)
{
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!tree.waitForFinished(20000))
        return false;
    return QString::fromLocal8Bit(tree.readAllStandardOutput()).contains(u'"' + name + u'"');
}
} // namespace

// A copy of the built application folder, since the program reads its pictures beside itself, and
// the program started there.
class Copy {
public:
    Copy() = default;
    ~Copy()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(10000);
        }
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    // The program (by default the one that is released) as "kaartenklim", beside the audio module.
    bool make(const QString& programFile = program)
    {
        const QString built = QFileInfo(program).absolutePath();
        const QList<std::pair<QString, QString>> files{
            {programFile, QStringLiteral("kaartenklim")},
            {built + QStringLiteral("/kaartenklim-audio.so"), QStringLiteral("kaartenklim-audio.so")}};
        for (const auto& [from, name] : files) {
            if (!QFile::copy(from, m_app.filePath(name)) ||
                !QFile::setPermissions(m_app.filePath(name), QFile::permissions(from)))
                return false;
        }
        for (const QString& folder : {QStringLiteral("Beeld"), QStringLiteral("Geluid"), QStringLiteral("Data")})
            if (!copyFolder(built + u'/' + folder, m_app.filePath(folder)))
                return false;
        return m_app.isValid();
    }
    QString file(const QString& relative) const { return m_app.filePath(relative); }

    QProcess& start(const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        env.insert(extra);
        m_proc.setProcessEnvironment(env);
        m_proc.setWorkingDirectory(m_app.path());
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        m_proc.start(m_app.filePath(QStringLiteral("kaartenklim")), {});
        return m_proc;
    }

    // Ends the program by SIGTERM and tells whether it ended by it.
    bool endsOnSigterm()
    {
        if (::kill(pid_t(m_proc.processId()), SIGTERM) != 0 || !m_proc.waitForFinished(20000))
            return false;
        return m_proc.exitStatus() == QProcess::CrashExit && m_proc.exitCode() == SIGTERM;
    }

private:
    QTemporaryDir m_app;
    QProcess m_proc;
};

class TstPipePicture : public QObject {
    Q_OBJECT
private slots:
    void jokerThatIsAPipeEndsWithTheErrorBox()
    {
        Copy copy;
        QVERIFY(copy.make());
        const QString joker = copy.file(QStringLiteral("Beeld/joker.gif"));
        QVERIFY(QFile::remove(joker));
        QCOMPARE(::mkfifo(QFile::encodeName(joker).constData(), 0644), 0);

        QProcess& proc = copy.start();
        QVERIFY2(proc.waitForStarted(30000), qPrintable(proc.errorString()));
        // Generous, for a busy machine: the box comes within seconds, once the splash has stood.
        QVERIFY2(
            waitFor([&] { return windowNamed(QStringLiteral("KAARTENKLIM")) || proc.state() == QProcess::NotRunning; },
                    120000),
            "no error box came");
        QVERIFY2(proc.state() == QProcess::Running, proc.readAll().constData());
        QVERIFY2(copy.endsOnSigterm(), proc.readAll().constData());
    }

    // No thread can be started (the program built for the tests to refuse every thread of its
    // own, and of its audio module): the variant choice still comes up with its joker (a picture
    // that could not be read would have ended the program with the box instead), the log says what
    // went without, and the program ends on SIGTERM as ever, not by an abort.
    void withoutThreadsTheScreensStillCome()
    {
        Copy copy;
        QVERIFY(copy.make(QStringLiteral(KK_PROGRAM_NOTHREADS)));
        QProcess& proc = copy.start();
        QVERIFY2(proc.waitForStarted(30000), qPrintable(proc.errorString()));
        QByteArray said;
        QVERIFY2(
            waitFor(
                [&] { return (said += proc.readAll()).contains("no music") || proc.state() == QProcess::NotRunning; },
                120000),
            said.constData());
        QVERIFY2(
            waitFor(
                [&] { return windowNamed(QStringLiteral("  KAARTENKLIM")) || proc.state() == QProcess::NotRunning; },
                120000),
            "the variant choice did not come");
        QVERIFY2(proc.state() == QProcess::Running, said.constData());
        QVERIFY2(!windowNamed(QStringLiteral("KAARTENKLIM")), "the error box is up");
        said += proc.readAll();
        QVERIFY2(said.contains("pictures are made when they are shown"), said.constData());
        QVERIFY2(copy.endsOnSigterm(), said.constData());
    }
};

QTEST_GUILESS_MAIN(TstPipePicture)
#include "tst_pipepicture.moc"
