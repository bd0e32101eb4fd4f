#include "screens/helpscreen.h"

#include "core/folders.h"
#include "core/logging.h"
#include "toolkit/toolkit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kk {

namespace {
// The pixel that holds a coordinate given in a unit of `unit` per pixel: the nearest one.
int toPixel(int v, int unit)
{
    const int num = 2 * v + unit;
    const int den = 2 * unit;
    return num >= 0 ? num / den : -((-num + den - 1) / den);
}
} // namespace

QImage deviceImage(QSize logical, qreal scale)
{
    QImage image((QSizeF(logical) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    return image;
}

void PictureImage::fillBox(int x1, int y1, int x2, int y2, QRgb colour)
{
    // Logical pixels first, as the box's unit rounds them; then the device pixels they cover.
    const qreal d = image.devicePixelRatio();
    const auto first = [d](int logical) { return int(std::floor(logical * d + 1e-9)); };
    const auto last = [d](int logical) { return int(std::ceil((logical + 1) * d - 1e-9)) - 1; };
    int left = first(toPixel(std::min(x1, x2), unit));
    int right = last(toPixel(std::max(x1, x2), unit));
    int top = first(toPixel(std::min(y1, y2), unit));
    int bottom = last(toPixel(std::max(y1, y2), unit));
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image.width() - 1);
    bottom = std::min(bottom, image.height() - 1);
    if (left > right || top > bottom)
        return;
    Q_ASSERT(image.format() == QImage::Format_RGB32);
    for (int r = top; r <= bottom; ++r) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(r));
        std::fill(line + left, line + right + 1, colour);
    }
}

void copyPixels(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy)
{
    QPainter p(&dst);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // The painter works in the destination's logical pixels; the source rectangle is in pixels.
    const qreal d = dst.devicePixelRatio();
    p.drawImage(QRectF(x / d, y / d, w / d, h / d), src, QRectF(sx, sy, w, h));
}

PictureBox::PictureBox(QWidget* parent, const QString& name, const QRect& geometry, QRgb background) : QFrame(parent)
{
    setObjectName(name);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setGeometry(geometry);
    image = deviceImage(contentsRect().size(), devicePixelRatioF());
    image.fill(background);
    // The image covers the whole inside: nothing needs erasing before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    p.drawImage(contentsRect().topLeft(), image);
}

HelpScreen::HelpScreen(tk::Seams& seams) : tk::Screen(QStringLiteral("frmHelp")), m_seams(seams)
{
    setWindowTitle(QStringLiteral("   UITLEG  BIJ  KAARTENKLIM"));
    // A fixed tool window: no close, minimise or maximise button, no task-bar button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The client area holds the three boxes and, below them, "Sluiten" with the same margin.
    setFixedSize(tk::twips(8415), tk::twips(4920));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, tk::rgb(0xE0E0E0));
    setPalette(pal);
    setAutoFillBackground(true);

    m_ui.picEinde = new PictureBox(this, QStringLiteral("picEinde"), tk::twipsRect(0, 0, 8415, 4215), qRgb(0, 0, 0));
    // The two hidden boxes have the same border, so the same inner area.
    const QSize inner = m_ui.picEinde->contentsRect().size();
    m_buffer.image = deviceImage(inner, m_ui.picEinde->devicePixelRatioF());
    m_buffer.image.fill(qRgb(0, 0, 0));
    m_buffer.unit = 1; // pixels
    m_backBuffer.image = deviceImage(inner, m_ui.picEinde->devicePixelRatioF());
    m_backBuffer.image.fill(qRgb(0, 0, 0));
    m_backBuffer.unit = 15; // twips

    m_ui.cmdEinde = new tk::Button(this, QStringLiteral("cmdEinde"), QStringLiteral("Sluiten"),
                                   tk::twipsRect(3720, 4320, 1215, 495), tk::arial(15.75), 0x00FFFF);
    connect(m_ui.cmdEinde, &QPushButton::clicked, this, &HelpScreen::cmdEinde_Click);
    tk::setSpokenName(m_ui.cmdEinde, QStringLiteral("terug naar het spel"));
    m_ui.tmrVeld = new QTimer(this);
    m_ui.tmrVeld->setObjectName(QStringLiteral("tmrVeld"));
    m_ui.tmrVeld->setInterval(100);
    connect(m_ui.tmrVeld, &QTimer::timeout, this, &HelpScreen::tmrVeld_Timer);

    m_font = tk::arial(12, true);
    m_lineHeight = QFontMetricsF(m_font, &m_buffer.image).height();
}

void HelpScreen::setKeuze(int keuze)
{
    m_keuze = keuze;
}

QString HelpScreen::helpTextPath() const
{
    return m_seams.appFile({QStringLiteral("Data"), QStringLiteral("Help.txt")});
}

void HelpScreen::Form_Load()
{
    loadStep(true);
}

bool HelpScreen::loadStep(bool fatal)
{
    move(tk::twips(3000), tk::twips(2400));
    m_aantalRegels = 1;
    m_buffer.image.fill(qRgb(0, 0, 0));

    const QString path = helpTextPath();
    std::optional<QStringList> lines = help::readLines(path);
    if (!lines) {
        if (fatal)
            m_seams.Fatal(QStringLiteral("Het bestand kan niet gelezen worden:") + tk::CRLF + tk::CRLF + path +
                          tk::CRLF + tk::CRLF + QStringLiteral("Het programma wordt nu afgesloten."));
        return false;
    }
    m_regels = std::move(*lines);
    m_aantalRegels = int(m_regels.size());

    m_tekstTop = m_buffer.logicalSize().height();
    TekenVerloop(m_backBuffer);
    m_ui.tmrVeld->start(100);
    m_ui.cmdEinde->hide();
    return true;
}

void HelpScreen::TekenVerloop(PictureImage& box)
{
    for (const help::Band& b : help::gradientBands(box.scaleWidth(), box.scaleHeight()))
        box.fillBox(b.left, b.top, b.right, b.bottom, qRgb(0, 0, b.blue));
}

void HelpScreen::printLine(int i, qint64 y, help::Rgb colour)
{
    if (i < 1 || i > m_regels.size())
        return;
    // A line well above or below the buffer leaves no pixel in it: spare the text layout.
    if (y + 2 * m_lineHeight < 0 || y - m_lineHeight > m_buffer.logicalSize().height())
        return;
    const QString& text = m_regels.at(i - 1);
    if (text.isEmpty())
        return;
    const QFontMetricsF fm(m_font, &m_buffer.image);
    QPainter p(&m_buffer.image);
    p.setFont(m_font);
    p.setPen(QColor(colour.r, colour.g, colour.b));
    const double x = m_buffer.logicalSize().width() / 2.0 - fm.horizontalAdvance(text) / 2.0;
    p.drawText(QPointF(x, double(y) + fm.ascent()), text);
}

void HelpScreen::tmrVeld_Timer()
{
    const int w = m_buffer.image.width();
    const int h = m_buffer.image.height();
    copyPixels(m_buffer.image, 0, 0, w, h, m_backBuffer.image, 0, 0);

    const int count = m_aantalRegels;
    for (int i = 1; i <= count; ++i) {
        const qint64 y = help::lineTop(i, m_tekstTop);
        const help::Rgb colour = help::lineColour(y);
        if (help::restarts(y, i, m_aantalRegels)) {
            // The last line has left the top: start again from the bottom, now with "Sluiten".
            // A text that cannot be read again leaves the screen standing still, with its button.
            m_ui.tmrVeld->stop();
            if (!loadStep(false))
                qCWarning(lcKaartenklim, "the help text %s could not be read again; the help screen stops scrolling",
                          qUtf8Printable(helpTextPath()));
            m_ui.cmdEinde->show();
        }
        printLine(i, y, colour);
    }

    copyPixels(m_ui.picEinde->image, 0, 0, m_ui.picEinde->image.width(), m_ui.picEinde->image.height(), m_buffer.image,
               0, 0);
    m_ui.picEinde->update();

    // A text that never restarts (an empty file) must not run the offset past its range.
    if (m_tekstTop > std::numeric_limits<qint32>::min())
        --m_tekstTop;
}

void HelpScreen::cmdEinde_Click()
{
    m_ui.tmrVeld->stop();
    // The game that opened this screen switches its countdown on again.
    emit closedWithButton();
    Unload();
}

// A help screen may be closed from the desktop; the game screen beside it stays as it is.
void HelpScreen::closeRequested()
{
    m_ui.tmrVeld->stop();
    Unload();
}

void HelpScreen::Form_Unload()
{
    m_ui.tmrVeld->stop(); // however it is closed (the flow closes it with its game)
    emit closed();
}

} // namespace kk
