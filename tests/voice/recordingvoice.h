#pragma once
// A voice that records what it is given instead of speaking: every sentence in order, every stop,
// and what it would be saying now (the last sentence until a stop or the next one cuts it off).
// It speaks (speakingChanged) from a sentence until a stop, or until the test says it has ended.
#include "voice/voice.h"

#include <QStringList>

namespace kktest {

class RecordingVoice : public kk::Voice {
public:
    // Tells whether it can speak once the event loop runs, as the speech service does.
    // `log`, when given, keeps every sentence also after the voice is gone.
    explicit RecordingVoice(QObject* parent = nullptr, bool available = true, const QString& why = QString(),
                            QStringList* log = nullptr)
        : kk::Voice(parent), m_log(log)
    {
        QMetaObject::invokeMethod(
            this, [this, available, why] { emit availability(available, why); }, Qt::QueuedConnection);
    }

    void say(const QString& text) override
    {
        said << text;
        if (m_log)
            *m_log << text;
        events << QStringLiteral("say: ") + text;
        speaking = text;
        setSpeaking(true);
    }
    void stop() override
    {
        events << QStringLiteral("stop");
        speaking.clear();
        setSpeaking(false);
    }
    // The sentence has been said to its end.
    void finish()
    {
        speaking.clear();
        setSpeaking(false);
    }

    QStringList said;
    QStringList events;
    QString speaking;

private:
    QStringList* m_log;
};

} // namespace kktest
