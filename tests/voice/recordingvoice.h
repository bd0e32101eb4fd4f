#pragma once
// A voice that records what it is given instead of speaking: every sentence in order, every stop
// and the end, and what it would be saying now (the last sentence until a stop or the next one
// cuts it off). It speaks (speakingChanged) from a sentence until a stop or the end, or until the
// test says it has ended.
#include "core/voice.h"

#include <QStringList>

namespace kktest {

class RecordingVoice : public kk::Voice {
public:
    // Tells whether it can speak once the event loop runs, as the speech service does, or, with
    // `answerLater`, when answer() is called (a service that is slow to start). `log`, when given,
    // keeps every sentence also after the voice is gone.
    explicit RecordingVoice(QObject* parent = nullptr, bool available = true, const QString& why = QString(),
                            QStringList* log = nullptr, bool answerLater = false)
        : kk::Voice(parent), m_log(log), m_available(available), m_why(why)
    {
        if (!answerLater)
            QMetaObject::invokeMethod(this, &RecordingVoice::answer, Qt::QueuedConnection);
    }
    void answer() { emit availability(m_available, m_why); }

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
    void end() override
    {
        events << QStringLiteral("end");
        speaking.clear();
        setSpeaking(false);
    }

    QStringList said;
    QStringList events;
    QString speaking;

private:
    QStringList* m_log;
    bool m_available;
    QString m_why;
};

} // namespace kktest
