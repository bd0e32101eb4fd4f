#pragma once
// The info screen: the maker's logo and contact addresses, and the usage agreement with the
// button that accepts it and brings the player back to the game screen that opened it.
#include "toolkit/screen.h"

#include <QUrl>

class QPlainTextEdit;

namespace kk {

class GebruikScreen : public tk::Screen {
    Q_OBJECT
public:
    GebruikScreen();

    // Which game screen opened this one: "1" for frmKaartenklim, "2" for frmKaartenklim2.
    void setKeuze(const QString& keuze);

    tk::Image* imgTaviro;
    tk::Label* lblEmail;
    tk::Label* lblMail;
    tk::Label* lblWebsite;
    tk::Label* lblURL;
    tk::Label* lblGebruik;
    QPlainTextEdit* Text2;
    tk::Button* cmdSluit;
    QLineEdit* txtKeuze;
    tk::Image* curHand;

    // The two links, as handed to the desktop.
    static QUrl mailUrl();
    static QUrl webUrl();

public slots:
    void lblMail_Click();
    void lblURL_Click();
    void cmdSluit_Click();

signals:
    // The agreement button: the game that opened this screen comes back.
    void agreed();

public:
protected:
    void Form_Load() override;
    void showWindow() override;
    void closeRequested() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Puts a button caption on as many lines as it needs to fit the button's width, breaking at
// spaces, as a button of the old toolkit does. An "&" marking the access key takes no room.
QString wrapCaption(const QString& caption, const QFontMetrics& fm, int width);

} // namespace kk
