#pragma once
// The game screen. One class serves both variants: frmKaartenklim (series of 6 cards) and
// frmKaartenklim2 (series of 10); what differs lives in the variant table.
#include "game/card.h"
#include "game/variant.h"
#include "scores/toptable.h"
#include "toolkit/screen.h"

#include <QByteArray>
#include <QList>
#include <optional>

class QCheckBox;
class QKeyEvent;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace kk {

class GameScreen : public tk::Screen {
    Q_OBJECT
public:
    explicit GameScreen(int variantCode);
    const Variant& V;

    // Controls, by their names on the screen.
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

    // Game state.
    QString TitelTekst;
    qint16 Beurt = 0;
    qint16 Tijd = 0;
    QByteArray GeluidGoed, GeluidFout;
    Card Getrokken; // KleurNummer, KleurLetter, WaardeNummer, WaardeTekst of the card drawn last
    qint16 KaartPositie = 0;
    double OudeWaarde = 0;
    qint16 Keuze = 0;
    qint16 NieuweWaarde = 0;
    std::optional<double> Score; // empty until the first outcome; counts as 0
    TopTable Top;                // the variant's top-10 table, as last read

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
    struct Outcome;
    void runOutcome(const Outcome& o);
    void guess(qint16 keuze, tk::Button* other);
    void askTopTen(const QString& prompt);
    void leave(int answer);
    QString picturePath(const QString& file) const;
    void buildControls();
    // Keyboard play: the key presses the button it stands for, only where that button is
    // visible and enabled. Returns whether the key was one of the game's.
    bool playKey(const QKeyEvent* e);

    bool m_inTurn = false;        // a guess is being judged (its boxes may be open)
    bool m_timeUpPending = false; // the time ran out while a guess was being judged
    bool m_asking = false;        // the top-10 question is open
};

} // namespace kk
