#pragma once
// The game screen. One class serves both variants: frmKaartenklim (series of 6 cards) and
// frmKaartenklim2 (series of 10); what differs lives in the variant table. The rules of a turn
// are in turn.h; this screen draws them, plays the sounds and opens the boxes.
#include "game/card.h"
#include "game/turn.h"
#include "game/variant.h"
#include "scores/toptable.h"
#include "toolkit/pictures.h"
#include "toolkit/screen.h"

#include <QByteArray>
#include <QList>

class QCheckBox;
class QKeyEvent;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace kk {

// The game screen's controls, by their names on the screen.
struct GameControls {
    QList<tk::Image*> imgKaart; // imgKaart[0] is imgKaart1
    tk::Label *lblVraag3, *lblVraag2, *lblInzet, *lblKiezen;
    QList<tk::Button*> cmdInzet;
    tk::Button *cmdLager, *cmdHoger;
    tk::Image *img01, *imgControle;
    tk::Label *lbl1, *lblScore, *lbl2, *lblBeurt, *Label2, *lblTijd;
    QWidget *shp1, *Line1, *Line2;
    tk::Image *imgInfo, *imgMuziek, *imgMuziek2, *imgHelp, *imgInstellen, *imgSluiten;
    QGroupBox* fraMuziek;
    QList<QRadioButton*> optMuziek;
    QList<QString> optMuziekTag;
    QPushButton* cmdMuziekKeuze;
    QGroupBox* fraInstellen3;
    QCheckBox* chkGeluid;
    tk::Button* cmdInstellen;
    QLineEdit *txtInzet, *txtKeuzeOud, *txtKeuzeNieuw;
    tk::Image *imgFout, *imgGoed, *curHand;
    tk::Timer *tmrTijd, *tmrTitel;
};

class GameScreen : public tk::Screen, private GameControls {
    Q_OBJECT
public:
    // The pictures of a variant's screen that do not depend on the deal, for the worker to make
    // while the splash stands.
    static QList<tk::PictureWork> picturesAhead(int code, qreal scale);
    explicit GameScreen(int variantCode);

    // What the screen's tests look at.
    const GameControls& ui() const { return *this; }
    const Turn& turn() const { return m_turn; }
    qint16 tijd() const { return Tijd; }
    const TopTable& top() const { return Top; }
    const QByteArray& geluidGoed() const { return GeluidGoed; }
    const QByteArray& geluidFout() const { return GeluidFout; }
    // Sets the running total and its caption, as an earlier part of the game would have left it.
    void setScore(std::optional<double> score);

    // The countdown goes on, as when a screen opened over the game closes.
    void resumeCountdown();

    // Procedures.
    void SetUp();
    void TrekKaart();
    void NieuweReeks();
    void ToonNieuweKaart();
    void VergelijkKaarten();
    void GoedLager();
    void GoedHoger();
    void FoutHoger();
    void FoutLager();
    void KaartGelijk();
    void VolgendeKaart();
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

protected:
    void Form_Load() override;
    void showWindow() override;
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void closeRequested() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCardsAndTexts();
    void addStakeButtons();
    void watchKeys(QObject* parent);
    void backFromInfo();
    void backFromHelp();
    void buildIconBar();
    void buildMusicPanel();
    void buildSettingsPanel();
    void buildHolders();
    void runOutcome(Outcome o);
    void guess(Keuze keuze, tk::Button* other);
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

    const Variant& V; // this screen's variant

    // Game state.
    Turn m_turn;
    QString TitelTekst;
    qint16 Tijd = 0;
    QByteArray GeluidGoed, GeluidFout;
    Card Getrokken; // the card drawn last
    TopTable Top;   // the variant's top-10 table, as last read

    bool m_inTurn = false;        // a guess is being judged (its boxes may be open)
    bool m_timeUpPending = false; // the time ran out while a guess was being judged
    bool m_asking = false;        // the top-10 question is open
};

// The game screen of a variant (1: 6 cards, 2: 10 cards), created when there is none; and the
// one that exists, or nullptr.
GameScreen* gameScreen(int code);
GameScreen* existingGameScreen(int code);

} // namespace kk
