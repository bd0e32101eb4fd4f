#include "voice/voorlezer.h"

#include "game/gamemodel.h"
#include "game/turn.h"

#include <QRegularExpression>

#include <utility>

namespace kk {

Voorlezer::Voorlezer(QObject* parent) : QObject(parent)
{
}

void Voorlezer::setVoice(Voice* voice)
{
    if (m_voice && m_voice != voice)
        m_voice->stop();
    m_voice = voice;
    m_speaking = Speaking::Nothing;
}

void Voorlezer::setOn(bool on)
{
    if (m_on && !on) {
        m_held.reset();
        stopIf(m_speaking);
    }
    m_on = on;
}

void Voorlezer::setScreenReaderRunning(bool running)
{
    // The screen reader takes over from the next sentence on. The one being said is let finish.
    if (running && !m_screenReader)
        m_speaking = Speaking::Nothing;
    m_screenReader = running;
    m_screenReaderAwaited = false;
    if (std::optional<Held> held = std::exchange(m_held, std::nullopt); held && !running)
        say(held->text, held->what);
}

void Voorlezer::awaitScreenReader()
{
    m_screenReaderAwaited = true;
}

void Voorlezer::switchedOn()
{
    setOn(true);
    say(onText(), Speaking::Other);
}

void Voorlezer::switchedOff()
{
    if (!m_on)
        return;
    // Said to its end: nothing stops it, the voice only goes quiet after it.
    say(offText(), Speaking::Other);
    m_held.reset();
    m_on = false;
}

QString Voorlezer::onText()
{
    return QStringLiteral("Voorlezen staat aan.");
}

QString Voorlezer::offText()
{
    return QStringLiteral("Voorlezen staat uit.");
}

bool Voorlezer::speaks() const
{
    return m_on && m_voice && !m_screenReader && !m_screenReaderAwaited;
}

void Voorlezer::follow(const GameModel& game, const QString& seriesText)
{
    connect(&game, &GameModel::seriesDealt, this, [this, seriesText] { say(seriesText, Speaking::Other); });
    connect(&game, &GameModel::stakeSet, this, [this](qint16 inzet) { say(stakeSentence(inzet), Speaking::Other); });
}

void Voorlezer::boxOpened(const QString& title, const QString& prompt, const QString& description)
{
    say(spoken({description, title, prompt}), Speaking::Box);
}

void Voorlezer::boxClosed()
{
    stopIf(Speaking::Box);
}

void Voorlezer::screenOpened(const QString& text)
{
    say(spoken({text}), Speaking::Other);
}

void Voorlezer::helpOpened(const QString& text)
{
    say(spoken({text}), Speaking::Help);
}

void Voorlezer::helpClosed()
{
    stopIf(Speaking::Help);
}

void Voorlezer::controlNamed(const QString& name)
{
    say(name, Speaking::Other);
}

QString Voorlezer::spoken(const QStringList& parts)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    // A paragraph ends in a full stop when it has no mark of its own, so that the voice pauses
    // after a heading or a title as a reader would.
    static const QString endMarks = QStringLiteral(".!?:;)\u2026");
    QStringList out;
    auto endParagraph = [&](QStringList& paragraph) {
        if (paragraph.isEmpty())
            return;
        QString text = paragraph.join(u' ');
        if (!endMarks.contains(text.back()))
            text += u'.';
        out << text;
        paragraph.clear();
    };
    for (const QString& part : parts) {
        QStringList paragraph;
        for (const QString& line : part.split(lineBreak)) {
            const QString text = line.simplified();
            if (text.isEmpty())
                endParagraph(paragraph);
            else
                paragraph << text;
        }
        endParagraph(paragraph);
    }
    return out.join(u' ');
}

void Voorlezer::say(const QString& text, Speaking what)
{
    if (!m_on || !m_voice || m_screenReader || text.isEmpty())
        return;
    if (m_screenReaderAwaited) {
        m_held = Held{text, what};
        return;
    }
    m_voice->say(text);
    m_speaking = what;
}

void Voorlezer::stopIf(Speaking what)
{
    // A kept sentence whose box or help has closed is not said any more.
    if (m_held && m_held->what == what && what != Speaking::Nothing)
        m_held.reset();
    if (what == Speaking::Nothing || m_speaking != what)
        return;
    m_speaking = Speaking::Nothing;
    // Never while a screen reader runs: the service's stop would silence it as well.
    if (m_voice && !m_screenReader)
        m_voice->stop();
}

} // namespace kk
