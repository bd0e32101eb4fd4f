#pragma once
// Something that reads Dutch sentences aloud: the desktop's speech service in the program, a
// recording voice in tests. It is never in the way: say() cuts off whatever is still being said
// and returns at once; nothing waits for speech.
#include <QObject>
#include <QString>

namespace kk {

class Voice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Says the sentence, cutting off the one still being said.
    virtual void say(const QString& text) = 0;
    // Stops speaking.
    virtual void stop() = 0;

signals:
    // Whether Dutch can be spoken at all, told once, some time after the voice is made. When it
    // cannot, `why` says so in a Dutch sentence a parent can read.
    void availability(bool available, const QString& why);
};

} // namespace kk
