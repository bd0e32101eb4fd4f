#pragma once
// What every screen test needs: boxes answered from a script, the end of the program recorded
// instead of carried out, and an application folder of its own, handed to the flow it makes
// (platform()) or to what the test makes itself (seams).
#include "app/platform.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>

namespace kk {
class Flow;
}

namespace kktest {

struct DialogCall {
    enum Kind { Message, Input } kind;
    QString prompt;
    QString title;
    int style = 0;
    QString description; // what a screen reader reads with the box besides its text
};

class ScriptedDialogs : public tk::Dialogs {
public:
    // Answers are taken in order: an int for a message box, a QString for an input box. When the
    // queue is empty a message box answers OK (or No for Yes/No boxes) and an input box Cancel.
    QList<QVariant> answers;
    QList<DialogCall> calls;
    // Runs while a box is "open", so that a test can look at the screens at that moment.
    std::function<void(const DialogCall&)> onCall;
    // When set, the boxes go there instead (the real ones, for a test that looks at them), unrecorded.
    tk::Dialogs* instead = nullptr;

    int messageBox(const QString& prompt, int style, const QString& title, const QString& description) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& description) override;
    // Recorded and answered inside the call as a message box, unless the boxes go elsewhere.
    void openMessageBox(const QString& prompt, int style, const QString& title, const QString& description,
                        std::function<void(int answer)> done) override;

    QList<DialogCall> messages() const;
    QList<DialogCall> inputs() const;
};

// The scripted boxes, the recorded end and a temporary application folder (set for the test's
// run; put back, and every screen forgotten, when it goes).
class TestEnv {
    // First, so that the seams below can be handed the folder.
    QTemporaryDir m_dir;
    QTemporaryDir m_config;

public:
    // With copyData, the real runtime folders (Beeld, Geluid, Data) are copied into the folder.
    explicit TestEnv(bool copyData = true);
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    QString appPath() const { return m_dir.path(); }
    // The user's configuration folder while the test runs (XDG_CONFIG_HOME), apart from the
    // application folder.
    QString configPath() const { return m_config.path(); }
    QString file(const QString& relative) const;
    // Writes bytes to a file under the application folder, creating folders.
    void writeFile(const QString& relative, const QByteArray& bytes) const;
    void removeFile(const QString& relative) const;

    ScriptedDialogs dialogs;
    QList<int> endCodes;
    // Where links go while the test runs: when empty, to the desktop, as in the program.
    tk::UrlOpener urlOpener;
    // The boxes, the end, the opener above and the folder, for what a test makes or calls itself.
    tk::Seams seams;
    // The same for a flow, with whatever else the test hands in.
    kk::Platform platform(kk::Platform with = {});

private:
    QByteArray m_savedConfig;
    bool m_hadConfig = false;
};

// The live screens with that design name (frmKaartenklim, frmHelp, ...), in creation order: what a
// test looks at to see which screens are there.
QList<tk::Screen*> screensNamed(const QString& name);
// The first of them, as class T, or nullptr.
template <class T = tk::Screen> T* screenNamed(const QString& name)
{
    return qobject_cast<T*>(screensNamed(name).value(0));
}
// A screen of that design name as the program makes it, not loaded: by the flow, or for a help
// screen, on its own.
tk::Screen* makeScreen(kk::Flow& flow, const QString& name);

// Copies a folder tree.
bool copyTree(const QString& from, const QString& to);

} // namespace kktest
