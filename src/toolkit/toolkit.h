#pragma once
// The screen toolkit (namespace tk), the ground floor under the screens: it includes nothing above
// it, and keeps only what Qt alone does not give the program.
// - Placement in twips (controls.h): the design's positions at 15 twips a logical pixel, and fonts
//   in points at 96 to the inch, so that a layout never follows the screen's reported resolution.
// - The picture worker (pictures.h): sharper variants found, decoded and scaled ahead on a thread
//   of their own, so that a screen's first frame never waits for a card's @4x picture.
// - The signal pipe (signals.h): SIGTERM, SIGINT and SIGHUP carried to the UI thread's event loop,
//   so that the program ends in order; Qt has no hook for a signal.
// - Plain-file reads (folders.h): opened without blocking, only as a plain file, capped, so that a
//   pipe or a device in place of a data file neither hangs nor floods the program.
// - The scale chosen before the application object (displayscale.h): Qt reads its factor once, as
//   the application is made, and has no public call to change it; the screen is measured first by
//   a short-lived application.
// - The boxes behind one interface (this file): message and input boxes and the program's end,
//   which tests script and record where QMessageBox, QInputDialog and exit() would block or end
//   them.
// What Qt does give, Qt does: the icons are QAbstractButtons, a control array answers through a
// QButtonGroup, and a screen's timer is a QTimer unless it must be held (controls.h, tk::Timer).
//
// This file: the thin layer between the screens and the outside world: modal boxes, ending the
// program and opening a URL, in one object (Seams) that main makes and the flow hands to the
// screens that need it. Tests make their own, to script the answers and observe what the program
// would have shown; nothing of it is set globally.
#include <QList>
#include <QPixmap>
#include <QString>
#include <QUrl>
#include <functional>
#include <initializer_list>
#include <stdexcept>

class QObject;
class QTranslator;
class QWidget;

namespace tk {

inline const QString CRLF = QStringLiteral("\r\n");

// Message box styles and answers, with the values the screens are written against.
enum MsgStyle : int {
    vbOKOnly = 0,
    vbYesNo = 4,
    vbCritical = 16,
    vbInformation = 64,
};
enum MsgAnswer : int { vbOK = 1, vbYes = 6, vbNo = 7 };

// The boxes. A box's description is for screen readers, read out with the box (empty for a box
// without one); what the box shows stays the prompt alone.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Modal; returns vbOK, vbYes or vbNo. Lines of the prompt are joined by CR LF.
    virtual int messageBox(const QString& prompt, int style, const QString& title, const QString& description) = 0;
    // Modal; the typed text, or the empty text on Cancel.
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& description) = 0;
    // The same message box without waiting for it: it opens over the program, which takes no input
    // outside it meanwhile, and `done` gets the answer once it has closed. By default the modal
    // box, answered inside the call.
    virtual void openMessageBox(const QString& prompt, int style, const QString& title, const QString& description,
                                std::function<void(int answer)> done);
};

// The real boxes: QMessageBox and QInputDialog, with their buttons in Dutch when the
// translation is installed.
class QtDialogs : public Dialogs {
public:
    int messageBox(const QString& prompt, int style, const QString& title, const QString& description) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& description) override;
    // An application-modal QMessageBox that is shown, not run: no loop of its own.
    void openMessageBox(const QString& prompt, int style, const QString& title, const QString& description,
                        std::function<void(int answer)> done) override;
};

// Told of every message and input box as it opens (its title, its prompt and its description) and
// again when it has closed, whoever answers it: a voice reads the boxes aloud from here.
struct BoxWatcher {
    std::function<void(const QString& title, const QString& prompt, const QString& description)> opened;
    std::function<void()> closed;
};

// Ends the program at once: no unload step runs. The default leaves the process with the code;
// tests hand in a handler that records the code and throws ProgramEnded, so that the call chain
// that asked for the end unwinds instead of going on.
struct ProgramEnded : std::runtime_error {
    explicit ProgramEnded(int c) : std::runtime_error("program ended"), code(c) {}
    int code;
};
using EndHandler = std::function<void(int code)>;

// Hands a URL (a web page, a "mailto:" link) to the desktop, which opens it in the user's
// browser or mail program. Tests hand in an opener that records the URL instead.
using UrlOpener = std::function<bool(const QUrl&)>;

class AtEnd;

// Where the screens meet the desktop: the boxes, the program's end and opening a URL. Made once
// (by the flow, from what main hands it; a test makes its own) and handed to whoever needs it.
class Seams {
public:
    // What is left empty is the real one.
    struct Parts {
        Dialogs* dialogs = nullptr; // the boxes (nullptr: QtDialogs); the caller keeps ownership
        EndHandler end = {};        // the end (empty: the process leaves with the code)
        UrlOpener urlOpener = {};   // opening a URL (empty: the desktop's)
        QString appFolder = {};     // the application folder (empty: the program file's)
    };
    Seams(); // all real
    explicit Seams(Parts parts);
    ~Seams();
    Seams(const Seams&) = delete;
    Seams& operator=(const Seams&) = delete;

    int MsgBox(const QString& prompt, int style, const QString& title, const QString& description = {});
    // The same box without waiting for it (Dialogs::openMessageBox): `done` gets the answer once it
    // has closed, unless `context` has gone by then. Watched as every box is.
    void OpenMsgBox(const QString& prompt, int style, const QString& title, const QString& description,
                    const QObject* context, std::function<void(int answer)> done);
    // The description says how to answer it.
    QString InputBox(const QString& prompt, const QString& title, const QString& description = {});
    void setBoxWatcher(BoxWatcher watcher); // an empty one tells nobody

    // Ends the program; the steps at the end (AtEnd) run first, also under a test's handler.
    [[noreturn]] void End(int code = 0);
    // Runs the steps at the end, the newest first.
    void runEndSteps();
    // Shows the error box and ends the program with a non-zero status. For failures the program
    // cannot go on from, such as a missing picture.
    [[noreturn]] void Fatal(const QString& message);

    bool openUrl(const QUrl& url);

    // The application folder, without a trailing separator, and a path under it from its parts:
    // appFile({"Beeld", "joker.gif"}).
    QString appPath() const;
    QString appFile(std::initializer_list<QString> parts) const;

private:
    friend class AtEnd;
    Dialogs& dialogs(); // the handed-in boxes, or Qt's
    Parts m_parts;
    QtDialogs m_real;
    BoxWatcher m_watcher;
    QList<AtEnd*> m_endSteps;
};

// A step that runs at the program's end, however it ends (Seams::End, or a signal that ends it: see
// endOnSignals), before the process goes: for what must not outlive the program although the end
// runs no unload step, such as the speech it asked of the desktop's speech service. A step is
// quick, waiting if at all a short, bounded while. It is taken back when its AtEnd goes, which is
// before its seams go.
class AtEnd {
public:
    AtEnd(Seams& seams, std::function<void()> step);
    ~AtEnd();
    AtEnd(const AtEnd&) = delete;
    AtEnd& operator=(const AtEnd&) = delete;

private:
    friend class Seams;
    Seams& m_seams;
    std::function<void()> m_step;
};
// What the end writes out first: the program's own output streams.
void flushOwnOutput();

// Installs Qt's Dutch translation into `translator`, which the caller keeps for as long as the
// boxes are shown, so that standard buttons read "Ja", "Nee", "Annuleren".
void installDutchTranslation(QTranslator& translator);

} // namespace tk
