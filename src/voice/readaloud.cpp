/*
 * Turns the wish to read aloud into a speaking voice, and withdraws it when none can be had. A
 * start or a tick goes through startReading(), which makes the voice once and then adds the
 * talking controls and the screen reader watch. The voice answers later by signal, which settles
 * m_state; Unavailable is final for the run. The maker has to be set before the first start or
 * showing of the switch, since a missing maker alone leads to that state.
 */
#include "voice/readaloud.h"

#include "core/logging.h"
#include "core/voicesetting.h"
#include "toolkit/toolkit.h"
#include "voice/screenreader.h"
#include "voice/talkingcontrols.h"

namespace kk {

namespace {
QString noVoiceText()
{
    return QStringLiteral("Voorlezen kan niet: er is geen spraakdienst.");
}
} // namespace

ReadAloud::ReadAloud(tk::Seams& seams, QObject* parent)
    : QObject(parent), m_seams(seams), m_switch(voorlezen::load()), m_atEnd(std::make_unique<tk::AtEnd>(seams, [this] {
          // However the program ends: its own speech stops with it.
          if (m_voice)
              m_voice->end();
      }))
{
    // Every box, whoever answers it, is read aloud as it opens while reading aloud is on.
    m_seams.setBoxWatcher({[this](const QString& title, const QString& prompt, const QString& description) {
                               m_voorlezer.boxOpened(title, prompt, description);
                           },
                           [this] { m_voorlezer.boxClosed(); }});
}

ReadAloud::~ReadAloud()
{
    // The watcher's functions hold `this`, while the seams live on: a box opened later would call
    // into a destroyed object.
    m_seams.setBoxWatcher({});
    m_talking.reset();
    m_voorlezer.setVoice(nullptr);
}

void ReadAloud::setVoiceMaker(VoiceMaker maker, VoiceCheck check)
{
    m_makeVoice = std::move(maker);
    m_checkVoice = std::move(check);
}

ScreenReaderWatch* ReadAloud::screenReader() const
{
    return m_screenReader;
}

void ReadAloud::start()
{
    if (wanted())
        startReading();
}

void ReadAloud::switchShown()
{
    if (m_state != State::Unavailable && !m_voice) {
        // unavailable() sends the signal itself, hence the return: the switch hears one answer,
        // not two.
        if (const QString why = whyNoVoice(); !why.isEmpty()) {
            unavailable(why);
            return;
        }
    }
    if (m_state == State::Unavailable)
        emit availabilityChanged(false, m_why);
    else
        emit availabilityChanged(true, QString());
}

void ReadAloud::setSwitch(bool on, const QString& then)
{
    m_switch = on;
    // The tick overrules --voorlezen: left true, it would keep wanted() true after unticking
    // (false || true).
    m_forRun = false;
    voorlezen::save(on);
    if (on) {
        startReading();
        m_voorlezer.switchedOn(then);
    } else {
        // The voice says so and then keeps quiet; it stays, for the next tick.
        m_voorlezer.switchedOff();
        m_talking.reset();
    }
}

void ReadAloud::follow(const GameModel& game, const QString& seriesText)
{
    m_voorlezer.follow(game, seriesText);
}

void ReadAloud::screenOpened(const QString& text)
{
    m_voorlezer.screenOpened(text);
}

void ReadAloud::helpOpened(const QString& text)
{
    m_voorlezer.helpOpened(text);
}

void ReadAloud::helpClosed()
{
    m_voorlezer.helpClosed();
}

QString ReadAloud::whyNoVoice() const
{
    if (!m_makeVoice)
        return noVoiceText();
    // Without a check nothing speaks against a voice, so the text is empty and makeVoice() goes
    // ahead.
    return m_checkVoice ? m_checkVoice() : QString();
}

void ReadAloud::makeVoice()
{
    if (m_voice || m_state == State::Unavailable)
        return;
    if (const QString why = whyNoVoice(); !why.isEmpty()) {
        unavailable(why);
        return;
    }
    Voice* voice = m_makeVoice(this);
    m_voice = voice;
    connect(voice, &Voice::availability, this,
            [this, voice](bool available, const QString& why) { voiceAvailability(voice, available, why); });
    connect(voice, &Voice::speakingChanged, this, &ReadAloud::speakingChanged);
    m_voorlezer.setVoice(voice);
}

void ReadAloud::voiceAvailability(Voice* voice, bool available, const QString& why)
{
    // A voice already given up lives until its deleteLater() runs and may still signal; its answer
    // no longer counts.
    if (voice != m_voice.data())
        return;
    if (!available) {
        unavailable(why.isEmpty() ? noVoiceText() : why);
        return;
    }
    m_state = State::Works;
    emit availabilityChanged(true, QString());
}

void ReadAloud::unavailable(const QString& why)
{
    // It stays so for this run; the switch says why.
    m_state = State::Unavailable;
    m_why = why;
    m_talking.reset();
    m_voorlezer.setOn(false);
    m_voorlezer.setVoice(nullptr);
    // Not deleted at once: this may run inside the voice's own availability signal. Clearing
    // m_voice below makes startReading() see straight away that there is none.
    if (m_voice)
        m_voice->deleteLater();
    m_voice = nullptr;
    emit availabilityChanged(false, m_why);
    if (m_forRun && !m_unavailableLogged) {
        m_unavailableLogged = true;
        qCWarning(lcKaartenklim, "--voorlezen: the game cannot read aloud: %s", qPrintable(m_why));
    }
}

void ReadAloud::startReading()
{
    makeVoice();
    if (!m_voice)
        return;
    m_voorlezer.setOn(true);
    if (!m_talking)
        m_talking = std::make_unique<TalkingControls>(m_voorlezer);
    // Made at the first start and kept when the switch goes off, so a later tick neither connects
    // twice nor asks again.
    if (!m_screenReader) {
        m_screenReader = new ScreenReaderWatch(this);
        connect(m_screenReader, &ScreenReaderWatch::runningChanged, &m_voorlezer, &Voorlezer::setScreenReaderRunning);
        if (m_screenReader->known())
            m_voorlezer.setScreenReaderRunning(m_screenReader->running());
        else
            m_voorlezer.awaitScreenReader();
    }
}

} // namespace kk
