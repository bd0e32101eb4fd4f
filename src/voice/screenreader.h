#pragma once
// Whether the desktop's screen reader runs: the accessibility bus's ScreenReaderEnabled (the
// property org.a11y.Status of org.a11y.Bus on the session bus), asked once without waiting and
// followed while it changes. Without a session bus or an accessibility bus, no screen reader runs.
#include <QObject>

class QDBusMessage;

namespace kk {

class ScreenReaderWatch : public QObject {
    Q_OBJECT
public:
    explicit ScreenReaderWatch(QObject* parent = nullptr);

    // Whether the answer has come (or there is nobody to ask); until then it counts as running, so
    // that the game's own voice never talks over a screen reader that is about to be found.
    bool known() const { return m_known; }
    bool running() const { return m_running; }

signals:
    // The first answer, and every change after it.
    void runningChanged(bool running);

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void set(bool running);

    bool m_known = false;
    bool m_running = true;
};

} // namespace kk
