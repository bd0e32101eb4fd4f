#include "core/voorlezer.h"

#include "core/gamemodel.h"
#include "core/speakable.h"
#include "core/turn.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace kk {

Voorlezer::Voorlezer(QObject* parent) : QObject(parent)
{
    m_helpPause.setSingleShot(true);
    m_helpPause.setInterval(HelpPauseMs);
    connect(&m_helpPause, &QTimer::timeout, this, &Voorlezer::helpPauseElapsed);
}

void Voorlezer::setVoice(Voice* voice)
{
    if (m_voice && m_voice != voice) {
        disconnect(m_voice, &Voice::speakingChanged, this, nullptr);
        m_voice->stop();
    }
    if (voice && voice != m_voice)
        connect(voice, &Voice::speakingChanged, this, [this](bool speaking) {
            // A paragraph of the help said to its end: the next one after a pause.
            if (!speaking && m_speaking == Speaking::Help && !m_helpLeft.isEmpty())
                m_helpPause.start();
        });
    m_voice = voice;
    m_speaking = Speaking::Nothing;
    // A sentence asked for before there was a voice is said now.
    if (m_voice && !m_screenReaderAwaited)
        if (std::optional<Held> held = std::exchange(m_held, std::nullopt); held && !m_screenReader)
            say(held->text, held->what);
}

void Voorlezer::setOn(bool on)
{
    if (m_on && !on) {
        m_helpLeft.clear();
        m_helpPause.stop();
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

void Voorlezer::switchedOn(const QString& then)
{
    setOn(true);
    say(then.isEmpty() ? onText() : onText() + u' ' + spoken({then}), Speaking::Other);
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
    connect(&game, &GameModel::seriesDealt, this, [this, seriesText, &game](const Card& first) {
        say(seriesSentence(cardName(first), seriesText, game.tijd()), Speaking::Other);
    });
    connect(&game, &GameModel::stakeSet, this,
            [this](qint16 inzet) { say(afterStakeSentence(inzet), Speaking::Other); });
    // The card turns before its box opens; what comes after the box is said once it has closed.
    connect(&game, &GameModel::cardTurned, this,
            [this](const GuessResult& r) { m_afterBox = afterGuessSentence(r.total, r.seriesEnded); });
    connect(&game, &GameModel::tijdChanged, this, [this, &game](qint16 tijd) {
        if (tijd != 50 && tijd != 10)
            return;
        // Never over the verdict: the child hears it when the guess's box has closed.
        if (m_boxOpen || game.judging())
            m_afterBox = m_afterBox.value_or(QString()) + u' ' + timeLeftSentence(tijd);
        else
            say(timeLeftSentence(tijd), Speaking::Other);
    });
}

QString Voorlezer::seriesSentence(const QString& firstCard, const QString& seriesText, qint16 tijd)
{
    return QStringLiteral("De eerste kaart is ") + firstCard + QStringLiteral(". ") + spoken({seriesText}) + u' ' +
           timeLeftSentence(tijd);
}

QString Voorlezer::afterStakeSentence(qint16 inzet)
{
    return stakeSentence(inzet) +
           QStringLiteral(" Is de volgende kaart lager of hoger? Lager is de gele knop links. Hoger is de blauwe "
                          "knop rechts.");
}

QString Voorlezer::afterGuessSentence(double total, bool seriesEnded)
{
    const QString punten = total == 1 ? QStringLiteral(" punt.") : QStringLiteral(" punten.");
    QString text = QStringLiteral("Je hebt nu ") + QString::number(total) + punten;
    if (!seriesEnded)
        text += QStringLiteral(" Hoeveel punten zet je in op de volgende kaart? Klik op een groene knop.");
    return text;
}

QString Voorlezer::timeLeftSentence(qint16 tijd)
{
    // The clock ticks every 6 seconds: ten ticks a minute.
    const int minutes = std::max(1, (tijd + 5) / 10);
    return minutes == 1 ? QStringLiteral("Je hebt nog 1 minuut.")
                        : QStringLiteral("Je hebt nog ") + QString::number(minutes) + QStringLiteral(" minuten.");
}

void Voorlezer::boxOpened(const QString& title, const QString& prompt, const QString& description)
{
    m_boxOpen = true;
    // The verdict first: a child who closes the box after a second has heard whether the guess was
    // right. The title and the first paragraph, then the description, then the rest.
    static const QRegularExpression paragraphBreak(QStringLiteral("(\\r\\n|\\r|\\n)\\s*(\\r\\n|\\r|\\n)"));
    const QRegularExpressionMatch m = paragraphBreak.match(prompt);
    const QString first = m.hasMatch() ? prompt.left(m.capturedStart()) : prompt;
    const QString rest = m.hasMatch() ? prompt.mid(m.capturedEnd()) : QString();
    say(spoken({title, first, description, rest}), Speaking::Box);
}

void Voorlezer::boxClosed()
{
    m_boxOpen = false;
    stopIf(Speaking::Box);
    if (std::optional<QString> after = std::exchange(m_afterBox, std::nullopt))
        say(after->trimmed(), Speaking::Other);
}

void Voorlezer::screenOpened(const QString& text)
{
    say(spoken({text}), Speaking::Other);
}

void Voorlezer::helpOpened(const QString& text)
{
    static const QRegularExpression paragraphBreak(QStringLiteral("(\\r\\n|\\r|\\n)[ \\t]*(\\r\\n|\\r|\\n)"));
    QStringList parts;
    for (const QString& paragraph : text.split(paragraphBreak))
        if (const QString said = spoken({paragraph}); !said.isEmpty())
            parts << said;
    if (parts.isEmpty())
        return;
    // The help stays open when it has been read: the child hears how to go on.
    parts << spoken({QStringLiteral("Klik op het spel om verder te spelen.")});
    const QString first = parts.takeFirst();
    say(first, Speaking::Help);
    if (speaks())
        m_helpLeft = parts;
}

void Voorlezer::helpPauseElapsed()
{
    m_helpPause.stop();
    if (m_speaking != Speaking::Help || m_helpLeft.isEmpty())
        return;
    const QStringList left = std::exchange(m_helpLeft, {});
    say(left.first(), Speaking::Help);
    m_helpLeft = left.mid(1);
}

void Voorlezer::helpClosed()
{
    m_helpLeft.clear();
    m_helpPause.stop();
    stopIf(Speaking::Help);
}

void Voorlezer::controlPressed()
{
    helpClosed();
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
    if (!m_on || m_screenReader || text.isEmpty())
        return;
    // Anything else said ends the reading of the help.
    if (what != Speaking::Help) {
        m_helpLeft.clear();
        m_helpPause.stop();
    }
    // Kept until the voice is there and the screen reader's answer is in: the newest only.
    if (!m_voice || m_screenReaderAwaited) {
        m_held = Held{text, what};
        return;
    }
    // As a reader says it: no pause lost, no abbreviation spelled.
    m_voice->say(speakable(text));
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
    // Never while a screen reader runs: it reads instead, and the game touches nothing of it.
    if (m_voice && !m_screenReader)
        m_voice->stop();
}

} // namespace kk
