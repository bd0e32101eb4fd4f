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

    // Says the sentence, cutting off the one still being said (or kept).
    virtual void say(const QString& text) = 0;
    // Stops speaking, and forgets a sentence kept for later.
    virtual void stop() = 0;
    // The program ends: whatever this voice has said stops now, before the process goes, and it says
    // nothing more. May wait a short, bounded while for the speech service to confirm.
    virtual void end() = 0;

signals:
    // Whether Dutch can be spoken at all, told once, when the voice knows: as soon as it is ready,
    // or as soon as it is sure that it cannot speak. When it cannot, `why` says so in a Dutch
    // sentence a parent can read. A service that is slow to start is waited for, so this may take
    // a while, or (a service that never answers) never come.
    void availability(bool available, const QString& why);
};

} // namespace kk
