#include "game/gamemodel.h"

#include "game/variant.h"
#include "scores/scorefile.h"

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
    // A new game never starts under a guess being judged: its boxes are still open.
    if (judging())
        return;
    m_spelerNaam = spelerNaamOf(naam);
    m_turn.restart();
    m_stakePending = false;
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
    // a turn is being judged is not a new guess.
    if (!canGuess() || keuze == Keuze::Geen)
        return;
    m_phase = Phase::Judging;
    if (const std::optional<GuessResult> r = m_turn.guess(keuze)) {
        emit cardTurned(*r);
        m_updates.update(m_top, m_spelerNaam, r->total, r->beurtAfter);
        emit outcome(*r);
        m_stakePending = false;
        if (r->seriesEnded) {
            emit seriesEnded(m_turn.scoreOrZero());
            NieuweReeks();
        }
    }
    // The question, once asked, stays the phase until the game goes.
    const bool timeUp = m_phase == Phase::TimeUpJudging;
    if (m_phase != Phase::Asking)
        m_phase = Phase::Playing;
    if (timeUp) {
        m_phase = Phase::Asking;
        emit leaveAsked(true);
    }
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
    emit clockStopped();
    if (m_phase == Phase::Judging || m_phase == Phase::TimeUpJudging) {
        // The time ran out while a guess is being judged: its boxes finish first.
        m_phase = Phase::TimeUpJudging;
        return;
    }
    m_phase = Phase::Asking;
    emit leaveAsked(true);
}

void GameModel::leave()
{
    // Asked once; and not while a guess is being judged, whose box is still open over the game.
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
