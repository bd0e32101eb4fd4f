#pragma once
// The top-10 viewers frmScores1 (6 cards) and frmScores2 (10 cards): one class for both.
#include "scores/toptable.h"
#include "toolkit/screen.h"

class QListWidget;

namespace kk {

class ScoresScreen : public tk::Screen {
    Q_OBJECT
public:
    // variant 1: frmScores1 on scores1.dat; variant 2: frmScores2 on scores2.dat.
    explicit ScoresScreen(int variant);

    static QString screenName(int variant);
    int variant() const { return m_variant; }
    const TopTable& table() const { return m_table; }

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
    TopTable m_table;
    QWidget* picDisabled = nullptr;
    QListWidget* lstScores = nullptr;
    tk::Button* cmdSluiten = nullptr;
};

} // namespace kk
