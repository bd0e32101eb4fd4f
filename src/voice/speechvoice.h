#pragma once
// The desktop's speech service as the game's voice: Qt's TextToSpeech on speech-dispatcher, with a
// Dutch voice. The service's client library blocks while it connects (the service is started on
// the first request, which takes a while) and for as long as a hung service does not answer, so the
// engine lives on a thread of its own with its own event loop: say() and stop() leave the latest
// request there and return at once, and nothing on the user-interface thread ever waits for it
// beyond the short, bounded wait when the voice is destroyed.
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

    struct Channel;

private slots:
    // Tells availability() once: the first answer counts.
    void tell(bool available, const QString& why);

private:
    void request(const QString& text);

    std::shared_ptr<Channel> m_channel;
    std::thread m_thread;
    QTimer m_answerTimer;
    bool m_told = false;
};

} // namespace kk
