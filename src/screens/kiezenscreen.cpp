/*
 * Builds the window where the player picks a 6-card or 10-card game, switches reading aloud on or
 * off, and starts. The constructor makes the controls; the joker picture is loaded later, in
 * Form_Load. What the player does goes out as signals, and the receiver decides what follows. The
 * state of the reading switch comes back in through two setters that block its signal, so the
 * program's own changes are not echoed as if the player had made them.
 */
#include "screens/kiezenscreen.h"

#include "core/folders.h"
#include "screens/backdrop.h"

#include <QApplication>
#include <QCheckBox>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace kk {

namespace {
// Shared by the control's geometry and picturesAhead, so the picture is prepared at the size it is
// shown.
const QRect jokerBox = tk::twipsRect(2400, 480, 2775, 3015);
const QString jokerFile = QStringLiteral("joker.gif");

// A loudspeaker with two sound waves, drawn at whatever size it is shown, so that it stays sharp
// at any scale.
class SpeakerIcon : public QIconEngine {
public:
    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const QColor ink = mode == QIcon::Disabled ? QColor(0x80, 0x80, 0x80) : tk::rgb(0x0000C0);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->translate(rect.topLeft());
        // The shape is laid out on a 24 by 24 grid and stretched to the rectangle: at 48 pixels
        // wide a grid unit is 2 pixels, and the 2.0 pen draws 4 wide.
        p->scale(rect.width() / 24.0, rect.height() / 24.0);
        QPainterPath body;
        body.moveTo(2, 9);
        body.lineTo(7, 9);
        body.lineTo(13, 3);
        body.lineTo(13, 21);
        body.lineTo(7, 15);
        body.lineTo(2, 15);
        body.closeSubpath();
        p->fillPath(body, ink);
        QPen wave(ink, 2.0, Qt::SolidLine, Qt::RoundCap);
        p->setPen(wave);
        // Arc angles are in sixteenths of a degree, counted from three o'clock. Starting at -50
        // and sweeping 100 gives a wave opening evenly to the right; both ellipses are centred on
        // y = 12, like the body.
        p->drawArc(QRectF(10, 7.5, 7, 9), -50 * 16, 100 * 16);
        p->drawArc(QRectF(10, 3.5, 12, 17), -55 * 16, 110 * 16);
        p->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // Drawn at the screen's own resolution on a clear ground.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pm(size * scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(), pm.size()), mode, state);
        p.end();
        // Set only after painting, because paint() was given the full pixel size. With the ratio
        // set earlier the painter would scale a second time. A size of 24 at scale 2 gives 48
        // pixels shown as 24.
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    QIconEngine* clone() const override { return new SpeakerIcon; }
};

// Both text roles get the colour, so it holds whichever one the style draws with. The options
// exclude each other only because they share one parent.
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, int top)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    o->setFont(tk::arial(15.75, true));
    QPalette pal = o->palette();
    pal.setColor(QPalette::WindowText, tk::rgb(0xC00000));
    pal.setColor(QPalette::ButtonText, tk::rgb(0xC00000));
    o->setPalette(pal);
    tk::placeTwips(o, 240, top, 1935, 495);
    return o;
}
} // namespace

KiezenScreen::KiezenScreen(tk::Seams& seams) : tk::Screen(QStringLiteral("frmKiezen")), m_seams(seams)
{
    // A sizable window whose title bar has no buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("  KAARTENKLIM"));
    resize(tk::twips(5595), tk::twips(3900));

    m_ui.Frame1 = new QGroupBox(QStringLiteral("Met hoeveel kaarten wil je spelen ? "), this);
    m_ui.Frame1->setObjectName(QStringLiteral("Frame1"));
    m_ui.Frame1->setFont(tk::arial(14.25, true));
    QPalette pal = m_ui.Frame1->palette();
    pal.setColor(QPalette::WindowText, tk::rgb(0x0000C0));
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    m_ui.Frame1->setPalette(pal);
    m_ui.Frame1->setAutoFillBackground(true);
    tk::placeTwips(m_ui.Frame1, 120, 120, 5295, 3615);

    m_ui.opt1 = option(m_ui.Frame1, QStringLiteral("opt1"), QStringLiteral("6 kaarten"), 600);
    m_ui.opt2 = option(m_ui.Frame1, QStringLiteral("opt2"), QStringLiteral("10 kaarten"), 1080);
    // One option is checked from the start, so cmdEinde_Click always finds a choice.
    m_ui.opt1->setChecked(true);
    // The 10-card game's pictures can be made ahead once it is picked.
    connect(m_ui.opt2, &QRadioButton::toggled, this, [this](bool on) {
        // The signal also comes when the option goes off. Picking 10, 6 and 10 again emits twice,
        // so a receiver must bear repeats.
        if (on)
            emit tenCardsPicked();
    });

    m_ui.cmdEinde = new tk::Button(m_ui.Frame1, QStringLiteral("cmdEinde"), QStringLiteral("Sluiten"),
                                   tk::twipsRect(720, 1800, 1215, 495), tk::arial(15.75), 0x00FFFF);
    connect(m_ui.cmdEinde, &QPushButton::clicked, this, &KiezenScreen::cmdEinde_Click);
    // It starts the game: a child who hears "Sluiten" would think it closes.
    tk::setSpokenName(m_ui.cmdEinde, QStringLiteral("beginnen"));

    m_ui.imgEinde = new tk::Image(m_ui.Frame1, QStringLiteral("imgEinde"), true);
    m_ui.imgEinde->setGeometry(jokerBox);

    // In the free space under "Sluiten", left of the joker.
    m_ui.chkVoorlezen = new QCheckBox(QStringLiteral("Voorlezen"), m_ui.Frame1);
    m_ui.chkVoorlezen->setObjectName(QStringLiteral("chkVoorlezen"));
    m_ui.chkVoorlezen->setAccessibleName(QStringLiteral("Voorlezen"));
    m_ui.chkVoorlezen->setFont(tk::arial(12, true));
    // The icon takes ownership of the engine.
    m_ui.chkVoorlezen->setIcon(QIcon(new SpeakerIcon));
    m_ui.chkVoorlezen->setIconSize(QSize(tk::twips(360), tk::twips(360)));
    QPalette chk = m_ui.chkVoorlezen->palette();
    chk.setColor(QPalette::WindowText, tk::rgb(0x0000C0));
    chk.setColor(QPalette::ButtonText, tk::rgb(0x0000C0));
    m_ui.chkVoorlezen->setPalette(chk);
    tk::placeTwips(m_ui.chkVoorlezen, 240, 2640, 2100, 495);
    connect(m_ui.chkVoorlezen, &QCheckBox::toggled, this, &KiezenScreen::voorlezenToggled);
}

void KiezenScreen::setVoorlezen(bool on)
{
    const QSignalBlocker quiet(m_ui.chkVoorlezen);
    // While the switch is disabled a request to turn it on is dropped, not remembered; it must be
    // made again once reading aloud is available.
    m_ui.chkVoorlezen->setChecked(on && m_ui.chkVoorlezen->isEnabled());
}

void KiezenScreen::setVoorlezenAvailable(bool available, const QString& why)
{
    // What it does, or why it cannot, for a parent who points at it and for a screen reader.
    const QString tip = available ? QStringLiteral("Het spel leest alles hardop voor.") : why;
    // Enabling leaves the check mark as it was; disabling also clears it below, without a signal.
    m_ui.chkVoorlezen->setEnabled(available);
    m_ui.chkVoorlezen->setToolTip(tip);
    m_ui.chkVoorlezen->setAccessibleDescription(tip);
    if (!available) {
        const QSignalBlocker quiet(m_ui.chkVoorlezen);
        m_ui.chkVoorlezen->setChecked(false);
    }
}

void KiezenScreen::Form_Load()
{
    // The file and folder names must stay the same as in picturesAhead, or the picture made ahead
    // is not the one shown here.
    m_ui.imgEinde->setPicture(tk::LoadPicture(m_seams.appFile({QStringLiteral("Beeld"), jokerFile}), m_seams));
    m_ui.imgEinde->setAccessibleName(QStringLiteral("joker"));
}

QList<tk::PictureWork> KiezenScreen::picturesAhead(const QString& appFolder, qreal scale)
{
    return {{tk::joinPath(appFolder, {QStringLiteral("Beeld"), jokerFile}), jokerBox.size(), scale, {}, {}}};
}

void KiezenScreen::paintEvent(QPaintEvent*)
{
    paintBackdrop(this);
}

// Closing the window before a game has started says goodbye and ends the program.
void KiezenScreen::closeRequested()
{
    emit closed();
}

void KiezenScreen::cmdEinde_Click()
{
    // The options are exclusive, so opt1 unchecked means 10 cards, variant 2.
    emit chosen(m_ui.opt1->isChecked() ? 1 : 2);
}

QString KiezenScreen::spokenText() const
{
    // The question is taken from the frame's title, so the spoken and visible wording stay the
    // same.
    return m_ui.Frame1->title() +
           QStringLiteral("\nKies 6 kaarten of 10 kaarten. Druk dan op de blauwe knop om te beginnen.");
}

} // namespace kk
