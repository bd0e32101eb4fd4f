#include "core/gamemodel.h"

#include "core/scorefile.h"
#include "core/variant.h"

namespace kk {

QString spelerNaamOf(const QString& typed)
{
    return typed.isEmpty() ? QStringLiteral("vriendje") : typed.normalized(QString::NormalizationForm_C);
}

GameModel::GameModel(int variantCode, Random& random, ScoreFiles& files, QObject* parent)
    : QObject(parent), m_code(variant(variantCode).code), m_turn(variant(variantCode).cards, random),
      m_updates(files, m_code)
{
}

GameModel::~GameModel()
{
    saveKeptTotals();
}

void GameModel::start(const QString& naam)
{
    // A new game never starts under an outcome being shown: its boxes are still open.
    if (judging())
        return;
    m_spelerNaam = spelerNaamOf(naam);
    m_turn.restart();
    m_stakePending = false;
    m_timeUp = false;
    m_tijd = StartTijd;
    emit tijdChanged(m_tijd);
    NieuweReeks();
}

void GameModel::NieuweReeks()
{
    const Card first = m_turn.NieuweReeks();
    emit seriesDealt(first, m_turn.beurt());
}

void GameModel::stake(qint16 inzet)
{
    if (m_phase != Phase::Playing || m_stakePending)
        return;
    m_turn.stake(inzet);
    m_stakePending = true;
    emit stakeSet(inzet);
}

void GameModel::guess(Keuze keuze)
{
    // A guess only stands while its stake waits; a stray key or a second click that arrives while
    // an outcome is shown is not a new guess.
    if (!canGuess() || keuze == Keuze::Geen)
        return;
    const std::optional<GuessResult> r = m_turn.guess(keuze);
    if (!r)
        return;
    m_phase = Phase::ShowingOutcome;
    m_seriesEnds = r->seriesEnded;
    emit cardTurned(*r);
    m_updates.update(m_top, m_spelerNaam, r->total, r->beurtAfter);
    // The screen may say shown() inside this, or any time later.
    emit outcome(*r);
}

void GameModel::shown()
{
    switch (m_phase) {
    case Phase::ShowingOutcome:
        m_stakePending = false;
        if (m_seriesEnds) {
            m_phase = Phase::ShowingSeriesEnd;
            emit seriesEnded(m_turn.scoreOrZero());
            return;
        }
        return playOn();
    case Phase::ShowingSeriesEnd:
        NieuweReeks();
        return playOn();
    case Phase::Playing:
    case Phase::Asking:
        return;
    }
}

void GameModel::playOn()
{
    if (!m_timeUp) {
        m_phase = Phase::Playing;
        return;
    }
    m_phase = Phase::Asking;
    emit leaveAsked(true);
}

void GameModel::tick()
{
    if (m_phase == Phase::Asking) {
        // The question is open: the clock runs on, but only one question is ever asked.
        if (m_tijd > 0)
            m_tijd = static_cast<qint16>(m_tijd - 1);
        emit tijdChanged(m_tijd);
        return;
    }
    m_tijd = static_cast<qint16>(m_tijd - 1);
    emit tijdChanged(m_tijd);
    if (m_tijd > 0)
        return;
    m_timeUp = true;
    setClockRunning(false);
    emit clockStopped();
    // While an outcome is shown, its boxes finish first (playOn asks then).
    if (judging())
        return;
    m_phase = Phase::Asking;
    emit leaveAsked(true);
}

void GameModel::pauseClock()
{
    setClockRunning(false);
}

void GameModel::resumeClock()
{
    // A clock that ran out stays stopped: the question is asked once.
    if (!m_timeUp)
        setClockRunning(true);
}

void GameModel::setClockRunning(bool running)
{
    m_clockRunning = running;
    emit clockSwitched(running);
}

void GameModel::leave()
{
    // Asked once; and not while an outcome is shown, whose box is still open over the game.
    if (m_phase == Phase::Asking || judging())
        return;
    m_phase = Phase::Asking;
    emit leaveAsked(false);
}

bool GameModel::saveKeptTotals()
{
    return m_updates.retry(m_top) == UpdateResult::Written;
}

} // namespace kk
