#include "toolkit/toolkit.h"
#include "core/folders.h"
#include "toolkit/signals.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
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
// Tells the watcher that a box opens now and, when the returned guard goes, that it has closed.
auto watchBox(const BoxWatcher& watcher, const QString& title, const QString& prompt, const QString& description)
{
    if (watcher.opened)
        watcher.opened(title, prompt, description);
    return qScopeGuard([&watcher] {
        if (watcher.closed)
            watcher.closed();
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
QMessageBox* newMessageBox(const QString& prompt, int style, const QString& title, const QString& description)
{
    auto* box = new QMessageBox(activeParent());
    box->setWindowTitle(title);
    // Messages are plain text: a file name or other text shown in one is never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(fromCrLf(prompt));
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

int QtDialogs::messageBox(const QString& prompt, int style, const QString& title, const QString& description)
{
    // Watched: should the window it belongs to go while the box's loop runs, the box goes with it
    // once, not a second time at the end of this scope.
    const QPointer<QMessageBox> box = newMessageBox(prompt, style, title, description);
    const auto done = qScopeGuard([&box] { delete box.data(); });
    const int result = box->exec();
    if (isYesNo(style))
        return box && result == QMessageBox::Yes ? vbYes : vbNo;
    return vbOK;
}

void QtDialogs::openMessageBox(const QString& prompt, int style, const QString& title, const QString& description,
                               std::function<void(int answer)> done)
{
    QMessageBox* box = newMessageBox(prompt, style, title, description);
    // Over the whole program, as a box run with its own loop is: no other window takes input.
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QDialog::finished, box, [box, style, done = std::move(done)](int result) {
        box->deleteLater();
        done(!isYesNo(style) ? vbOK : result == QMessageBox::Yes ? vbYes : vbNo);
    });
    box->show();
}

void Dialogs::openMessageBox(const QString& prompt, int style, const QString& title, const QString& description,
                             std::function<void(int answer)> done)
{
    done(messageBox(prompt, style, title, description));
}

QString QtDialogs::inputBox(const QString& prompt, const QString& title, const QString& description)
{
    const QPointer<QInputDialog> dlg = new QInputDialog(activeParent());
    const auto done = qScopeGuard([&dlg] { delete dlg.data(); });
    dlg->setWindowTitle(title);
    dlg->setLabelText(fromCrLf(prompt));
    dlg->setTextValue(QString());
    dlg->setInputMode(QInputDialog::TextInput);
    if (!description.isEmpty())
        dlg->setAccessibleDescription(description);
    if (dlg->exec() != QDialog::Accepted || !dlg)
        return QString();
    return dlg->textValue();
}

Seams::Seams() = default;

Seams::~Seams()
{
    forgetSignalSeams(this);
}

Seams::Seams(Parts parts) : m_parts(std::move(parts))
{
    // Cleaned once here, not at every path built under it.
    if (!m_parts.appFolder.isEmpty())
        m_parts.appFolder = QDir::cleanPath(m_parts.appFolder);
}

Dialogs& Seams::dialogs()
{
    return m_parts.dialogs ? *m_parts.dialogs : m_real;
}

int Seams::MsgBox(const QString& prompt, int style, const QString& title, const QString& description)
{
    const auto watch = watchBox(m_watcher, title, prompt, description);
    return dialogs().messageBox(prompt, style, title, description);
}

void Seams::OpenMsgBox(const QString& prompt, int style, const QString& title, const QString& description,
                       const QObject* context, std::function<void(int answer)> done)
{
    if (m_watcher.opened)
        m_watcher.opened(title, prompt, description);
    dialogs().openMessageBox(prompt, style, title, description,
                             [this, guard = QPointer<const QObject>(context), done = std::move(done)](int answer) {
                                 if (m_watcher.closed)
                                     m_watcher.closed();
                                 if (guard)
                                     done(answer);
                             });
}

QString Seams::InputBox(const QString& prompt, const QString& title, const QString& description)
{
    const auto watch = watchBox(m_watcher, title, prompt, description);
    return dialogs().inputBox(prompt, title, description);
}

void Seams::setBoxWatcher(BoxWatcher watcher)
{
    m_watcher = std::move(watcher);
}

void flushOwnOutput()
{
    // Our own streams only: fflush(nullptr) would wait for the lock of every stream of the process,
    // and the speech service's client library holds its socket's stream locked while its thread
    // waits for the service to say something.
    std::fflush(stdout);
    std::fflush(stderr);
}

AtEnd::AtEnd(Seams& seams, std::function<void()> step) : m_seams(seams), m_step(std::move(step))
{
    m_seams.m_endSteps.append(this);
}

AtEnd::~AtEnd()
{
    m_seams.m_endSteps.removeOne(this);
}

void Seams::runEndSteps()
{
    // A step may take back another (or itself): only those still there run.
    const QList<AtEnd*> steps = m_endSteps;
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        if (m_endSteps.contains(*it) && (*it)->m_step)
            (*it)->m_step();
    }
}

void Seams::End(int code)
{
    runEndSteps();
    if (m_parts.end) {
        m_parts.end(code);
        // A test handler that returns instead of throwing still must not let the caller go on.
        throw ProgramEnded(code);
    }
    flushOwnOutput();
    // At once, as designed: no window is closed, no unload step runs; the music dies with us.
    std::_Exit(code);
}

void Seams::Fatal(const QString& message)
{
    MsgBox(message, vbCritical, QStringLiteral("KAARTENKLIM"));
    End(1);
}

QString Seams::appPath() const
{
    return m_parts.appFolder.isEmpty() ? programFolder() : m_parts.appFolder;
}

QString Seams::appFile(std::initializer_list<QString> parts) const
{
    return joinPath(appPath(), parts);
}

bool Seams::openUrl(const QUrl& url)
{
    if (m_parts.urlOpener)
        return m_parts.urlOpener(url);
    return QDesktopServices::openUrl(url);
}

void installDutchTranslation(QTranslator& translator)
{
    if (translator.load(QLocale(QLocale::Dutch, QLocale::Netherlands), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

} // namespace tk
