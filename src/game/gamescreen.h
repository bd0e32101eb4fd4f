#pragma once
// The game screen. One class serves both variants: frmKaartenklim (series of 6 cards) and
// frmKaartenklim2 (series of 10); what differs lives in the variant table. The game itself is the
// model (gamemodel.h), the controls and their places are in gamecontrols.h; this screen passes the
// child's input and the clock's ticks to the model, shows what the model announces, plays the
// sounds and opens the boxes. It opens no other screen: it says what the child asked for (info,
// help, leaving) and the program's flow shows what comes next.
#include "game/gamecontrols.h"
#include "game/gamemodel.h"
#include "game/variant.h"
#include "sound/audio.h"
#include "sound/muziek.h"
#include "toolkit/pictures.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"

#include <QByteArray>
#include <QEvent>

class QKeyEvent;

namespace kk {

class GameScreen : public tk::Screen {
    Q_OBJECT
public:
    // The pictures of a variant's screen that do not depend on the deal, for the worker to make
    // while the splash stands.
    static QList<tk::PictureWork> picturesAhead(const QString& appFolder, int code, qreal scale);
    // The music host holds the tune that the music panel picks; the cards come from `random`, the
    // sound of an outcome goes to `sound`, the boxes, the folder and a missing picture's end to
    // `seams`, the top 10 among `files`.
    GameScreen(int variantCode, MuziekHost& muziek, Random& random, SoundOut& sound, tk::Seams& seams,
               ScoreFiles& files);

    int variantCode() const { return m_variant.code; }

    // What the screen's tests look at; they play it through its controls and keys.
    const GameControls& ui() const { return m_ui; }
    const GameModel& model() const { return m_game; }
    const Turn& turn() const { return m_game.turn(); }
    qint16 tijd() const { return m_game.tijd(); }
    const TopTable& top() const { return m_game.top(); }
    const QByteArray& geluidGoed() const { return m_geluidGoed; }
    const QByteArray& geluidFout() const { return m_geluidFout; }
    // The one test seam: sets the running total and its caption, as an earlier part of the game
    // would have left it.
    void setScore(std::optional<double> score);

    // What it asks at each new series, as read aloud: its question and its stake instruction, a
    // paragraph each.
    QString spokenText() const;

    // Back from the info screen: the game shows again where it stood, its countdown on.
    void backFromInfo();
    // The countdown goes on, as when a screen opened over the game closes.
    void resumeCountdown();

signals:
    // The info icon: the countdown has stopped and the game hides behind the info screen.
    void infoAsked();
    // The help icon or F1: the countdown has stopped and a help screen may open beside the game.
    void helpAsked();
    // A click on the free surface: the countdown goes on and every help screen goes away.
    void helpDismissed();
    // The pointer came onto the info icon or the keyboard focus reached it (near: a click may
    // follow), or both went away again.
    void infoNear(bool near);
    // The same for the help icon.
    void helpNear(bool near);
    // Just before the question whether to see the top 10: either answer leads away from the game.
    void leaving();
    // The answer: the top 10 (then the goodbye) or the goodbye at once; the game is done.
    void answered(bool seeScores);

protected:
    void Form_Load() override;
    void showWindow() override;
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void closeRequested() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Procedures.
    void SetUp();
    void showSeries(const Card& first, qint16 beurt);
    void showStake(qint16 inzet);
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
    void connectModel();
    void watchKeys(QObject* parent);
    void showOutcome(const GuessResult& r);
    void announce(const GuessResult& r);
    void guess(Keuze keuze, tk::Button* other);
    void clockStopped();
    void showCard(tk::Image* slot, const Card& card);
    void showStakeButtons(bool choiceEnabled);
    void askTopTen(bool timeUp);
    QString picturePath(const QString& file) const;
    // Keyboard play: the key presses the button it stands for, only where that button is
    // visible and enabled. Returns whether the key was one of the game's.
    bool playKey(const QKeyEvent* e);
    // Escape closes an open panel as its own button does. Returns whether it did.
    bool closePanelKey(const QKeyEvent* e);
    bool keyboardFocusShown() const;
    // Follows the pointer and the focus on the info and help icons, and says when either comes or
    // goes.
    void watchNear(QObject* watched, QEvent::Type type);

    const Variant& m_variant;
    MuziekHost& m_muziek;
    SoundOut& m_sound;
    tk::Seams& m_seams;
    GameControls m_ui;

    GameModel m_game;
    QString m_titelTekst;
    QByteArray m_geluidGoed, m_geluidFout;
    // Whether the pointer and the focus are on the info icon [0] and the help icon [1].
    struct Near {
        bool pointer = false;
        bool focus = false;
    } m_near[2];
};

} // namespace kk
