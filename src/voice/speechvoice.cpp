#include "voice/speechvoice.h"
#include "toolkit/logging.h"
#include "toolkit/threads.h"

#include <QEventLoop>
#include <QLocale>
#include <QTextToSpeech>
#include <QVoice>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <pthread.h>

namespace kk {

namespace {
const QString kEngine = QStringLiteral("speechd");
class Speaker;
} // namespace

// What the user-interface thread and the speech thread share. The thread holds it too, so that a
// thread left behind by a hung service never reaches a voice that is gone.
struct SpeechVoice::Channel {
    std::mutex mutex;
    // The voice, on the user-interface thread: null once it is being destroyed.
    QObject* voice = nullptr;
    // The speaker, on the speech thread: set while its event loop can take requests.
    Speaker* speaker = nullptr;
    bool closing = false;
    // The latest request (an empty text: stop) and its number, and whether the speaker has been
    // woken for it.
    QString text;
    uint serial = 0;
    bool pending = false;
    bool woken = false;
    // Set when the speech thread is about to end.
    bool ended = false;
    std::condition_variable endedChanged;
};

namespace {

// The engine and its event loop, on the speech thread.
class Speaker : public QObject {
public:
    Speaker(std::shared_ptr<SpeechVoice::Channel> channel, const QString& engine, QEventLoop& loop)
        : m_channel(std::move(channel)), m_engineName(engine), m_loop(loop)
    {
    }

    // Makes the engine and chooses a Dutch voice; tells the voice whether it can speak. Blocks as
    // long as the service takes to connect.
    void open()
    {
        const QString why = makeEngine();
        tell(why.isEmpty(), why);
        if (!why.isEmpty()) {
            m_tts.reset();
            return;
        }
        connect(m_tts.get(), &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            // The service says when a sentence begins and when it ends or is cancelled. After a
            // new sentence has been given, the end of the one it cut off comes before the new
            // one begins: only an end after the beginning is the new sentence's.
            if (state == QTextToSpeech::Speaking) {
                m_begun = true;
                report(true);
            } else if (state == QTextToSpeech::Error || m_begun) {
                m_begun = false;
                report(false);
            }
            // A service that goes away during play leaves one line in the log and a silent voice.
            if (state == QTextToSpeech::Error && !m_logged) {
                m_logged = true;
                qCWarning(lcKaartenklim, "the voice is silent from now on: the speech service failed (%s)",
                          qUtf8Printable(m_tts->errorString()));
            }
        });
        take();
    }

    // Acts on the latest request: cuts off what is being said, then says the new sentence.
    void take()
    {
        QString text;
        {
            std::lock_guard lock(m_channel->mutex);
            m_channel->woken = false;
            if (!m_channel->pending)
                return;
            m_channel->pending = false;
            text = std::move(m_channel->text);
            m_serial = m_channel->serial;
        }
        m_begun = false;
        if (!m_tts || m_tts->state() == QTextToSpeech::Error) {
            report(false);
            return;
        }
        m_tts->stop();
        if (text.isEmpty())
            report(false);
        else
            m_tts->say(text);
    }

    // What is said ends with the program: the service would otherwise finish the sentence.
    void close()
    {
        if (m_tts && m_tts->state() != QTextToSpeech::Error)
            m_tts->stop();
        m_tts.reset();
    }

    void quit() { m_loop.quit(); }

private:
    // Empty when the engine is ready with a Dutch voice, else why not.
    QString makeEngine()
    {
        if (!QTextToSpeech::availableEngines().contains(m_engineName))
            return SpeechVoice::noServiceText();
        m_tts = std::make_unique<QTextToSpeech>(m_engineName);
        // Without a voice for the desktop's own language the engine starts in error, but it lists
        // the voices there are: without any, the service has no voice at all.
        if (m_tts->state() == QTextToSpeech::Error) {
            if (m_tts->errorReason() == QTextToSpeech::ErrorReason::Initialization)
                return SpeechVoice::noServiceText();
            if (m_tts->availableLocales().isEmpty())
                return SpeechVoice::serviceFailsText();
        }
        // Dutch of the Netherlands if there is one, else any Dutch.
        QLocale dutch(QLocale::C);
        for (const QLocale& locale : m_tts->availableLocales()) {
            if (locale.language() != QLocale::Dutch)
                continue;
            if (dutch.language() != QLocale::Dutch || locale.territory() == QLocale::Netherlands)
                dutch = locale;
        }
        if (dutch.language() != QLocale::Dutch)
            return SpeechVoice::noDutchVoiceText();
        m_tts->setLocale(dutch);
        const QList<QVoice> voices = m_tts->availableVoices();
        if (voices.isEmpty())
            return SpeechVoice::noDutchVoiceText();
        QVoice chosen = voices.first();
        for (const QVoice& voice : voices) {
            if (voice.name() == QLatin1String("Dutch"))
                chosen = voice;
        }
        m_tts->setVoice(chosen);
        if (m_tts->state() == QTextToSpeech::Error)
            return SpeechVoice::serviceFailsText();
        return QString();
    }

    void tell(bool available, const QString& why)
    {
        std::lock_guard lock(m_channel->mutex);
        if (!m_channel->voice)
            return;
        // Told through the voice's event loop: a voice destroyed before then drops it.
        QMetaObject::invokeMethod(m_channel->voice, "tell", Qt::QueuedConnection, Q_ARG(bool, available),
                                  Q_ARG(QString, why));
    }

    // Tells the voice whether the request taken last is being said.
    void report(bool speaking)
    {
        std::lock_guard lock(m_channel->mutex);
        if (!m_channel->voice)
            return;
        QMetaObject::invokeMethod(m_channel->voice, "heard", Qt::QueuedConnection, Q_ARG(uint, m_serial),
                                  Q_ARG(bool, speaking));
    }

    std::shared_ptr<SpeechVoice::Channel> m_channel;
    QString m_engineName;
    QEventLoop& m_loop;
    std::unique_ptr<QTextToSpeech> m_tts;
    bool m_logged = false;
    // The request taken last, and whether the service has begun to say it.
    uint m_serial = 0;
    bool m_begun = false;
};

// The speech thread: the speaker's event loop until the voice closes it.
void run(const std::shared_ptr<SpeechVoice::Channel>& channel, const QString& engine)
{
    // A write to a service that has gone away must not end the program: the write fails instead.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    {
        QEventLoop loop;
        Speaker speaker(channel, engine, loop);
        bool closing = false;
        {
            std::lock_guard lock(channel->mutex);
            closing = channel->closing;
            if (!closing)
                channel->speaker = &speaker;
        }
        if (!closing) {
            speaker.open();
            loop.exec();
            {
                std::lock_guard lock(channel->mutex);
                channel->speaker = nullptr;
            }
            speaker.close();
        }
    }
    std::lock_guard lock(channel->mutex);
    channel->ended = true;
    channel->endedChanged.notify_all();
}

} // namespace

SpeechVoice::SpeechVoice(QObject* parent) : SpeechVoice(kEngine, parent)
{
}

SpeechVoice::SpeechVoice(const QString& engine, QObject* parent) : Voice(parent), m_channel(std::make_shared<Channel>())
{
    m_channel->voice = this;
    m_answerTimer.setSingleShot(true);
    connect(&m_answerTimer, &QTimer::timeout, this, [this] { tell(false, serviceFailsText()); });
    m_answerTimer.start(answerLimit);
    m_beginTimer.setSingleShot(true);
    m_beginTimer.setInterval(beginLimit);
    connect(&m_beginTimer, &QTimer::timeout, this, [this] { setSpeaking(false); });
    if (!tk::startThread(m_thread, [channel = m_channel, engine] { run(channel, engine); })) {
        // Told from the event loop, once whoever made the voice has connected to it.
        qCWarning(lcKaartenklim, "no voice: no thread could be started for the speech service");
        m_answerTimer.start(0);
    }
}

SpeechVoice::~SpeechVoice()
{
    std::unique_lock lock(m_channel->mutex);
    m_channel->voice = nullptr;
    m_channel->closing = true;
    if (Speaker* speaker = m_channel->speaker) {
        QMetaObject::invokeMethod(
            speaker, [speaker] { speaker->quit(); }, Qt::QueuedConnection);
    }
    if (!m_thread.joinable())
        return;
    const bool ended = m_channel->endedChanged.wait_for(lock, closeWait, [this] { return m_channel->ended; });
    lock.unlock();
    if (ended)
        m_thread.join();
    else
        m_thread.detach();
}

void SpeechVoice::say(const QString& text)
{
    request(text);
}

void SpeechVoice::stop()
{
    request(QString());
}

void SpeechVoice::request(const QString& text)
{
    {
        std::lock_guard lock(m_channel->mutex);
        m_channel->text = text;
        m_channel->pending = true;
        m_channel->serial = ++m_serial;
        if (Speaker* speaker = m_channel->speaker; speaker && !m_channel->woken) {
            m_channel->woken = true;
            QMetaObject::invokeMethod(
                speaker, [speaker] { speaker->take(); }, Qt::QueuedConnection);
        }
    }
    // Speaking from now on, before the service has begun: whatever makes room for the voice has
    // the moment the service takes to begin.
    if (text.isEmpty())
        m_beginTimer.stop();
    else
        m_beginTimer.start();
    setSpeaking(!text.isEmpty());
}

void SpeechVoice::heard(uint serial, bool speaking)
{
    if (serial != m_serial)
        return;
    m_beginTimer.stop();
    setSpeaking(speaking);
}

void SpeechVoice::setAnswerLimit(std::chrono::milliseconds limit)
{
    if (!m_told)
        m_answerTimer.start(limit);
}

void SpeechVoice::tell(bool available, const QString& why)
{
    if (m_told)
        return;
    m_told = true;
    m_answerTimer.stop();
    emit availability(available, why);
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
