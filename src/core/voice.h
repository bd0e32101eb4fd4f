#pragma once
// Something that reads Dutch sentences aloud: the desktop's speech service in the program, a
// recording voice in tests. It is never in the way: say() cuts off whatever is still being said
// and returns at once; nothing waits for speech. A sentence asked for before the voice is ready is
// kept (only the latest) and said once it is.
#include <QObject>
#include <QString>

namespace kk {

class Voice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // A voice that goes while it speaks says that it has stopped.
    ~Voice() override
    {
        if (m_speaking)
            emit speakingChanged(false);
    }

    // Says the sentence, cutting off the one still being said (or kept).
    virtual void say(const QString& text) = 0;
    // Stops speaking, and forgets a sentence kept for later.
    virtual void stop() = 0;
    // The program ends: whatever this voice has said stops now, before the process goes, and it says
    // nothing more. May wait a short, bounded while for the speech service to confirm.
    virtual void end() = 0;

    // Whether a sentence is being said (or is about to be: from say() on).
    bool isSpeaking() const { return m_speaking; }

signals:
    // Whether Dutch can be spoken at all, told once, when the voice knows: as soon as it is ready,
    // or as soon as it is sure that it cannot speak. When it cannot, `why` says so in a Dutch
    // sentence a parent can read. A service that is slow to start is waited for, so this may take
    // a while, or (a service that never answers) never come.
    void availability(bool available, const QString& why);
    // The voice starts speaking (from a say() on, before the first sound, so that whatever should
    // make room for it can begin to) or has stopped: the sentence said, cut off, or never begun.
    // A sentence that cuts off another is one stretch of speaking.
    void speakingChanged(bool speaking);

protected:
    void setSpeaking(bool speaking)
    {
        if (speaking == m_speaking)
            return;
        m_speaking = speaking;
        emit speakingChanged(speaking);
    }

private:
    bool m_speaking = false;
};

} // namespace kk
