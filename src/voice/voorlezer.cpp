#include "voice/voorlezer.h"

#include "game/gamemodel.h"
#include "game/turn.h"

#include <QRegularExpression>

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
    if (m_on && !on)
        stopIf(m_speaking);
    m_on = on;
}

void Voorlezer::setScreenReaderRunning(bool running)
{
    // The screen reader takes over from the next sentence on. The one being said is let finish: the
    // speech service's stop silences every program's speech, the screen reader's too.
    if (running && !m_screenReader)
        m_speaking = Speaking::Nothing;
    m_screenReader = running;
}

bool Voorlezer::speaks() const
{
    return m_on && m_voice && !m_screenReader;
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
    if (!speaks() || text.isEmpty())
        return;
    m_voice->say(text);
    m_speaking = what;
}

void Voorlezer::stopIf(Speaking what)
{
    if (what == Speaking::Nothing || m_speaking != what)
        return;
    m_speaking = Speaking::Nothing;
    // Never while a screen reader runs: the service's stop would silence it as well.
    if (m_voice && !m_screenReader)
        m_voice->stop();
}

} // namespace kk
