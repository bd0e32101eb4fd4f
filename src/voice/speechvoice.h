#pragma once
// The desktop's speech service as the game's voice: speech-dispatcher, spoken to in its own protocol
// (SSIP) over its socket, with a Dutch voice chosen by name whatever language the session names.
//
// Everything happens on the user-interface thread without ever waiting for the service: the socket
// is non-blocking and read when the service answers, and a service that is not there yet is started
// as its client library starts it (`speech-dispatcher --spawn`) by a process we do not wait for. A
// service that is slow to start, or that never answers, is waited for: the voice simply says
// nothing yet, and no thread or call is left behind. Until the voice is ready it keeps the latest
// request (a sentence, or a stop), which it carries out as soon as the service has answered.
//
// With espeak-ng's speech module the voice is ready as soon as the service has said it has that
// module: espeak-ng's "Dutch" is chosen at once. Other modules are searched for a Dutch voice in the
// service's list of voices.
//
// It is speaking (speakingChanged) from say() on, until the service reports the sentence over or
// cut off, or stop() is called; a sentence that has not begun after beginLimit counts as over (and
// speaks again should it begin after all).
//
// It only ever cancels its own messages (CANCEL SELF): a screen reader speaking through the same
// service is never cut off. At the program's end it cancels what it said, waiting a short, bounded
// while for the service to confirm, so that the service does not go on with our sentence.
#include "core/voice.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QProcess;

namespace kk {

class SpeechVoice : public Voice {
    Q_OBJECT
public:
    // Connects to the service at once (starting it when it is not there); availability() follows
    // once it has answered, or at once when it cannot be had.
    explicit SpeechVoice(QObject* parent = nullptr);
    // The same, starting `program` (a path, or a name looked up on PATH) instead of speech-dispatcher
    // when no service answers: for tests, a program that is missing.
    SpeechVoice(const QString& program, QObject* parent);
    // Ends as end() does.
    ~SpeechVoice() override;

    void say(const QString& text) override;
    void stop() override;
    void end() override;

    // Whether the service could be had here, found without starting or asking it (the address it
    // answers at, or the program that starts it): empty when it may be, else why not.
    static QString whyNotInstalled(const QString& program = QString());

    // The sentences availability() gives when Dutch cannot be spoken.
    static QString noServiceText();
    static QString serviceFailsText();
    static QString noDutchVoiceText();

    // How long end() waits for the service to confirm that our speech is cancelled.
    static constexpr std::chrono::milliseconds endWait{300};
    // How long a sentence may take to begin before the voice counts as not speaking after all.
    static constexpr std::chrono::milliseconds beginLimit{3000};

    class Link;

private:
    enum class Phase { Connecting, Starting, Handshake, Ready, Failed, Gone };

    void connectToService();
    void connected();
    void startService();
    void serviceStarted(int exitCode, bool crashed);
    void retryLater();
    void handshake();
    void searchVoice(QStringList modules);
    void useVoice(const QString& module, const QString& voice);
    void fail(const QString& why, const char* logLine);
    void lose(const char* what);
    void request(const QString& text);
    void pump();
    void heard(int code, const QList<QByteArray>& lines);
    void queued(qint64 id, unsigned serial);

    // Tells availability() once: the first answer counts.
    void tell(bool available, const QString& why);

    QString m_program;
    Phase m_phase = Phase::Connecting;
    std::unique_ptr<Link> m_link;
    QProcess* m_starter = nullptr;
    bool m_startTried = false;
    int m_retries = 0;
    QTimer m_retry;
    QTimer m_beginTimer;
    // The latest request's number; the service's number of each sentence given, with its request's;
    // events about sentences whose number is not known yet.
    unsigned m_serial = 0;
    std::map<qint64, unsigned> m_messages;
    std::vector<std::pair<qint64, int>> m_early;
    // The latest request not yet carried out: a sentence, or an empty text for a stop.
    std::optional<QString> m_pending;
    bool m_spoken = false;
    bool m_told = false;
    bool m_ended = false;
};

} // namespace kk
