#include "screens/scoresscreen.h"

#include "core/scorefile.h"
#include "core/speakable.h"

#include <QKeyEvent>
#include <QListWidget>
#include <algorithm>

namespace kk {

namespace {
constexpr unsigned Grey = 0xE0E0E0;
constexpr unsigned Navy = 0x000080;
constexpr unsigned Black = 0x000000;
constexpr unsigned ListBack = 0xFFFFC0;
constexpr unsigned ListText = 0x0000C0;
constexpr int SluitenFace = 0xC0FFFF;
} // namespace

QString ScoresScreen::screenName(int variant)
{
    return variant == 2 ? QStringLiteral("frmScores2") : QStringLiteral("frmScores1");
}

ScoresScreen::ScoresScreen(int variant, ScoreFiles& files)
    : tk::Screen(screenName(variant)), m_variant(variant == 2 ? 2 : 1), m_files(files)
{
    // A fixed tool window: no minimise, maximise or close box, not in the taskbar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(m_variant == 2 ? QStringLiteral("  KAARTENKLIM  (10  KAARTEN)  -  DE  TOP  10")
                                  : QStringLiteral("  KAARTENKLIM  (6  KAARTEN)  -  DE  TOP  10"));
    // The outer size is 6435 x 4305 twips; the client area is that less the thin tool-window
    // border, tall enough for the legend and the button.
    setFixedSize(tk::twips(6345), tk::twips(4275));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, tk::rgb(Grey));
    setPalette(pal);
    setAutoFillBackground(true);

    const QFont heading = tk::arial(15.75, false, true);
    m_ui.Label3 = new tk::Label(this, QStringLiteral("Label3"), QStringLiteral("Gebruikers :"),
                                tk::twipsRect(600, 120, 1935, 375), heading, Navy, false);
    m_ui.Label5 = new tk::Label(this, QStringLiteral("Label5"), QStringLiteral("S"), tk::twipsRect(4800, 120, 255, 375),
                                heading, Navy, false);
    m_ui.Label6 = new tk::Label(this, QStringLiteral("Label6"), QStringLiteral("B"), tk::twipsRect(5520, 120, 255, 375),
                                heading, Navy, false);

    // The list lives in a disabled container: drawn as usual, but it cannot be clicked,
    // selected, scrolled or focused.
    m_ui.picDisabled = new QWidget(this);
    m_ui.picDisabled->setObjectName(QStringLiteral("picDisabled"));
    m_ui.picDisabled->setGeometry(tk::twipsRect(240, 600, 5895, 2775));
    m_ui.picDisabled->setEnabled(false);
    m_ui.picDisabled->setFocusPolicy(Qt::NoFocus);

    m_ui.lstScores = new QListWidget(m_ui.picDisabled);
    m_ui.lstScores->setObjectName(QStringLiteral("lstScores"));
    m_ui.lstScores->setGeometry(tk::twipsRect(0, 0, 5895, 2760));
    m_ui.lstScores->setFont(tk::courierNew(12, true));
    m_ui.lstScores->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ui.lstScores->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ui.lstScores->setSelectionMode(QAbstractItemView::NoSelection);
    m_ui.lstScores->setFocusPolicy(Qt::NoFocus);
    m_ui.lstScores->setUniformItemSizes(true);
    QPalette lp = m_ui.lstScores->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        lp.setColor(group, QPalette::Base, tk::rgb(ListBack));
        lp.setColor(group, QPalette::Text, tk::rgb(ListText));
    }
    m_ui.lstScores->setPalette(lp);

    const QFont legend = tk::arial(12, true);
    m_ui.Label2 = new tk::Label(this, QStringLiteral("Label2"), QStringLiteral("S = Score"),
                                tk::twipsRect(360, 3480, 2055, 375), legend, Black, false);
    m_ui.Label4 = new tk::Label(this, QStringLiteral("Label4"), QStringLiteral("B = Aantal beurten"),
                                tk::twipsRect(360, 3840, 2775, 375), legend, Black, false);

    m_ui.cmdSluiten = new tk::Button(this, QStringLiteral("cmdSluiten"), QStringLiteral("Sluiten"),
                                     tk::twipsRect(3240, 3600, 1455, 585), tk::arial(18), SluitenFace);
    tk::setSpokenName(m_ui.cmdSluiten, QStringLiteral("verder"));
    m_ui.cmdSluiten->setDefault(true);
    connect(m_ui.cmdSluiten, &QPushButton::clicked, this, &ScoresScreen::cmdSluiten_Click);
}

void ScoresScreen::Form_Load()
{
    ToonScores();
}

void ScoresScreen::ToonScores()
{
    m_ui.lstScores->clear();
    LeesScores(m_files.scoreFile(m_variant), m_table);
    // The ten lines fill the list exactly: rows no taller than a tenth of it, so none is cut off.
    const int rowHeight = std::min(m_ui.lstScores->fontMetrics().height() + 1,
                                   m_ui.lstScores->contentsRect().height() / TopTable::Entries);
    for (int k = 1; k <= TopTable::Entries; ++k) {
        auto* item = new QListWidgetItem(scoreLine(m_table, k), m_ui.lstScores);
        item->setSizeHint(QSize(m_ui.lstScores->contentsRect().width(), rowHeight));
    }
}

void ScoresScreen::cmdSluiten_Click()
{
    emit closed();
}

void ScoresScreen::showWindow()
{
    showCentred();
    m_ui.cmdSluiten->setFocus();
}

// Enter presses the default button wherever the focus is (a plain window has no dialog to do it).
void ScoresScreen::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        m_ui.cmdSluiten->click();
        return;
    }
    tk::Screen::keyPressEvent(e);
}

// Closing the window from the desktop does what "Sluiten" does: on to the goodbye screen.
void ScoresScreen::closeRequested()
{
    cmdSluiten_Click();
}

QString ScoresScreen::spokenText(const QString& naam) const
{
    // The child's own line first (where it stands), then every line of the table, as words.
    QStringList parts{windowTitle()};
    for (int k = 1; k <= TopTable::Entries; ++k)
        if (!naam.isEmpty() && m_table.TopNaam[k - 1] == naam) {
            parts << QStringLiteral("Jij staat op nummer %1.").arg(k);
            break;
        }
    for (int k = 1; k <= TopTable::Entries; ++k) {
        const int i = TopTable::at(k);
        if (!m_table.TopNaam[i].isEmpty() || m_table.TopPunten[i] != 0)
            parts << speakableScoreLine(k, m_table.TopNaam[i], m_table.TopPunten[i], m_table.TopBeurten[i]);
    }
    parts << QStringLiteral("Druk op de blauwe knop om verder te gaan.");
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace kk
