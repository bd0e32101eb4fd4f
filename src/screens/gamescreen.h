#pragma once
// The game screen. One class serves both variants: frmKaartenklim (series of 6 cards) and
// frmKaartenklim2 (series of 10); what differs lives in the variant table. The game itself is the
// model (gamemodel.h), the controls and their places are in gamecontrols.h; this screen passes the
// child's input and the clock's ticks to the model, shows what the model announces, plays the
// sounds and opens the boxes. It opens no other screen: it says what the child asked for (info,
// help, leaving) and the program's flow shows what comes next.
#include "core/gamemodel.h"
#include "core/variant.h"
#include "screens/gamecontrols.h"
#include "screens/gamekeys.h"
#include "sound/audio.h"
#include "sound/muziek.h"
#include "toolkit/pictures.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"

#include <QByteArray>

#include <memory>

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
    // The sound of a right (goed) or a wrong guess, as loaded.
    const QByteArray& geluid(bool goed) const { return goed ? m_geluidGoed : m_geluidFout; }
    // The one test seam: sets the running total and its caption, as an earlier part of the game
    // would have left it.
    void setScore(std::optional<double> score);

    // What it asks at each new series, as read aloud: its question and its stake instruction, a
    // paragraph each.
    QString spokenText() const;

    // The name prompt, before the screen is first shown: the window is made ready meanwhile, and
    // the game is set up under the name typed (the load step). Again when the settings panel
    // closes, into a new set-up.
    void askName();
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
    // The set-up under the name asked (askName): the pictures, the sounds, the first deal.
    void Form_Load() override;
    void showWindow() override;
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void closeRequested() override;

private:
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

    // Shows what the model announces, as it comes.
    void connectModel();
    // The outcome of a guess: its sound, then its box; the game goes on when the box has closed.
    void announce(const GuessResult& r);
    void askTopTen(bool timeUp);

    const Variant& m_variant;
    MuziekHost& m_muziek;
    SoundOut& m_sound;
    tk::Seams& m_seams;
    GameControls m_ui;

    GameModel m_game;
    QString m_naam;
    QString m_titelTekst;
    QByteArray m_geluidGoed, m_geluidFout;
    // While the outcome's sound plays, the game takes no input, as under the box that follows it.
    std::unique_ptr<tk::InputHold> m_soundHold;
    // Keys reach the game whichever control has the focus.
    std::unique_ptr<GameKeys> m_keys;
};

} // namespace kk
