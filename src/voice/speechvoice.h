#pragma once
// The desktop's speech service as the game's voice: Qt's TextToSpeech on speech-dispatcher, with a
// Dutch voice. The service's client library blocks while it connects (the service is started on
// the first request, which takes a while) and for as long as a hung service does not answer, so the
// engine lives on a thread of its own with its own event loop: say() and stop() leave the latest
// request there and return at once, and nothing on the user-interface thread ever waits for it
// beyond the short, bounded wait when the voice is destroyed. It is speaking (speakingChanged) from
// say() on, until the service reports the sentence over, cut off or failed, or stop() is called.
#include "voice/voice.h"

#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <thread>

namespace kk {

class SpeechVoice : public Voice {
    Q_OBJECT
public:
    // Makes the engine (on its own thread) at once; availability() follows when it has connected,
    // or when the service has not answered within answerLimit().
    explicit SpeechVoice(QObject* parent = nullptr);
    // The same with another TextToSpeech engine than "speechd": for tests, an engine that is missing.
    SpeechVoice(const QString& engine, QObject* parent);
    // Stops what is being said and ends the speech thread, waiting for it at most closeWait(): a
    // thread still held by a hung service is left to end with the program.
    ~SpeechVoice() override;

    void say(const QString& text) override;
    void stop() override;

    // The sentences availability() gives when Dutch cannot be spoken.
    static QString noServiceText();
    static QString serviceFailsText();
    static QString noDutchVoiceText();

    // How long the service may take to connect before it counts as failing; for tests, shorter.
    static constexpr std::chrono::milliseconds answerLimit{20000};
    void setAnswerLimit(std::chrono::milliseconds limit);
    static constexpr std::chrono::milliseconds closeWait{500};
    // How long a sentence may take to begin before the voice counts as not speaking after all
    // (the service took it but never spoke); should it begin later, the voice speaks again.
    static constexpr std::chrono::milliseconds beginLimit{3000};

    struct Channel;

private slots:
    // Tells availability() once: the first answer counts.
    void tell(bool available, const QString& why);
    // What the service reports of request `serial`: whether it is being said; reports of a
    // request that a later one has replaced are old news.
    void heard(uint serial, bool speaking);

private:
    void request(const QString& text);

    std::shared_ptr<Channel> m_channel;
    std::thread m_thread;
    QTimer m_answerTimer;
    QTimer m_beginTimer;
    bool m_told = false;
    // The latest request's number.
    uint m_serial = 0;
};

} // namespace kk
