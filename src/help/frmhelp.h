#pragma once
// frmHelp: the help text scrolling slowly upwards over a blue-to-black background. Any number of
// help screens may be open at once; each has its own text, position and timer.
#include "help/helpcore.h"
#include "toolkit/screen.h"

#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QStringList>

namespace kk {

// An image of a box's inside at the device's resolution: `logical` pixels at that scale, so that
// text and gradient drawn into it are as sharp as the screen can show them.
QImage deviceImage(QSize logical, qreal scale);

// A picture box's persistent image, with the box's unit: how many of its units make one logical
// pixel (1 for a box that works in pixels, 15 for one that keeps twips). The image itself holds
// device pixels.
struct PictureImage {
    QImage image;
    int unit = 1;
    // The image's size in logical pixels.
    QSize logicalSize() const { return image.deviceIndependentSize().toSize(); }
    double scaleWidth() const { return double(logicalSize().width()) * unit; }
    double scaleHeight() const { return double(logicalSize().height()) * unit; }
    // Fills the rectangle from (x1, y1) to (x2, y2), both corners included, given in the unit:
    // every device pixel of the logical pixels it covers.
    void fillBox(int x1, int y1, int x2, int y2, QRgb colour);
};

// A plain copy of a rectangle of pixels (device pixels of both images, which share one scale)
// from one image to another, in place of the platform's image copy call.
void copyPixels(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy);

// The visible picture box: a sunken 3-D border around its persistent image, painted from that
// image only.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    PictureBox(QWidget* parent, const QString& name, const QRect& geometry, QRgb background);
    QImage image;

protected:
    void paintEvent(QPaintEvent* e) override;
};

class HelpScreen : public tk::Screen {
    Q_OBJECT
public:
    HelpScreen();

    // "1" when opened from frmKaartenklim, "2" from frmKaartenklim2.
    void setKeuze(const QString& keuze);
    QString keuze() const;

    PictureBox* picEinde;
    PictureImage picBuffer;
    PictureImage picBackBuffer;
    tk::Button* cmdEinde;
    QLineEdit* txtKeuze;
    tk::Timer* tmrVeld;

    QStringList Regels; // line i is Regels[i - 1]
    int AantalRegels = 0;
    qint32 TekstTop = 0;

    // Paints the background gradient into a box, in the box's own unit.
    static void TekenVerloop(PictureImage& box);

public slots:
    void tmrVeld_Timer();
    void cmdEinde_Click();

signals:
    // The player closed the screen with its button (not the desktop, not the game leaving).
    void closedWithButton();

public:
protected:
    void Form_Load() override;
    void closeRequested() override;

private:
    // The load step. On the first opening a Help.txt that cannot be read ends the program; at a
    // restart from the tick it only reports the failure.
    bool loadStep(bool fatal);
    static QString helpTextPath();
    void printLine(int i, qint64 y, help::Rgb colour);

    QFont m_font;
    double m_lineHeight = 0;
};

// Registers the help screen kind "frmHelp" (several at once).
void registerHelpScreen();

// Opens a new help screen beside the game, as the help icon does after stopping the countdown:
// creates and shows it (its load step runs first), then sets its txtKeuze to "1" or "2".
HelpScreen* openHelpScreen(const QString& keuze);

// Closing from outside: unloads every open help screen.
void closeAllHelpScreens();

} // namespace kk
