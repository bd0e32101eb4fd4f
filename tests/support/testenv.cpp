/*
 * Stands in for the program's surroundings during a test: message and input boxes are answered
 * from a queue, the end of the program becomes an exception, and files live in temporary folders.
 * One helper builds the dialogs, end, link and folder hooks from a TestEnv, and both its seams and
 * the platform it fills for a flow come from there. Those hooks point back into the TestEnv, so it
 * must outlive whatever uses them. The remaining functions copy folder trees and find or make
 * screens by design name.
 */
#include "support/testenv.h"

#include "app/flow.h"
#include "core/folders.h"
#include "screens/eindescreen.h"
#include "screens/gamescreen.h"
#include "screens/gebruikscreen.h"
#include "screens/helpscreen.h"
#include "screens/introscreen.h"
#include "screens/kiezenscreen.h"
#include "screens/scoresscreen.h"
#include "sound/audio.h"
#include "sound/muziek.h"
#include "toolkit/screen.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace kktest {

int ScriptedDialogs::messageBox(const QString& prompt, int style, const QString& title, const QString& description)
{
    if (instead)
        return instead->messageBox(prompt, style, title, description);
    // The call is recorded and shown to onCall before the queue is read, so onCall can still
    // append the answer to this very box.
    const DialogCall call{DialogCall::Message, prompt, title, style, description};
    calls.append(call);
    if (onCall)
        onCall(call);
    // An answer of the wrong type is not consumed: it stays at the head, and message boxes keep
    // getting the default until an input box takes it.
    if (!answers.isEmpty() && answers.first().typeId() == QMetaType::Int)
        return answers.takeFirst().toInt();
    // Only the low four bits of the style are compared, so flags above them do not matter: 0x24 is
    // compared as 0x04.
    return (style & 0x0F) == tk::vbYesNo ? tk::vbNo : tk::vbOK;
}

QString ScriptedDialogs::inputBox(const QString& prompt, const QString& title, const QString& description)
{
    if (instead)
        return instead->inputBox(prompt, title, description);
    const DialogCall call{DialogCall::Input, prompt, title, 0, description};
    calls.append(call);
    if (onCall)
        onCall(call);
    if (!answers.isEmpty() && answers.first().typeId() == QMetaType::QString)
        return answers.takeFirst().toString();
    return QString();
}

void ScriptedDialogs::openMessageBox(const QString& prompt, int style, const QString& title, const QString& description,
                                     std::function<void(int answer)> done)
{
    if (instead)
        return instead->openMessageBox(prompt, style, title, description, std::move(done));
    // The qualified name calls the base class's version; an unqualified call would come straight
    // back here without end.
    tk::Dialogs::openMessageBox(prompt, style, title, description, std::move(done));
}

QList<DialogCall> ScriptedDialogs::messages() const
{
    QList<DialogCall> out;
    for (const DialogCall& c : calls)
        if (c.kind == DialogCall::Message)
            out.append(c);
    return out;
}

QList<DialogCall> ScriptedDialogs::inputs() const
{
    QList<DialogCall> out;
    for (const DialogCall& c : calls)
        if (c.kind == DialogCall::Input)
            out.append(c);
    return out;
}

namespace {
tk::Seams::Parts platformParts(TestEnv& env)
{
    return {.dialogs = &env.dialogs,
            .end =
                [&env](int code) {
                    // Recorded first, because the throw leaves at once. Throwing also keeps the
                    // caller from running on past the point where the program would have ended.
                    env.endCodes.append(code);
                    throw tk::ProgramEnded(code);
                },
            .urlOpener =
                [&env](const QUrl& url) { return env.urlOpener ? env.urlOpener(url) : QDesktopServices::openUrl(url); },
            .appFolder = env.appPath()};
}
} // namespace

bool copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // One failure makes the result false but does not stop the copying. QFile::copy does not
    // overwrite, so a file already at the destination counts as a failure.
    bool ok = true;
    while (it.hasNext()) {
        it.next();
        const QString rel = QDir(from).relativeFilePath(it.filePath());
        const QString dst = to + u'/' + rel;
        if (it.fileInfo().isDir())
            ok &= QDir().mkpath(dst);
        else
            ok &= QFile::copy(it.filePath(), dst);
    }
    return ok;
}

// The seams are built from this half-made object, which works because the folder, dialogs,
// endCodes and urlOpener are declared before them.
TestEnv::TestEnv(bool copyData) : seams(platformParts(*this))
{
    Q_ASSERT(m_dir.isValid() && m_config.isValid());
    // The switches a test sets are never the user's own.
    m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    // An unset variable and an empty one both read as empty here, so the flag above is what lets
    // the destructor tell them apart.
    m_savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    if (copyData) {
        for (const char* sub : {"Beeld", "Geluid", "Data"})
            copyTree(QStringLiteral(KK_DATA_DIR "/") + QLatin1String(sub), m_dir.path() + u'/' + QLatin1String(sub));
    }
    // Test programs are not beside the program: the sound layer comes from the build folder.
    kk::setAudioModulePath(QStringLiteral(KK_AUDIO_MODULE));
}

kk::Platform TestEnv::platform(kk::Platform with)
{
    const tk::Seams::Parts parts = platformParts(*this);
    // Only these four fields are replaced; anything else the test put in the platform is kept.
    with.dialogs = parts.dialogs;
    with.end = parts.end;
    with.urlOpener = parts.urlOpener;
    with.appFolder = parts.appFolder;
    return with;
}

TestEnv::~TestEnv()
{
    // The screens go first, while the dialogs and the temporary folders still exist: members are
    // destroyed only after this body.
    tk::Screens::reset();
    if (m_hadConfig)
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QList<tk::Screen*> screensNamed(const QString& name)
{
    QList<tk::Screen*> out;
    for (tk::Screen* s : tk::Screens::alive())
        if (s->objectName() == name)
            out.append(s);
    return out;
}

tk::Screen* makeScreen(kk::Flow& flow, const QString& name)
{
    if (name == QStringLiteral("frmIntro"))
        return flow.intro();
    if (name == QStringLiteral("frmKiezen"))
        return flow.kiezen();
    if (name == QStringLiteral("frmKaartenklim"))
        return flow.game(1);
    if (name == QStringLiteral("frmKaartenklim2"))
        return flow.game(2);
    if (name == QStringLiteral("frmGebruik"))
        return flow.info();
    if (name == QStringLiteral("frmHelp"))
        return new kk::HelpScreen(flow.seams());
    if (name == QStringLiteral("frmScores1"))
        return flow.scores(1);
    if (name == QStringLiteral("frmScores2"))
        return flow.scores(2);
    if (name == QStringLiteral("frmEinde"))
        return flow.einde();
    if (name == QStringLiteral("frmMuziek"))
        return &flow.muziek();
    // An unknown name aborts the test program, so a misspelt one cannot pass for a missing screen.
    qFatal("makeScreen: no screen %s", qPrintable(name));
}

QString TestEnv::file(const QString& relative) const
{
    return m_dir.path() + u'/' + relative;
}

void TestEnv::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString path = file(relative);
    // Opening a file for writing does not create its folders: for "Data/x/y.txt", Data/x has to be
    // made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

void TestEnv::removeFile(const QString& relative) const
{
    QFile::remove(file(relative));
}

} // namespace kktest
