#pragma once
// The variant choice: 6 or 10 cards; "Sluiten" says which was chosen.
#include "toolkit/pictures.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"

namespace kk {

struct KiezenControls {
    QGroupBox* Frame1 = nullptr;
    QRadioButton* opt1 = nullptr;
    QRadioButton* opt2 = nullptr;
    tk::Button* cmdEinde = nullptr;
    tk::Image* imgEinde = nullptr;
    // "Voorlezen": the game reads itself aloud; a speaker drawn beside its text.
    QCheckBox* chkVoorlezen = nullptr;
};

class KiezenScreen : public tk::Screen {
    Q_OBJECT
public:
    // A missing picture ends the program through `seams`.
    explicit KiezenScreen(tk::Seams& seams);
    // Its pictures, for the worker to make while the splash stands.
    static QList<tk::PictureWork> picturesAhead(const QString& appFolder, qreal scale);
    // What the screen says to a child who cannot read: its question and how to start.
    QString spokenText() const;

    // What the screen's tests look at; they use it through its controls.
    const KiezenControls& ui() const { return m_ui; }

    // The switch "Voorlezen" as the program has it (remembered, or --voorlezen), without telling.
    void setVoorlezen(bool on);
    // Whether the game can read aloud here, once the speech service has answered: the switch then
    // says what it does, or, when it cannot, is off and disabled and says why, to whoever points
    // at it or reads it with a screen reader.
    void setVoorlezenAvailable(bool available, const QString& why);

signals:
    // "10 kaarten" was picked: that game may come next (the 6-card game is the one offered first).
    void tenCardsPicked();
    // "Sluiten": the game of this variant (1: 6 cards, 2: 10 cards) comes next.
    void chosen(int variant);
    // Closed from the desktop before a game has started: the goodbye comes next.
    void closed();
    // The child or a parent switched "Voorlezen" on or off.
    void voorlezenToggled(bool on);

protected:
    void Form_Load() override;
    void paintEvent(QPaintEvent*) override;
    void closeRequested() override;

private:
    tk::Seams& m_seams;
    void cmdEinde_Click();

    KiezenControls m_ui;
};

} // namespace kk
