#pragma once
// Reading aloud, as one whole: the switch "Voorlezen" (remembered per user, or --voorlezen for one
// run), the voice that speaks and its lifecycle, what is said and when (Voorlezer), the controls
// that say their name and the watch on the desktop's screen reader. It knows no screen: the flow
// hands it each moment as a plain text (what a screen would read aloud, its spokenText()) and the
// game's model, and shows the switch as it says.
//
// The voice is made as soon as reading aloud can be wanted: at the start when the switch is on (or
// --voorlezen), else when it is ticked. It is kept for the rest of the run, also while the switch
// is off, and is given every sentence at once: what it is asked while it (or the speech service)
// starts it says once it is ready. Whether the switch can be offered is learnt without making a
// voice while it is off (whether the speech service is installed); whether the service speaks
// Dutch, once the voice has answered. However the program ends, the voice's speech stops with it.
#include "core/voice.h"
#include "core/voorlezer.h"

#include "toolkit/toolkit.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace tk {
class AtEnd;
}

namespace kk {

class GameModel;
class ScreenReaderWatch;
class TalkingControls;

class ReadAloud : public QObject {
    Q_OBJECT
public:
    // Reads the switch as it was last saved, and hears of every box `seams` opens from now on.
    explicit ReadAloud(tk::Seams& seams, QObject* parent = nullptr);
    ~ReadAloud() override;
    ReadAloud(const ReadAloud&) = delete;
    ReadAloud& operator=(const ReadAloud&) = delete;

    // What makes the voice (the desktop's speech service in the program, a recording voice in
    // tests); without one the game cannot read aloud. `check`, when given, tells without making a
    // voice whether one could be had here (an empty text when it may be, else why not).
    using VoiceMaker = std::function<Voice*(QObject* parent)>;
    using VoiceCheck = std::function<QString()>;
    void setVoiceMaker(VoiceMaker maker, VoiceCheck check = {});
    // --voorlezen: read aloud for this run, whatever the switch says.
    void setForRun(bool on) { m_forRun = on; }
    // Whether reading aloud is wanted: the switch, or --voorlezen.
    bool wanted() const { return m_switch || m_forRun; }

    // The program has started (its first frame is out): the voice is made when it is wanted.
    void start();
    // The switch is shown: whether it can be offered is told by availabilityChanged(), now.
    void switchShown();
    // The child (or a parent) ticked or unticked the switch: that holds from now on, also for the
    // next run; reading aloud says so.
    // `then`: what the screen with the switch asks of the child, said after "on".
    void setSwitch(bool on, const QString& then = QString());

    // What is read aloud: the game of a game screen (`seriesText`: what the screen asks at each new
    // series), a screen that opened with its text, the help as it opens and closes.
    void follow(const GameModel& game, const QString& seriesText);
    void screenOpened(const QString& text);
    void helpOpened(const QString& text);
    void helpClosed();

    // What decides what is said; the controls that say their name while reading aloud is on; the
    // watch on the desktop's screen reader, once reading aloud has been on.
    Voorlezer& voorlezer() { return m_voorlezer; }
    TalkingControls* talkingControls() const { return m_talking.get(); }
    ScreenReaderWatch* screenReader() const;

signals:
    // Whether the switch can be offered, and why not (a Dutch sentence for a parent): when the switch
    // is shown, and whenever that changes.
    void availabilityChanged(bool available, const QString& why);
    // The voice starts speaking or has stopped (Voice::speakingChanged): the music steps back
    // meanwhile.
    void speakingChanged(bool speaking);

private:
    QString whyNoVoice() const;
    void makeVoice();
    void voiceAvailability(Voice* voice, bool available, const QString& why);
    void unavailable(const QString& why);
    void startReading();

    tk::Seams& m_seams;
    Voorlezer m_voorlezer;
    VoiceMaker m_makeVoice;
    VoiceCheck m_checkVoice;
    QPointer<Voice> m_voice;
    // Whether a voice can speak here, once one said so; why not, when it cannot.
    enum class State { Unknown, Works, Unavailable } m_state = State::Unknown;
    QString m_why;
    bool m_forRun = false;
    bool m_switch = false;
    bool m_unavailableLogged = false;
    std::unique_ptr<TalkingControls> m_talking;
    QPointer<ScreenReaderWatch> m_screenReader;
    std::unique_ptr<tk::AtEnd> m_atEnd;
};

} // namespace kk
