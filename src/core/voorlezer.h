#pragma once
// What the game reads aloud, and when: for a child who cannot read yet. It follows the game model's
// announcements and hears of every box, screen and control that a child would read or point at,
// and hands each sentence to the voice as it comes. It never queues: a new sentence cuts off the
// old, and nothing waits for it.
//
// What it says, when on, at every moment a child must act:
// - a box as it opens: its title and its first paragraph (the verdict of a guess), then what a
//   screen reader reads with it (the new card, how to answer the name prompt), then its other
//   lines; when the box closes, whatever of it is still being said stops;
// - after the box of a guess has closed: the new total and what to do next;
// - each new series: its first card, the game screen's question and its stake instruction, and
//   the time left; the time left again when 5 and when 1 minute is left;
// - a stake: "Je hebt nu N punten ingezet." and which button is Lager and which is Hoger;
// - a screen as it opens: the viewer's title and the child's line, the goodbye's greeting, the
//   help text (which stops when the help closes);
// - a control the pointer rests on or that gets the keyboard focus: its name;
// - the switch "Voorlezen" as it is ticked and unticked: that reading aloud is on, or off.
// It says nothing while off, without a voice, or while the desktop's screen reader runs (that one
// already reads the same texts), and then stops nothing either; while the screen reader is still
// being asked about, it keeps the latest sentence for when the answer has come.
#include "core/voice.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>

namespace kk {

class GameModel;

class Voorlezer : public QObject {
    Q_OBJECT
public:
    explicit Voorlezer(QObject* parent = nullptr);

    // The voice to speak with; none until the speech service is there.
    void setVoice(Voice* voice);
    Voice* voice() const { return m_voice; }
    // The switch "Voorlezen".
    void setOn(bool on);
    bool isOn() const { return m_on; }
    // Whether the desktop's screen reader runs.
    void setScreenReaderRunning(bool running);
    // The screen reader has been asked about and not yet answered: until it has, the latest
    // sentence is kept, and said once it is known that no screen reader runs.
    void awaitScreenReader();
    // Whether it speaks now: on, with a voice, and no screen reader running (nor being asked about).
    bool speaks() const;

    // Follows the game of a game screen; `seriesText` is what the screen asks at each new series.
    void follow(const GameModel& game, const QString& seriesText);

    // The switch "Voorlezen" ticked: on, and it says so. Unticked: it says so, its last sentence,
    // and is off.
    // Ticked: says so, then `then` (what the screen with the switch asks of the child).
    void switchedOn(const QString& then = QString());
    void switchedOff();
    static QString onText();
    static QString offText();

    void boxOpened(const QString& title, const QString& prompt, const QString& description);
    void boxClosed();
    // A screen opened with this text to read.
    void screenOpened(const QString& text);
    // The help opened with its text, and closed again. It is read paragraph by paragraph, with a
    // pause between them; a stake, a guess or any control pressed stops it.
    void helpOpened(const QString& text);
    void helpClosed();
    // A control was pressed (a button, an icon): the help being read stops.
    void controlPressed();
    // How long the voice pauses between two paragraphs of the help.
    static constexpr int HelpPauseMs = 700;
    // The pause after a paragraph is over: the next one is said. The timer calls this; tests call it
    // instead of waiting.
    void helpPauseElapsed();
    // The name of a control the pointer rests on, or that got the keyboard focus.
    void controlNamed(const QString& name);

    // The sentences of our own that tell a child what to do, in a child's words.
    static QString seriesSentence(const QString& firstCard, const QString& seriesText, qint16 tijd);
    static QString afterStakeSentence(qint16 inzet);
    static QString afterGuessSentence(double total, bool seriesEnded);
    static QString timeLeftSentence(qint16 tijd);

    // A text as it is said: its lines (joined by CR LF on screen, empty lines between paragraphs)
    // one after the other, each ending where it ended, and the parts so joined in their order.
    static QString spoken(const QStringList& parts);

private:
    // What is being said, so that the end of its box or screen stops only that.
    enum class Speaking { Nothing, Box, Help, Other };
    void say(const QString& text, Speaking what);
    void stopIf(Speaking what);

    QPointer<Voice> m_voice;
    bool m_on = false;
    bool m_screenReader = false;
    bool m_screenReaderAwaited = false;
    Speaking m_speaking = Speaking::Nothing;
    // The sentence kept while the screen reader is awaited, and what it belongs to.
    struct Held {
        QString text;
        Speaking what;
    };
    std::optional<Held> m_held;
    // What follows the box of a guess once it has closed.
    std::optional<QString> m_afterBox;
    // The paragraphs of the help still to be read, and the pause before the next one.
    QStringList m_helpLeft;
    QTimer m_helpPause;
    bool m_boxOpen = false;
};

} // namespace kk
