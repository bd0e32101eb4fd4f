#pragma once
// frmHelp: the help text scrolling slowly upwards over a blue-to-black background. Any number of
// help screens may be open at once; each has its own text, position and timer.
#include "core/helpcore.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"

#include <QFrame>
#include <QImage>
#include <QStringList>
#include <QTimer>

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

// The help screen's controls, by their names on the screen.
struct HelpControls {
    PictureBox* picEinde;
    tk::Button* cmdEinde;
    QTimer* tmrVeld; // runs while the text scrolls
};

class HelpScreen : public tk::Screen {
    Q_OBJECT
public:
    // A help text that cannot be read ends the program through `seams`.
    explicit HelpScreen(tk::Seams& seams);

    // The game that opened this screen: 1 from frmKaartenklim, 2 from frmKaartenklim2.
    void setKeuze(int keuze);
    int keuze() const { return m_keuze; }

    // What the screen's tests look at; the tick and the button drive it.
    const HelpControls& ui() const { return m_ui; }
    const QStringList& regels() const { return m_regels; }
    // Its text, as read aloud while it is open.
    QString spokenText() const { return m_regels.join(u'\n'); }
    int aantalRegels() const { return m_aantalRegels; }
    qint32 tekstTop() const { return m_tekstTop; }
    const PictureImage& buffer() const { return m_buffer; }
    const PictureImage& backBuffer() const { return m_backBuffer; }
    // Moves the text to the given top, as the ticks would have brought it there.
    void setTekstTop(qint32 top) { m_tekstTop = top; }

    // Paints the background gradient into a box, in the box's own unit.
    static void TekenVerloop(PictureImage& box);

signals:
    // The player closed the screen with its button (not the desktop, not the game leaving).
    void closedWithButton();
    // The screen has gone, however it went: its button, the desktop, a click on the game, leaving.
    void closed();

protected:
    void Form_Load() override;
    void closeRequested() override;
    void Form_Unload() override;

private:
    tk::Seams& m_seams;
    void tmrVeld_Timer();
    void cmdEinde_Click();
    // The load step. On the first opening a Help.txt that cannot be read ends the program; at a
    // restart from the tick it only reports the failure.
    bool loadStep(bool fatal);
    QString helpTextPath() const;
    void printLine(int i, qint64 y, help::Rgb colour);

    HelpControls m_ui;
    PictureImage m_buffer;
    PictureImage m_backBuffer;
    QStringList m_regels; // line i is m_regels[i - 1]
    int m_aantalRegels = 0;
    qint32 m_tekstTop = 0;
    int m_keuze = 0;
    QFont m_font;
    double m_lineHeight = 0;
};

} // namespace kk
