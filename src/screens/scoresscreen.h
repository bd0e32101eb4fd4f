#pragma once
// The top-10 viewers frmScores1 (6 cards) and frmScores2 (10 cards): one class for both.
#include "core/scorefile.h"
#include "core/toptable.h"
#include "toolkit/screen.h"

class QListWidget;

namespace kk {

// The viewer's controls, by their names on the screen.
struct ScoresControls {
    tk::Label* Label3 = nullptr; // "Gebruikers :"
    tk::Label* Label5 = nullptr; // "S"
    tk::Label* Label6 = nullptr; // "B"
    // The list lives in this disabled container: drawn as usual, never clicked, scrolled or focused.
    QWidget* picDisabled = nullptr;
    QListWidget* lstScores = nullptr;
    tk::Label* Label2 = nullptr; // "S = Score"
    tk::Label* Label4 = nullptr; // "B = Aantal beurten"
    tk::Button* cmdSluiten = nullptr;
};

class ScoresScreen : public tk::Screen {
    Q_OBJECT
public:
    // variant 1: frmScores1 on scores1.dat; variant 2: frmScores2 on scores2.dat, as `files` names
    // them.
    ScoresScreen(int variant, ScoreFiles& files);

    static QString screenName(int variant);
    int variant() const { return m_variant; }
    const TopTable& table() const { return m_table; }
    // What the screen's tests look at; they use it through its controls.
    const ScoresControls& ui() const { return m_ui; }
    // As read aloud once it is shown: its title, where the child stands (when the child of that
    // name is in it), every line as words ("Nummer 1, Anna, 12 punten, beurt 2") and how to go on,
    // a paragraph each.
    QString spokenText(const QString& naam) const;

    // Clears the list, reads the variant's file into the viewer's own table, shows its ten lines.
    void ToonScores();

signals:
    // "Sluiten", Enter or a close from the desktop: the goodbye comes next.
    void closed();

protected:
    void Form_Load() override;
    void showWindow() override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeRequested() override;

private:
    void cmdSluiten_Click();

    int m_variant;
    ScoreFiles& m_files;
    TopTable m_table;
    ScoresControls m_ui;
};

} // namespace kk
