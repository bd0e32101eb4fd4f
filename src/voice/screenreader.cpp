/*
 * Two sources feed one state: a single asynchronous Get made at construction, and the
 * PropertiesChanged signal from then on. Both end in set(), which stores the value and emits
 * runningChanged() only when there is something new to tell. Whichever comes first settles the
 * state, and a Get reply that arrives after a signal is dropped.
 */
#include "voice/screenreader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace kk {

namespace {
const QString service = QStringLiteral("org.a11y.Bus");
const QString path = QStringLiteral("/org/a11y/bus");
const QString status = QStringLiteral("org.a11y.Status");
const QString enabledProperty = QStringLiteral("ScreenReaderEnabled");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
} // namespace

ScreenReaderWatch::ScreenReaderWatch(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // No signal goes out on this path, as nobody can have connected yet; the outcome is read
    // through known() and running().
    if (!bus.isConnected()) {
        m_known = true;
        m_running = false;
        return;
    }
    // Subscribed before asking, so that a change between the question and its answer is not
    // missed.
    bus.connect(service, path, properties, QStringLiteral("PropertiesChanged"), this,
                SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, properties, QStringLiteral("Get"));
    get << status << enabledProperty;
    // Asked of the accessibility bus only if it runs: a desktop without one has no screen reader,
    // and the question must not start one.
    get.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // No accessibility bus (or no such property): no screen reader.
        if (!m_known)
            set(!reply.isError() && reply.value().variant().toBool());
        call->deleteLater();
    });
}

void ScreenReaderWatch::propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
{
    if (interface == status && changed.contains(enabledProperty))
        set(changed.value(enabledProperty).toBool());
}

void ScreenReaderWatch::set(bool running)
{
    // The first answer passes even when it equals the initial m_running of true; after that, true
    // following true is silent.
    if (m_known && running == m_running)
        return;
    m_known = true;
    m_running = running;
    emit runningChanged(running);
}

} // namespace kk
