#pragma once
// The game screen. One class serves both variants: frmKaartenklim (series of 6 cards) and
// frmKaartenklim2 (series of 10); what differs lives in the variant table. The rules of a turn
// are in turn.h, the controls and their places in gamecontrols.h; this screen shows what the
// turn says, plays the sounds and opens the boxes.
#include "game/gamecontrols.h"
#include "game/turn.h"
#include "game/variant.h"
#include "scores/toptable.h"
#include "toolkit/pictures.h"
#include "toolkit/screen.h"

#include <QByteArray>

class QKeyEvent;

namespace kk {

class GameScreen : public tk::Screen {
    Q_OBJECT
public:
    // The pictures of a variant's screen that do not depend on the deal, for the worker to make
    // while the splash stands.
    static QList<tk::PictureWork> picturesAhead(int code, qreal scale);
    explicit GameScreen(int variantCode);

    // What the screen's tests look at; they play it through its controls and keys.
    const GameControls& ui() const { return m_ui; }
    const Turn& turn() const { return m_turn; }
    qint16 tijd() const { return m_tijd; }
    const TopTable& top() const { return m_top; }
    const QByteArray& geluidGoed() const { return m_geluidGoed; }
    const QByteArray& geluidFout() const { return m_geluidFout; }
    // The one test seam: sets the running total and its caption, as an earlier part of the game
    // would have left it.
    void setScore(std::optional<double> score);

protected:
    void Form_Load() override;
    void showWindow() override;
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void closeRequested() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the game stands between the player and the boxes. A guess is judged inside its click,
    // with modal boxes in between; the clock and the desktop may still call in meanwhile.
    enum class Phase {
        Playing,       // waiting for a stake or a guess
        Judging,       // a guess is being judged (its boxes may be open)
        TimeUpJudging, // the time ran out while a guess was being judged: asked when it is done
        Asking,        // the top-10 question is open: asked once, the screen goes after it
    };

    // Procedures.
    void SetUp();
    void NieuweReeks();
    void ToonNieuweKaart(const GuessResult& r);
    void GoedLager(const GuessResult& r);
    void GoedHoger(const GuessResult& r);
    void FoutHoger(const GuessResult& r);
    void FoutLager(const GuessResult& r);
    void KaartGelijk(const GuessResult& r);
    void VolgendeKaart(const GuessResult& r);
    void EindeReeks();

    // Event handlers.
    void cmdInzet_Click(int index);
    void cmdLager_Click();
    void cmdHoger_Click();
    void tmrTitel_Timer();
    void tmrTijd_Timer();
    void Form_Click();
    void imgSluiten_Click();
    void imgInfo_Click();
    void imgHelp_Click();
    void imgInstellen_Click();
    void cmdInstellen_Click();
    void imgMuziek_Click();
    void imgMuziek2_Click();
    void optMuziek_Click(int index);
    void cmdMuziekKeuze_Click();

    void connectControls();
    void watchKeys(QObject* parent);
    void backFromInfo();
    void backFromHelp();
    // The countdown goes on, as when a screen opened over the game closes.
    void resumeCountdown();
    void showOutcome(const GuessResult& r);
    void announce(const GuessResult& r);
    void guess(Keuze keuze, tk::Button* other);
    void showCard(tk::Image* slot, const Card& card);
    void showStakeButtons(bool choiceEnabled);
    void askTopTen(const QString& prompt);
    void leave(int answer);
    QString picturePath(const QString& file) const;
    // Keyboard play: the key presses the button it stands for, only where that button is
    // visible and enabled. Returns whether the key was one of the game's.
    bool playKey(const QKeyEvent* e);
    // Escape closes an open panel as its own button does. Returns whether it did.
    bool closePanelKey(const QKeyEvent* e);
    bool keyboardFocusShown() const;

    const Variant& m_variant;
    GameControls m_ui;

    Turn m_turn;
    Phase m_phase = Phase::Playing;
    QString m_titelTekst;
    qint16 m_tijd = 0;
    QByteArray m_geluidGoed, m_geluidFout;
    TopTable m_top; // the variant's top-10 table, as last read
};

// The game screen of a variant (1: 6 cards, 2: 10 cards), created when there is none; and the
// one that exists, or nullptr.
GameScreen* gameScreen(int code);
GameScreen* existingGameScreen(int code);

} // namespace kk
