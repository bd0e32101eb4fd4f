#include "voice/speechvoice.h"
#include "core/logging.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <deque>
#include <functional>
#include <locale.h>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kk {

namespace {

const QString kProgram = QStringLiteral("speech-dispatcher");
// How often, and how many times, a service that its starter said is up is looked for before it
// counts as missing; a service that another client is starting (its process runs) is waited for
// as long as it takes.
constexpr int RetryMs = 250;
constexpr int RetriesAfterStart = 40;

// Where the service answers: SPEECHD_ADDRESS as its client library reads it ("unix_socket:PATH",
// "inet_socket:HOST:PORT"), else its socket in the user's runtime folder.
struct Address {
    QByteArray path; // a Unix socket
    QByteArray host; // or a local TCP port
    quint16 port = 0;
    bool startable = true;
    bool usable = true;
};

QByteArray defaultSocket()
{
    QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    if (folder.isEmpty()) {
        // As the client library has it without a runtime folder: the user's cache folder.
        folder = qgetenv("XDG_CACHE_HOME");
        if (folder.isEmpty())
            folder = qgetenv("HOME") + "/.cache";
    }
    return folder + "/speech-dispatcher/speechd.sock";
}

Address serviceAddress()
{
    const QByteArray given = qgetenv("SPEECHD_ADDRESS");
    Address address;
    if (given.startsWith("inet_socket")) {
        // "inet_socket:HOST:PORT", the port 6560 when left out; only a numeric or local host, so that
        // nothing waits for a name to be looked up.
        const QList<QByteArray> parts = given.split(':');
        address.host = parts.value(1, "127.0.0.1");
        if (address.host.isEmpty() || address.host == "localhost")
            address.host = "127.0.0.1";
        address.port = quint16(parts.value(2, "6560").toUShort());
        in_addr ignored{};
        address.usable = address.port != 0 && ::inet_pton(AF_INET, address.host.constData(), &ignored) == 1;
        address.startable = address.host == "127.0.0.1";
        return address;
    }
    if (given.startsWith("unix_socket:") && given.size() > 12)
        address.path = given.mid(12);
    else
        address.path = defaultSocket();
    address.usable = size_t(address.path.size()) < sizeof(sockaddr_un::sun_path);
    return address;
}

// The service's program: a path as given, else found on the PATH or at /usr/bin (where Debian puts
// it, also when the PATH leaves that out); empty when it is not installed.
QString findProgram(const QString& program)
{
    if (program.contains(u'/'))
        return QFileInfo(program).isExecutable() ? program : QString();
    QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty() && program == kProgram &&
        QFileInfo(QStringLiteral("/usr/bin/speech-dispatcher")).isExecutable())
        found = QStringLiteral("/usr/bin/speech-dispatcher");
    return found;
}

// Whether a service process runs for the address (another client has started it, and it is still
// coming up): the process named in its pid file, beside its socket.
bool serviceProcessRuns(const Address& address)
{
    if (address.path.isEmpty())
        return false;
    const qsizetype slash = address.path.lastIndexOf('/');
    QFile file(QFile::decodeName(address.path.left(slash + 1) + "pid/speech-dispatcher.pid"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const pid_t pid = pid_t(file.read(32).trimmed().toInt());
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// What the service is told we are: "user:kaartenklim:main", as its client library names clients.
QByteArray clientName()
{
    QByteArray user = qgetenv("USER");
    if (user.isEmpty())
        user = "user";
    for (char& c : user) {
        if (c == ':' || c == ' ' || c == '\t' || c == '\r' || c == '\n')
            c = '_';
    }
    return user + ":kaartenklim:main";
}

// A sentence as the protocol's data: UTF-8 lines ended by CR LF, a line that starts with a dot
// doubled, and the lone dot that ends it.
QByteArray speakData(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    utf8.replace("\r\n", "\n").replace('\r', '\n').replace('\0', ' ');
    QByteArray data;
    for (const QByteArray& line : utf8.split('\n')) {
        if (line.startsWith('.'))
            data += '.';
        data += line + "\r\n";
    }
    return data + ".\r\n";
}

// A Dutch voice from the service's list ("name\tlanguage\tvariant" a line): espeak-ng's own
// "Dutch" when it is there, else a voice for "nl" without a variant, else any Dutch one.
QString dutchVoice(const QList<QByteArray>& lines)
{
    QString plain, any;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 2)
            continue;
        const QByteArray language = fields[1].toLower();
        if (language != "nl" && !language.startsWith("nl-") && !language.startsWith("nl_"))
            continue;
        const QString name = QString::fromUtf8(fields[0]);
        if (name == QLatin1String("Dutch"))
            return name;
        if (plain.isEmpty() && language == "nl" && fields.value(2, "none") == "none")
            plain = name;
        if (any.isEmpty())
            any = name;
    }
    return plain.isEmpty() ? any : plain;
}

} // namespace

// --- One connection to the service ----------------------------------------------------------------
// Commands go one at a time, each with what to do with its answer; the socket is never waited on
// except by drain(), at the end.
class SpeechVoice::Link {
public:
    using Answer = std::function<void(int code, const QList<QByteArray>& lines)>;
    enum class Opened { Connected, InProgress, Busy, Refused };

    explicit Link(QObject* owner) : m_owner(owner) {}
    ~Link() { close(); }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Told when a connection under way is made or refused, when an open one breaks, when the
    // last answer has come and nothing more waits to be sent, and of each event the service sends
    // (7xx, with its lines: the message's number, the client's).
    std::function<void()> onConnected;
    std::function<void(const char* what)> onLost;
    std::function<void()> onIdle;
    std::function<void(int code, const QList<QByteArray>& lines)> onEvent;

    bool isOpen() const { return m_fd >= 0 && !m_connecting; }
    bool idle() const { return !m_inFlight && m_queue.empty(); }

    Opened open(const Address& address)
    {
        close();
        int fd = -1;
        int result = -1;
        if (address.path.isEmpty()) {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(address.port);
            ::inet_pton(AF_INET, address.host.constData(), &to.sin_addr);
            fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd >= 0)
                result = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        } else {
            sockaddr_un to{};
            to.sun_family = AF_UNIX;
            std::copy(address.path.begin(), address.path.end(), to.sun_path);
            fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd >= 0)
                result = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        }
        const int error = errno;
        if (fd < 0)
            return Opened::Refused;
        m_fd = fd;
        if (result == 0) {
            watchReading();
            return Opened::Connected;
        }
        if (error == EINPROGRESS) {
            // A TCP connection on its way: made when the socket can be written.
            m_connecting = true;
            m_writable = new QSocketNotifier(m_fd, QSocketNotifier::Write, m_owner);
            QObject::connect(m_writable, &QSocketNotifier::activated, m_owner, [this] {
                int soError = 0;
                socklen_t size = sizeof soError;
                ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &soError, &size);
                m_connecting = false;
                dropNotifier(m_writable);
                if (soError != 0) {
                    close();
                    if (onLost)
                        onLost("it refused the connection");
                    return;
                }
                watchReading();
                flush();
                if (onConnected)
                    onConnected();
            });
            return Opened::InProgress;
        }
        close();
        // A full queue of connections: a service is there but takes none now (busy, or hung).
        return error == EAGAIN ? Opened::Busy : Opened::Refused;
    }

    void send(QByteArray bytes, Answer answered = {})
    {
        m_queue.push_back({std::move(bytes), std::move(answered)});
        sendNext();
    }
    // Next, before whatever waits: the data that a command's answer has asked for.
    void sendFirst(QByteArray bytes, Answer answered = {})
    {
        m_queue.push_front({std::move(bytes), std::move(answered)});
        sendNext();
    }
    void dropQueued() { m_queue.clear(); }

    // Reads and writes by hand until `done` or the time is up: for the end, when the event loop
    // will not run again.
    void drain(const std::function<bool()>& done, std::chrono::milliseconds wait)
    {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (m_fd >= 0 && !done()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return;
            pollfd watch{m_fd, short(POLLIN | (m_out.isEmpty() ? 0 : POLLOUT)), 0};
            if (::poll(&watch, 1, int(left.count())) < 0 && errno != EINTR)
                return;
            if (watch.revents & POLLOUT)
                flush();
            if (m_fd >= 0 && (watch.revents & (POLLIN | POLLHUP | POLLERR)))
                readAnswers();
        }
    }

    void close()
    {
        dropNotifier(m_readable);
        dropNotifier(m_writable);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_connecting = false;
        m_out.clear();
        m_in.clear();
        m_lines.clear();
        m_eventLines.clear();
        m_queue.clear();
        m_inFlight.reset();
    }

private:
    struct Command {
        QByteArray bytes;
        Answer answered;
    };

    // A notifier may be the one whose signal runs now: it goes once that is over.
    static void dropNotifier(QSocketNotifier*& notifier)
    {
        if (!notifier)
            return;
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }

    void watchReading()
    {
        m_readable = new QSocketNotifier(m_fd, QSocketNotifier::Read, m_owner);
        QObject::connect(m_readable, &QSocketNotifier::activated, m_owner, [this] { readAnswers(); });
    }

    void sendNext()
    {
        if (m_fd < 0 || m_inFlight || m_queue.empty())
            return;
        m_inFlight = std::move(m_queue.front());
        m_queue.pop_front();
        m_out += m_inFlight->bytes;
        flush();
    }

    void flush()
    {
        while (m_fd >= 0 && !m_connecting && !m_out.isEmpty()) {
            const ssize_t n = ::send(m_fd, m_out.constData(), size_t(m_out.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                m_out.remove(0, n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!m_writable) {
                    m_writable = new QSocketNotifier(m_fd, QSocketNotifier::Write, m_owner);
                    QObject::connect(m_writable, &QSocketNotifier::activated, m_owner, [this] { flush(); });
                }
                m_writable->setEnabled(true);
                return;
            }
            lost("it broke the connection");
            return;
        }
        if (m_writable && !m_connecting)
            m_writable->setEnabled(false);
    }

    void readAnswers()
    {
        char buffer[16384];
        while (m_fd >= 0) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                m_in.append(buffer, n);
                qsizetype end;
                while (m_fd >= 0 && (end = m_in.indexOf("\r\n")) >= 0) {
                    const QByteArray line = m_in.left(end);
                    m_in.remove(0, end + 2);
                    answerLine(line);
                }
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            lost(n == 0 ? "it closed the connection" : "it broke the connection");
            return;
        }
    }

    // One line of an answer: "NNN-text" goes on, "NNN text" ends it.
    void answerLine(const QByteArray& line)
    {
        if (line.size() < 4 || (line[3] != '-' && line[3] != ' '))
            return;
        bool numeric = false;
        const int code = line.left(3).toInt(&numeric);
        if (!numeric)
            return;
        // An event (a sentence begun, ended, cancelled) comes whole, between answers.
        if (code >= 700) {
            if (line[3] == '-') {
                m_eventLines << line.mid(4);
                return;
            }
            const QList<QByteArray> lines = std::exchange(m_eventLines, {});
            if (onEvent)
                onEvent(code, lines);
            return;
        }
        if (line[3] == '-') {
            m_lines << line.mid(4);
            return;
        }
        const QList<QByteArray> lines = std::exchange(m_lines, {});
        if (!m_inFlight)
            return;
        Command done = std::move(*m_inFlight);
        m_inFlight.reset();
        if (done.answered)
            done.answered(code, lines);
        sendNext();
        if (m_fd >= 0 && idle() && onIdle)
            onIdle();
    }

    void lost(const char* what)
    {
        close();
        if (onLost)
            onLost(what);
    }

    QObject* m_owner;
    int m_fd = -1;
    bool m_connecting = false;
    QSocketNotifier* m_readable = nullptr;
    QSocketNotifier* m_writable = nullptr;
    QByteArray m_out;
    QByteArray m_in;
    QList<QByteArray> m_lines;
    QList<QByteArray> m_eventLines;
    std::deque<Command> m_queue;
    std::optional<Command> m_inFlight;
};

// --- The voice -------------------------------------------------------------------------------------

SpeechVoice::SpeechVoice(QObject* parent) : SpeechVoice(kProgram, parent)
{
}

SpeechVoice::SpeechVoice(const QString& program, QObject* parent)
    : Voice(parent), m_program(program), m_link(std::make_unique<Link>(this))
{
    m_link->onConnected = [this] { connected(); };
    m_link->onLost = [this](const char* what) { lose(what); };
    m_link->onIdle = [this] { pump(); };
    m_link->onEvent = [this](int code, const QList<QByteArray>& lines) { heard(code, lines); };
    m_beginTimer.setSingleShot(true);
    m_beginTimer.setInterval(beginLimit);
    connect(&m_beginTimer, &QTimer::timeout, this, [this] { setSpeaking(false); });
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &SpeechVoice::connectToService);
    // Started from the event loop: whoever made the voice connects to availability() first.
    QTimer::singleShot(0, this, &SpeechVoice::connectToService);
}

SpeechVoice::~SpeechVoice()
{
    end();
}

void SpeechVoice::say(const QString& text)
{
    if (!text.isEmpty())
        request(text);
}

void SpeechVoice::stop()
{
    request(QString());
}

void SpeechVoice::request(const QString& text)
{
    if (m_ended || m_phase == Phase::Failed || m_phase == Phase::Gone)
        return;
    m_pending = text;
    ++m_serial;
    // Speaking from now on, before the service has begun: whatever makes room for the voice has
    // the moment the service takes to begin.
    if (text.isEmpty())
        m_beginTimer.stop();
    else
        m_beginTimer.start();
    setSpeaking(!text.isEmpty());
    pump();
}

// What the service says of a sentence of ours (begun, ended, cancelled). Only the latest request's
// counts: a cut-off sentence's end, which comes after the new one has been given, is old news. The
// event may come before the answer that tells the new sentence's number: it waits for it.
void SpeechVoice::heard(int code, const QList<QByteArray>& lines)
{
    const qint64 id = lines.value(0).toLongLong();
    if (id <= 0)
        return;
    if (const auto known = m_messages.find(id); known != m_messages.end()) {
        if (known->second != m_serial)
            return;
        if (code == 701) {
            m_beginTimer.stop();
            setSpeaking(true);
        } else if (code == 702 || code == 703) {
            m_beginTimer.stop();
            setSpeaking(false);
        }
        return;
    }
    if ((m_messages.empty() || id > m_messages.rbegin()->first) && m_early.size() < 8)
        m_early.push_back({id, code});
}

// The service has queued a sentence of request `serial` as message `id`.
void SpeechVoice::queued(qint64 id, unsigned serial)
{
    m_messages[id] = serial;
    // Only the last few are ever asked about.
    while (m_messages.size() > 8)
        m_messages.erase(m_messages.begin());
    const std::vector<std::pair<qint64, int>> early = std::exchange(m_early, {});
    for (const auto& [earlyId, code] : early) {
        if (earlyId == id)
            heard(code, {QByteArray::number(earlyId)});
        else if (earlyId > id)
            m_early.push_back({earlyId, code});
    }
}

// --- Connecting -------------------------------------------------------------------------------------

void SpeechVoice::connectToService()
{
    if (m_ended || m_phase == Phase::Failed)
        return;
    m_phase = Phase::Connecting;
    const Address address = serviceAddress();
    if (!address.usable) {
        fail(noServiceText(), "no voice: SPEECHD_ADDRESS is not an address the game can use");
        return;
    }
    switch (m_link->open(address)) {
    case Link::Opened::Connected:
        connected();
        return;
    case Link::Opened::InProgress:
        return;
    case Link::Opened::Busy:
        // A service is there but takes no connection now: it is busy or hung, and is waited for.
        ++m_retries;
        m_retry.start(qMin(1000, RetryMs * m_retries));
        return;
    case Link::Opened::Refused:
        startService();
        return;
    }
}

void SpeechVoice::startService()
{
    const Address address = serviceAddress();
    if (m_startTried || !address.startable) {
        retryLater();
        return;
    }
    m_startTried = true;
    const QString program = findProgram(m_program);
    if (program.isEmpty()) {
        fail(noServiceText(), "no voice: the speech service (speech-dispatcher) is not installed");
        return;
    }
    m_phase = Phase::Starting;
    // As the service's client library starts it: it sets itself up in the background, and the
    // command ends once it answers at the address.
    QStringList arguments{QStringLiteral("--spawn"), QStringLiteral("--communication-method")};
    if (address.path.isEmpty())
        arguments << QStringLiteral("inet_socket") << QStringLiteral("--port") << QString::number(address.port);
    else
        arguments << QStringLiteral("unix_socket") << QStringLiteral("--socket-path")
                  << QFile::decodeName(address.path);
    m_starter = new QProcess(this);
    m_starter->setStandardOutputFile(QProcess::nullDevice());
    m_starter->setStandardErrorFile(QProcess::nullDevice());
    if (locale_t usable = ::newlocale(LC_ALL_MASK, "", locale_t(nullptr))) {
        ::freelocale(usable);
    } else {
        // The service ends at its start when the session names a locale the system has not
        // generated (it sets its locale first): it is given one that is always there. The language
        // it speaks the game tells it anyway.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        m_starter->setProcessEnvironment(environment);
    }
    connect(m_starter, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        m_starter->deleteLater();
        m_starter = nullptr;
        serviceStarted(exitCode, status == QProcess::CrashExit);
    });
    connect(m_starter, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        m_starter->deleteLater();
        m_starter = nullptr;
        fail(noServiceText(), "no voice: the speech service (speech-dispatcher) cannot be started");
    });
    m_starter->start(program, arguments);
}

void SpeechVoice::serviceStarted(int exitCode, bool crashed)
{
    m_retries = 0;
    // Refused (another client's service is already coming up, or the user's configuration forbids
    // starting it): only a service that runs is looked for.
    if ((crashed || exitCode != 0) && !serviceProcessRuns(serviceAddress())) {
        fail(noServiceText(), "no voice: the speech service (speech-dispatcher) did not start");
        return;
    }
    connectToService();
}

void SpeechVoice::retryLater()
{
    ++m_retries;
    if (m_retries > RetriesAfterStart && !serviceProcessRuns(serviceAddress())) {
        fail(noServiceText(), "no voice: the speech service (speech-dispatcher) does not answer at its address");
        return;
    }
    m_phase = Phase::Starting;
    m_retry.start(qMin(1000, RetryMs * (1 + m_retries / 8)));
}

void SpeechVoice::connected()
{
    m_phase = Phase::Handshake;
    m_retries = 0;
    handshake();
}

// --- Choosing the Dutch voice ---------------------------------------------------------------------

void SpeechVoice::handshake()
{
    m_link->send("SET SELF CLIENT_NAME " + clientName() + "\r\n", [this](int code, const QList<QByteArray>&) {
        if (code / 100 != 2)
            fail(serviceFailsText(), "no voice: the speech service refused the game as a client");
    });
    m_link->send("LIST OUTPUT_MODULES\r\n", [this](int code, const QList<QByteArray>& lines) {
        if (code / 100 != 2) {
            fail(serviceFailsText(), "no voice: the speech service lists no speech modules");
            return;
        }
        QStringList modules;
        for (const QByteArray& line : lines) {
            const QString module = QString::fromUtf8(line).trimmed();
            // The dummy module says only that it cannot speak.
            if (!module.isEmpty() && module != QLatin1String("dummy"))
                modules << module;
        }
        if (modules.isEmpty()) {
            fail(serviceFailsText(), "no voice: the speech service has no speech module but its dummy");
            return;
        }
        // espeak-ng's "Dutch", when the service has espeak-ng: espeak-ng carries Dutch itself, so
        // its list of voices (thousands of them, which the service takes seconds to send, and
        // serves no other client meanwhile) is not read. Other modules are searched for one.
        if (modules.contains(QLatin1String("espeak-ng")))
            useVoice(QStringLiteral("espeak-ng"), QStringLiteral("Dutch"));
        else
            searchVoice(modules);
    });
}

// Looks for a Dutch voice in each module in turn; found, it is used, else Dutch cannot be spoken.
void SpeechVoice::searchVoice(QStringList modules)
{
    if (modules.isEmpty()) {
        fail(noDutchVoiceText(), "no voice: the speech service has no Dutch voice");
        return;
    }
    const QString module = modules.takeFirst();
    m_link->send("SET SELF OUTPUT_MODULE " + module.toUtf8() + "\r\n");
    m_link->send("LIST SYNTHESIS_VOICES\r\n", [this, module, modules](int code, const QList<QByteArray>& lines) {
        const QString voice = code / 100 == 2 ? dutchVoice(lines) : QString();
        if (voice.isEmpty())
            searchVoice(modules);
        else
            useVoice(module, voice);
    });
}

// Dutch, explicitly: whatever language the session names, the service is told Dutch and the voice.
void SpeechVoice::useVoice(const QString& module, const QString& voice)
{
    const auto failed = [this](int code, const QList<QByteArray>&) {
        if (code / 100 != 2)
            fail(serviceFailsText(), "no voice: the speech service did not take the Dutch voice");
    };
    m_link->send("SET SELF LANGUAGE nl\r\n", failed);
    m_link->send("SET SELF OUTPUT_MODULE " + module.toUtf8() + "\r\n", failed);
    m_link->send("SET SELF SYNTHESIS_VOICE " + voice.toUtf8() + "\r\n", failed);
    // Told when a sentence begins and ends (or is cancelled): the voice speaks meanwhile.
    for (const char* event : {"begin", "end", "cancel"})
        m_link->send(QByteArray("SET SELF NOTIFICATION ") + event + " on\r\n");
    m_link->send("SET SELF PRIORITY message\r\n", [this](int code, const QList<QByteArray>&) {
        if (code / 100 != 2) {
            fail(serviceFailsText(), "no voice: the speech service did not take the Dutch voice");
            return;
        }
        m_phase = Phase::Ready;
        tell(true, QString());
    });
}

// --- Speaking -------------------------------------------------------------------------------------

// Carries out the latest request once nothing else is under way: our own speech cancelled, then
// the new sentence given.
void SpeechVoice::pump()
{
    if (m_phase != Phase::Ready || !m_link->idle() || !m_pending)
        return;
    const QString text = *std::exchange(m_pending, std::nullopt);
    if (m_spoken)
        m_link->send("CANCEL SELF\r\n");
    if (text.isEmpty())
        return;
    m_spoken = true;
    m_link->send("SPEAK\r\n", [this, data = speakData(text), serial = m_serial](int code, const QList<QByteArray>&) {
        // The sentence follows once the service is ready for it; its answer tells its number.
        if (code == 230)
            m_link->sendFirst(data, [this, serial](int queuedCode, const QList<QByteArray>& lines) {
                if (queuedCode / 100 == 2 && !lines.isEmpty())
                    queued(lines.first().toLongLong(), serial);
            });
    });
}

void SpeechVoice::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_pending.reset();
    m_retry.stop();
    m_beginTimer.stop();
    if (m_starter) {
        // A service still starting goes on starting for whoever needs it next.
        m_starter->disconnect(this);
        if (QCoreApplication::instance()) {
            m_starter->setParent(QCoreApplication::instance());
            connect(m_starter, &QProcess::finished, m_starter, &QObject::deleteLater);
        } else {
            delete m_starter;
        }
        m_starter = nullptr;
    }
    if (m_phase == Phase::Ready && m_link->isOpen() && m_spoken) {
        // What is not yet sent is not sent; an answer under way is taken, then our cancel.
        m_link->dropQueued();
        bool cancelled = false;
        m_link->send("CANCEL SELF\r\n", [&cancelled](int, const QList<QByteArray>&) { cancelled = true; });
        m_link->drain([&cancelled] { return cancelled; }, endWait);
    }
    m_link->close();
    setSpeaking(false);
}

// --- Failures -------------------------------------------------------------------------------------

void SpeechVoice::fail(const QString& why, const char* logLine)
{
    if (m_phase == Phase::Failed)
        return;
    const bool wasReady = m_phase == Phase::Ready;
    m_phase = Phase::Failed;
    m_pending.reset();
    m_retry.stop();
    m_beginTimer.stop();
    setSpeaking(false);
    m_link->close();
    if (wasReady) {
        qCWarning(lcKaartenklim, "the voice is silent from now on: %s", logLine);
        return;
    }
    qCWarning(lcKaartenklim, "%s", logLine);
    tell(false, why);
}

void SpeechVoice::lose(const char* what)
{
    if (m_ended)
        return;
    if (m_phase == Phase::Ready) {
        // A service that goes away during play leaves one line in the log and a silent voice.
        m_phase = Phase::Gone;
        m_pending.reset();
        m_link->close();
        m_beginTimer.stop();
        setSpeaking(false);
        qCWarning(lcKaartenklim, "the voice is silent from now on: the speech service went away (%s)", what);
        return;
    }
    if (m_phase == Phase::Connecting) {
        // A connection under way that was refused: as if nothing answered.
        startService();
        return;
    }
    fail(serviceFailsText(), "no voice: the speech service went away while the game set up its voice");
}

void SpeechVoice::tell(bool available, const QString& why)
{
    if (m_told)
        return;
    m_told = true;
    emit availability(available, why);
}

QString SpeechVoice::whyNotInstalled(const QString& program)
{
    const Address address = serviceAddress();
    if (!qEnvironmentVariableIsEmpty("SPEECHD_ADDRESS") && address.usable)
        return QString();
    if (!address.path.isEmpty() && QFileInfo::exists(QFile::decodeName(address.path)))
        return QString();
    return findProgram(program.isEmpty() ? kProgram : program).isEmpty() ? noServiceText() : QString();
}

QString SpeechVoice::noServiceText()
{
    return QStringLiteral("Voorlezen kan niet: de spraakdienst (speech-dispatcher) ontbreekt of start niet.");
}

QString SpeechVoice::serviceFailsText()
{
    return QStringLiteral("Voorlezen kan niet: de spraakdienst (speech-dispatcher) werkt niet.");
}

QString SpeechVoice::noDutchVoiceText()
{
    return QStringLiteral(
        "Voorlezen kan niet: de spraakdienst heeft geen Nederlandse stem (speech-dispatcher-espeak-ng).");
}

} // namespace kk
