#include "toolkit/toolkit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tk {

namespace {
Dialogs* g_dialogs = nullptr;
QString g_boxDescription;
BoxWatcher g_boxWatcher;
EndHandler g_end;
UrlOpener g_urlOpener;

// Tells the watcher that a box opens now and, when the returned guard goes, that it has closed.
auto watchBox(const QString& title, const QString& prompt, const QString& description)
{
    if (g_boxWatcher.opened)
        g_boxWatcher.opened(title, prompt, description);
    return qScopeGuard([] {
        if (g_boxWatcher.closed)
            g_boxWatcher.closed();
    });
}

QString fromCrLf(QString text)
{
    text.replace(CRLF, QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

bool isYesNo(int style)
{
    return (style & 0x0F) == vbYesNo;
}

QWidget* activeParent()
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    return w;
}
} // namespace

namespace {
// A message box as the program shows it, on the heap and owned by the window it belongs to.
QMessageBox* newMessageBox(const QString& prompt, int style, const QString& title)
{
    auto* box = new QMessageBox(activeParent());
    box->setWindowTitle(title);
    // Messages are plain text: a file name or other text shown in one is never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(fromCrLf(prompt));
    const QString description = boxDescription();
    g_boxDescription.clear();
    if (!description.isEmpty())
        box->setAccessibleDescription(description);
    const int icon = style & 0xF0;
    box->setIcon(icon == vbCritical      ? QMessageBox::Critical
                 : icon == vbInformation ? QMessageBox::Information
                                         : QMessageBox::NoIcon);
    if (isYesNo(style)) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        // Closing the box without choosing counts as No.
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    return box;
}
} // namespace

int QtDialogs::messageBox(const QString& prompt, int style, const QString& title)
{
    // Watched: should the window it belongs to go while the box's loop runs, the box goes with it
    // once, not a second time at the end of this scope.
    const QPointer<QMessageBox> box = newMessageBox(prompt, style, title);
    const auto done = qScopeGuard([&box] { delete box.data(); });
    const int result = box->exec();
    if (isYesNo(style))
        return box && result == QMessageBox::Yes ? vbYes : vbNo;
    return vbOK;
}

void QtDialogs::openMessageBox(const QString& prompt, int style, const QString& title,
                               std::function<void(int answer)> done)
{
    QMessageBox* box = newMessageBox(prompt, style, title);
    // Over the whole program, as a box run with its own loop is: no other window takes input.
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QDialog::finished, box, [box, style, done = std::move(done)](int result) {
        box->deleteLater();
        done(!isYesNo(style) ? vbOK : result == QMessageBox::Yes ? vbYes : vbNo);
    });
    box->show();
}

void Dialogs::openMessageBox(const QString& prompt, int style, const QString& title,
                             std::function<void(int answer)> done)
{
    done(messageBox(prompt, style, title));
}

QString QtDialogs::inputBox(const QString& prompt, const QString& title)
{
    const QPointer<QInputDialog> dlg = new QInputDialog(activeParent());
    const auto done = qScopeGuard([&dlg] { delete dlg.data(); });
    dlg->setWindowTitle(title);
    dlg->setLabelText(fromCrLf(prompt));
    dlg->setTextValue(QString());
    dlg->setInputMode(QInputDialog::TextInput);
    const QString description = boxDescription();
    g_boxDescription.clear();
    if (!description.isEmpty())
        dlg->setAccessibleDescription(description);
    if (dlg->exec() != QDialog::Accepted || !dlg)
        return QString();
    return dlg->textValue();
}

void setDialogs(Dialogs* d)
{
    g_dialogs = d;
}

Dialogs& dialogs()
{
    static QtDialogs real;
    return g_dialogs ? *g_dialogs : real;
}

int MsgBox(const QString& prompt, int style, const QString& title)
{
    return MsgBox(prompt, style, title, QString());
}

int MsgBox(const QString& prompt, int style, const QString& title, const QString& description)
{
    // Set only while this box is being opened: a box opened from inside it (a fatal error, say)
    // starts without one.
    const auto restore =
        qScopeGuard([saved = std::exchange(g_boxDescription, description)] { g_boxDescription = saved; });
    const auto watch = watchBox(title, prompt, description);
    return dialogs().messageBox(prompt, style, title);
}

void OpenMsgBox(const QString& prompt, int style, const QString& title, const QString& description,
                const QObject* context, std::function<void(int answer)> done)
{
    const auto restore =
        qScopeGuard([saved = std::exchange(g_boxDescription, description)] { g_boxDescription = saved; });
    if (g_boxWatcher.opened)
        g_boxWatcher.opened(title, prompt, description);
    dialogs().openMessageBox(prompt, style, title,
                             [guard = QPointer<const QObject>(context), done = std::move(done)](int answer) {
                                 if (g_boxWatcher.closed)
                                     g_boxWatcher.closed();
                                 if (guard)
                                     done(answer);
                             });
}

QString boxDescription()
{
    return g_boxDescription;
}

QString InputBox(const QString& prompt, const QString& title)
{
    return InputBox(prompt, title, QString());
}

QString InputBox(const QString& prompt, const QString& title, const QString& description)
{
    const auto restore =
        qScopeGuard([saved = std::exchange(g_boxDescription, description)] { g_boxDescription = saved; });
    const auto watch = watchBox(title, prompt, description);
    return dialogs().inputBox(prompt, title);
}

void setBoxWatcher(BoxWatcher watcher)
{
    g_boxWatcher = std::move(watcher);
}

void setEndHandler(EndHandler handler)
{
    g_end = std::move(handler);
}

void flushOwnOutput()
{
    // Our own streams only: fflush(nullptr) would wait for the lock of every stream of the process,
    // and the speech service's client library holds its socket's stream locked while its thread
    // waits for the service to say something.
    std::fflush(stdout);
    std::fflush(stderr);
}

namespace {
QList<AtEnd*>& endSteps()
{
    static QList<AtEnd*> steps;
    return steps;
}
} // namespace

AtEnd::AtEnd(std::function<void()> step) : m_step(std::move(step))
{
    endSteps().append(this);
}

AtEnd::~AtEnd()
{
    endSteps().removeOne(this);
}

void runEndSteps()
{
    const QList<AtEnd*> steps = endSteps();
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        if (endSteps().contains(*it) && (*it)->m_step)
            (*it)->m_step();
    }
}

void End(int code)
{
    runEndSteps();
    if (g_end) {
        g_end(code);
        // A test handler that returns instead of throwing still must not let the caller go on.
        throw ProgramEnded(code);
    }
    flushOwnOutput();
    // At once, as designed: no window is closed, no unload step runs; the music dies with us.
    std::_Exit(code);
}

void Fatal(const QString& message)
{
    MsgBox(message, vbCritical, QStringLiteral("KAARTENKLIM"));
    End(1);
}

void setUrlOpener(UrlOpener opener)
{
    g_urlOpener = std::move(opener);
}

bool openUrl(const QUrl& url)
{
    if (g_urlOpener)
        return g_urlOpener(url);
    return QDesktopServices::openUrl(url);
}

void installDutchTranslation()
{
    static QTranslator translator;
    static bool loaded = false;
    if (!loaded) {
        loaded = translator.load(QLocale(QLocale::Dutch, QLocale::Netherlands), QStringLiteral("qtbase"),
                                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (loaded)
            QCoreApplication::installTranslator(&translator);
    }
}

} // namespace tk
