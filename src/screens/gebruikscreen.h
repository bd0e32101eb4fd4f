#pragma once
// The info screen: the maker's logo and contact addresses, and the usage agreement with the
// button that accepts it and brings the player back to the game screen that opened it.
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"

#include <QUrl>

class QPlainTextEdit;

namespace kk {

// The info screen's controls, by their names on the screen.
struct GebruikControls {
    tk::Image* imgTaviro;
    tk::Label* lblEmail;
    tk::Label* lblMail;
    tk::Label* lblWebsite;
    tk::Label* lblURL;
    tk::Label* lblGebruik;
    QPlainTextEdit* Text2;
    tk::Button* cmdSluit;
};

class GebruikScreen : public tk::Screen {
    Q_OBJECT
public:
    // Its links are opened through `seams`.
    explicit GebruikScreen(tk::Seams& seams);
    // What the screen says to a child who cannot read: whose game it is, and how to go back.
    QString spokenText() const;

    // Which game screen opened this one: 1 for frmKaartenklim, 2 for frmKaartenklim2.
    void setKeuze(int keuze);
    int keuze() const { return m_keuze; }

    // What the screen's tests look at; they use it through its controls.
    const GebruikControls& ui() const { return m_ui; }

    // The two links, as handed to the desktop.
    static QUrl mailUrl();
    static QUrl webUrl();

signals:
    // The agreement button: the game that opened this screen comes back.
    void agreed();

protected:
    void Form_Load() override;
    void showWindow() override;
    void closeRequested() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    tk::Seams& m_seams;
    void lblMail_Click();
    void lblURL_Click();
    void cmdSluit_Click();

    GebruikControls m_ui;
    int m_keuze = 0;
};

// Puts a button caption on as many lines as it needs to fit the button's width, breaking at
// spaces, as a button of the old toolkit does. An "&" marking the access key takes no room.
QString wrapCaption(const QString& caption, const QFontMetrics& fm, int width);

} // namespace kk
