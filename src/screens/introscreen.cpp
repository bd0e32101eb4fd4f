#include "screens/introscreen.h"

#include <QFrame>
#include <QIcon>

namespace kk {

namespace {
// "Kaartenklim" in Arial 32.25 bold is about twice as wide as its band, and even "Kaarten" alone
// would run into the logo, so the word is hyphenated by its syllables on three lines.
const char* const titleLines[] = {"Kaar-", "ten-", "klim"};
} // namespace

IntroScreen::IntroScreen() : tk::Screen(QStringLiteral("frmIntro"))
{
    // A splash: no title bar, not in the taskbar.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(tk::twips(6255), tk::twips(5385));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, tk::rgb(0xE0E0E0));
    setPalette(pal);
    setAutoFillBackground(true);
    QIcon icon;
    icon.addPixmap(tk::resourcePicture(QStringLiteral("icon32.png")).natural());
    icon.addPixmap(tk::resourcePicture(QStringLiteral("icon64.png")).natural());
    setWindowIcon(icon);

    m_ui.FrameIntro = new QFrame(this);
    m_ui.FrameIntro->setObjectName(QStringLiteral("FrameIntro"));
    m_ui.FrameIntro->setFrameStyle(QFrame::Box | QFrame::Sunken);
    tk::placeTwips(m_ui.FrameIntro, 240, 120, 5760, 5010);

    m_ui.imgTaviro = new tk::Image(m_ui.FrameIntro, QStringLiteral("imgTaviro"), true);
    tk::placeTwips(m_ui.imgTaviro, 120, 240, 3255, 2175);
    m_ui.imgTaviro->setPicture(tk::resourcePicture(QStringLiteral("logo.png")));

    // The band of the title: from left 3555, 1860 wide, from the top 240 down to the version line.
    const QRect band = tk::twipsRect(3555, 240, 1860, 2400 - 240);
    const QFont titleFont = tk::arial(32.25, true);
    const QFontMetrics fm(titleFont);
    // The lines have no descenders, so they may stand closer than the font's line height.
    const int pitch = std::min(fm.height(), (band.height() - fm.ascent()) / 2);
    const int inkHeight = 2 * pitch + fm.ascent();
    const int top = band.top() + (band.height() - inkHeight) / 2;
    for (int i = 0; i < 3; ++i) {
        auto* l =
            new tk::Label(m_ui.FrameIntro, QStringLiteral("lblTitel%1").arg(i + 1), QString::fromLatin1(titleLines[i]),
                          QRect(band.left(), top + i * pitch, band.width(), fm.height()), titleFont, 0xFF0000, false);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_ui.lblTitel.append(l);
    }

    m_ui.lblVersion = new tk::Label(m_ui.FrameIntro, QStringLiteral("lblVersion"), QStringLiteral("Versie 1.0"),
                                    tk::twipsRect(3960, 2400, 1125, 285), tk::arial(12, true), 0x0000FF, true);
    m_ui.lblVersion->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_ui.lblIntro2 = new tk::Label(m_ui.FrameIntro, QStringLiteral("lblIntro2"),
                                   QStringLiteral(" DEZE SOFTWARE IS \"FREEWARE\" (GRATIS)."),
                                   tk::twipsRect(720, 3000, 4455, 255), tk::arial(9.75, true), 0x0000FF, false);
    m_ui.lblIntro2->setBackground(0xE0E0E0);
    m_ui.lblIntro2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_ui.lblIntro3 = new tk::Label(
        m_ui.FrameIntro, QStringLiteral("lblIntro3"),
        QStringLiteral("KLIK IN HET VOLGENDE SCHERM IN HET MENU OP DE KNOP \"INFO TAVIRO\" VOOR MEER UITLEG."),
        tk::twipsRect(360, 3480, 5055, 615), tk::arial(9.75, true), 0x0000FF, false);
    m_ui.lblIntro3->setBackground(0xE0E0E0);
    m_ui.lblIntro3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_ui.lblIntro3->setWordWrap(true);

    m_ui.lblDank = new tk::Label(m_ui.FrameIntro, QStringLiteral("lblDank"),
                                 QStringLiteral("Met dank aan : All Internet Community - ..."),
                                 tk::twipsRect(840, 4200, 4215, 375), tk::arial(9.75, true), 0xFF0000, false);
    m_ui.lblDank->setBackground(0xE0E0E0);
    m_ui.lblDank->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_ui.Timer1 = new QTimer(this);
    m_ui.Timer1->setObjectName(QStringLiteral("Timer1"));
    m_ui.Timer1->setInterval(3000);
    connect(m_ui.Timer1, &QTimer::timeout, this, &IntroScreen::Timer1_Timer);
}

void IntroScreen::Form_Load()
{
    m_ui.Timer1->start();
}

void IntroScreen::Form_Unload()
{
    m_ui.Timer1->stop();
}

void IntroScreen::showWindow()
{
    showCentred();
}

// The flow unloads this screen on it, and its timer goes with it, so this tick is the only one.
void IntroScreen::Timer1_Timer()
{
    emit finished();
}

} // namespace kk
