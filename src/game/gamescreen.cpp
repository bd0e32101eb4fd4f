#include "game/gamescreen.h"

#include "game/marquee.h"
#include "help/frmhelp.h"
#include "scores/scorefile.h"
#include "scores/scoresscreen.h"
#include "shell/backdrop.h"
#include "shell/frmeinde.h"
#include "shell/frmgebruik.h"
#include "shell/pointer.h"
#include "shell/spelernaam.h"
#include "sound/audio.h"
#include "sound/geluid.h"
#include "sound/muziek.h"
#include "toolkit/folders.h"
#include "toolkit/numeric.h"
#include "toolkit/toolkit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

#include <algorithm>

namespace kk {

namespace {
// Keeps every timer of a screen from ticking while a set-up runs, whichever way it ends.
struct TimerHold {
    std::function<void()> release;
    ~TimerHold() { release(); }
};

QRect twips(const TwipsRect& r)
{
    return tk::twipsRect(r.left, r.top, r.width, r.height);
}

constexpr unsigned navy = 0x000080, darkBlue = 0x0000C0, darkRed = 0xC00000;

// The controls whose place differs per variant, in the order they are made (which is also the
// order the keyboard focus moves in): kind, name, text, place in the variant's layout, font,
// colour (the text's for a label, the face's for a button).
enum class Kind { Label, Button, StakeButtons, Image };
struct ControlRow {
    Kind kind;
    const char* name;
    const char* text;
    TwipsRect GameLayout::*rect;
    double points = 0;
    bool bold = false, underline = false;
    unsigned colour = 0;
    bool autoSize = false;
    Qt::Alignment align = {}; // for fixed-size labels
    tk::Label* GameControls::*label = nullptr;
    tk::Button* GameControls::*button = nullptr;
    tk::Image* GameControls::*image = nullptr;
};
using G = GameControls;
using L = GameLayout;
constexpr Qt::Alignment kRightTop = Qt::AlignRight | Qt::AlignTop;
const ControlRow kControls[] = {
    {Kind::Label,
     "lblVraag3",
     "Is de volgende kaart lager of hoger ?",
     &L::lblVraag3,
     18,
     true,
     true,
     navy,
     true,
     {},
     &G::lblVraag3},
    {Kind::Label, "lblVraag2", "Hoeveel punten zet je in ? Klik op een groene knop.", &L::lblVraag2, 18, true, false,
     navy, false, Qt::AlignLeft | Qt::AlignTop, &G::lblVraag2},
    {Kind::StakeButtons, "cmdInzet", "", &L::cmdInzet1, 27.75, true, false, 0x00FF00},
    {Kind::Label, "lblInzet", "je hebt x punten ingezet", &L::lblInzet, 18, true, false, navy, true, {}, &G::lblInzet},
    {Kind::Label,
     "lblKiezen",
     "Kies nu tussen 'lager' of 'hoger'..",
     &L::lblKiezen,
     18,
     true,
     false,
     navy,
     true,
     {},
     &G::lblKiezen},
    {Kind::Button, "cmdLager", "Lager", &L::cmdLager, 18, true, false, 0xFFFF00, false, {}, nullptr, &G::cmdLager},
    {Kind::Button, "cmdHoger", "Hoger", &L::cmdHoger, 18, true, false, 0x00FFFF, false, {}, nullptr, &G::cmdHoger},
    {Kind::Image, "img01", "", &L::img01, 0, false, false, 0, false, {}, nullptr, nullptr, &G::img01},
    {Kind::Image, "imgControle", "", &L::imgControle, 0, false, false, 0, false, {}, nullptr, nullptr, &G::imgControle},
    {Kind::Label, "lbl1", "je punten :", &L::lbl1, 15.75, true, false, darkBlue, false, kRightTop, &G::lbl1},
    {Kind::Label, "lblScore", "0", &L::lblScore, 27.75, true, false, darkRed, true, {}, &G::lblScore},
    {Kind::Label, "lbl2", "beurt :", &L::lbl2, 15.75, true, false, darkBlue, true, kRightTop, &G::lbl2},
    {Kind::Label, "lblBeurt", "0", &L::lblBeurt, 27.75, true, false, darkRed, true, {}, &G::lblBeurt},
    {Kind::Label, "Label2", "de tijd :", &L::Label2, 15.75, true, false, darkBlue, true, kRightTop, &G::Label2},
    {Kind::Label, "lblTijd", "300", &L::lblTijd, 27.75, true, false, darkRed, true, {}, &G::lblTijd},
};

// The icon bar: the same place in both variants.
struct IconRow {
    tk::Image* GameControls::*control;
    const char* name;
    const char* picture;
    const char* tip;
    int left;
    void (GameScreen::*click)();
};
const IconRow kIcons[] = {
    {&GameControls::imgInfo, "imgInfo", "info.png", "Over TAVIRO", 240, &GameScreen::imgInfo_Click},
    {&GameControls::imgMuziek, "imgMuziek", "muziek.png", "MUZIEK : aan / uit", 960, &GameScreen::imgMuziek_Click},
    {&GameControls::imgMuziek2, "imgMuziek2", "muziek2.png", "ACHTERGRONDMUZIEK : maak je keuze", 1680,
     &GameScreen::imgMuziek2_Click},
    {&GameControls::imgHelp, "imgHelp", "help.png", "HELP : Uitleg", 2400, &GameScreen::imgHelp_Click},
    {&GameControls::imgInstellen, "imgInstellen", "instellen.png", "INSTELLINGEN", 3120,
     &GameScreen::imgInstellen_Click},
    {&GameControls::imgSluiten, "imgSluiten", "sluiten.png", "AFSLUITEN", 3840, &GameScreen::imgSluiten_Click},
};
constexpr int kIconTop = 7560, kIconSize = 630;

// The music options stand in the order 0, 1, 2, 3, 4, 6, 5 from top to bottom, and their tags
// are tune numbers, not indices.
struct OptionRow {
    const char* text;
    int top;
    int width;
    const char* tag;
};
const OptionRow kMusicOptions[] = {
    {"even dansen ?", 360, 1935, "5"},   {"Iers deuntje 1", 720, 1815, "1"}, {"kleine symfonie", 1080, 1935, "2"},
    {"Iers deuntje 2", 1440, 1815, "7"}, {"piano-muziek", 1800, 1815, "4"},  {"Iers deuntje 3", 2520, 1815, "3"},
    {"regendansje", 2160, 1815, "6"},
};

// Pictures held on the screen but never shown.
struct HeldPictureRow {
    tk::Image* GameControls::*control;
    const char* name;
    const char* picture;
    TwipsRect rect;
};
const HeldPictureRow kHeldPictures[] = {
    {&GameControls::imgFout, "imgFout", "fout.png", {2520, 8880, 480, 480}},
    {&GameControls::imgGoed, "imgGoed", "goed.png", {3120, 8880, 480, 480}},
    {&GameControls::curHand, "curHand", "hand.png", {1680, 8880, 465, 480}},
};

// The text holders that are never shown.
struct HolderRow {
    QLineEdit* GameControls::*control;
    const char* name;
    TwipsRect rect;
};
const HolderRow kHolders[] = {
    {&GameControls::txtInzet, "txtInzet", {3960, 8880, 375, 285}},
    {&GameControls::txtKeuzeOud, "txtKeuzeOud", {4440, 8880, 375, 285}},
    {&GameControls::txtKeuzeNieuw, "txtKeuzeNieuw", {4440, 9240, 375, 285}},
};
// Makes the control of one row of the table on the screen, in its place in the variant's layout.
void addControl(GameControls& ui, QWidget* screen, const GameLayout& layout, const ControlRow& row)
{
    const QString name = QString::fromLatin1(row.name);
    const QRect place = twips(layout.*row.rect);
    const auto font = [&row] { return tk::arial(row.points, row.bold, row.underline); };
    switch (row.kind) {
    case Kind::Label: {
        auto* l = new tk::Label(screen, name, QString::fromLatin1(row.text), place, font(), row.colour, row.autoSize);
        if (row.align)
            l->setAlignment(row.align);
        ui.*row.label = l;
        break;
    }
    case Kind::Button:
        ui.*row.button = new tk::Button(screen, name, QString::fromLatin1(row.text), place, font(), row.colour);
        break;
    case Kind::Image:
        ui.*row.image = new tk::Image(screen, name);
        (ui.*row.image)->setGeometry(place);
        break;
    case Kind::StakeButtons: // an array: the screen makes them
        break;
    }
}
} // namespace

GameScreen::GameScreen(int variantCode)
    : tk::Screen(QString::fromLatin1(variant(variantCode).screen)), V(variant(variantCode)), m_turn(V.cards)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QString::fromLatin1(V.caption));
    setGeometry(tk::twipsRect(165, 450, 19080, 13740));
    buildCardsAndTexts();
    buildIconBar();
    buildMusicPanel();
    buildSettingsPanel();
    buildHolders();

    tmrTijd = addTimer(QStringLiteral("tmrTijd"), 6000, true);
    tmrTitel = addTimer(QStringLiteral("tmrTitel"), 600, true);
    connect(tmrTijd, &tk::Timer::tick, this, &GameScreen::tmrTijd_Timer);
    connect(tmrTitel, &tk::Timer::tick, this, &GameScreen::tmrTitel_Timer);

    // Keys reach the game whichever control has the focus.
    watchKeys(this);
}

void GameScreen::watchKeys(QObject* parent)
{
    for (QObject* child : parent->children()) {
        if (child->isWidgetType()) {
            child->installEventFilter(this);
            watchKeys(child);
        }
    }
}

void GameScreen::buildCardsAndTexts()
{
    const GameLayout& layout = V.layout;
    const TwipsRect& first = layout.imgKaart1;
    for (int n = 1; n <= V.cards; ++n) {
        const bool stretch = !(n == 1 && layout.firstSlotTakesPictureSize);
        auto* img = new tk::Image(this, QStringLiteral("imgKaart%1").arg(n), stretch);
        img->setGeometry(tk::twipsRect(first.left + layout.slotStep * (n - 1), first.top, first.width, first.height));
        imgKaart << img;
    }
    for (const ControlRow& row : kControls) {
        if (row.kind == Kind::StakeButtons)
            addStakeButtons();
        else
            addControl(*this, this, layout, row);
    }
    lblVraag2->setWordWrap(true);
    imgControle->hide();
    connect(cmdLager, &QPushButton::clicked, this, &GameScreen::cmdLager_Click);
    connect(cmdHoger, &QPushButton::clicked, this, &GameScreen::cmdHoger_Click);
}

void GameScreen::addStakeButtons()
{
    const TwipsRect& first = V.layout.cmdInzet1;
    for (int i = 0; i < 5; ++i) {
        auto* b =
            new tk::Button(this, QStringLiteral("cmdInzet_%1").arg(i), QString::number(i + 1),
                           tk::twipsRect(first.left + V.layout.inzetStep * i, first.top, first.width, first.height),
                           tk::arial(27.75, true), 0x00FF00);
        b->tag = QString::number(i + 1);
        b->setAccessibleName(QStringLiteral("Inzet ") + b->text());
        cmdInzet << b;
    }
    tk::onClickArray(cmdInzet, this, [this](int i) { cmdInzet_Click(i); });
}

void GameScreen::buildIconBar()
{
    // A light-yellow box with the six icons.
    shp1 = new QWidget(this);
    shp1->setObjectName(QStringLiteral("shp1"));
    shp1->setGeometry(tk::twipsRect(120, 7440, 4455, 855));
    shp1->setStyleSheet(
        QStringLiteral("QWidget#shp1 { background: #FFFFC0; border: 1px solid palette(window-text); }"));
    shp1->setAttribute(Qt::WA_StyledBackground);
    shp1->setAttribute(Qt::WA_TransparentForMouseEvents); // a shape takes no clicks: they reach the screen
    for (const IconRow& row : kIcons) {
        auto* img = new tk::Image(this, QString::fromLatin1(row.name));
        img->setGeometry(tk::twipsRect(row.left, kIconTop, kIconSize, kIconSize));
        img->setPicture(tk::resourcePicture(QString::fromLatin1(row.picture)));
        img->setToolTip(QString::fromLatin1(row.tip));
        img->setAccessibleName(QString::fromLatin1(row.tip));
        img->setPushButton(true);
        connect(img, &tk::Image::clicked, this, row.click);
        this->*row.control = img;
    }

    // The play area's edges.
    Line1 = new QWidget(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setGeometry(0, tk::twips(8400) - 1, tk::twips(12000), 2);
    Line2 = new QWidget(this);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setGeometry(tk::twips(12000) - 1, 0, 2, tk::twips(8400));
    for (QWidget* line : {Line1, Line2}) {
        QPalette lp = line->palette();
        lp.setColor(QPalette::Window,
                    line == Line1 ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button));
        line->setPalette(lp);
        line->setAutoFillBackground(true);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void GameScreen::buildMusicPanel()
{
    fraMuziek = new QGroupBox(QStringLiteral(" Kies de muziek :"), this);
    fraMuziek->setObjectName(QStringLiteral("fraMuziek"));
    fraMuziek->setGeometry(tk::twipsRect(120, 3840, 2295, 3495));
    fraMuziek->setFont(tk::arial(12, true));
    fraMuziek->setStyleSheet(QStringLiteral("QGroupBox#fraMuziek { background: #FFFFC0; color: #000080;"
                                            " border: 1px solid #808080; margin-top: 0px; padding-top: 0px; }"
                                            "QGroupBox#fraMuziek::title { subcontrol-origin: padding;"
                                            " subcontrol-position: top left; left: 4px; top: 0px; }"));
    // One group of option buttons: one is selected at a time, none at start (an exclusive group
    // allows that until the first click).
    auto* group = new QButtonGroup(fraMuziek);
    group->setExclusive(true);
    int i = 0;
    for (const OptionRow& row : kMusicOptions) {
        auto* o = new QRadioButton(QString::fromLatin1(row.text), fraMuziek);
        group->addButton(o, i);
        o->setObjectName(QStringLiteral("optMuziek_%1").arg(i++));
        o->setGeometry(tk::twipsRect(120, row.top, row.width, 345));
        o->setFont(tk::arial(12));
        optMuziek << o;
        optMuziekTag << QString::fromLatin1(row.tag);
    }
    tk::onClickArray(optMuziek, this, [this](int index) { optMuziek_Click(index); });
    cmdMuziekKeuze = new tk::Button(fraMuziek, QStringLiteral("cmdMuziekKeuze"), QStringLiteral("O.K."),
                                    tk::twipsRect(720, 3000, 855, 375), tk::arial(12));
    connect(cmdMuziekKeuze, &QPushButton::clicked, this, &GameScreen::cmdMuziekKeuze_Click);
    fraMuziek->hide();
}

void GameScreen::buildSettingsPanel()
{
    fraInstellen3 = new QGroupBox(QStringLiteral("geluiden ?"), this);
    fraInstellen3->setObjectName(QStringLiteral("fraInstellen3"));
    fraInstellen3->setGeometry(tk::twipsRect(2520, 5880, 2055, 1455));
    fraInstellen3->setFont(tk::arial(14.25));
    fraInstellen3->setStyleSheet(QStringLiteral("QGroupBox#fraInstellen3 { background: #FFFFC0; color: #0000C0;"
                                                " border: 1px solid #808080; margin-top: 0px; }"
                                                "QGroupBox#fraInstellen3::title { subcontrol-origin: padding;"
                                                " subcontrol-position: top left; left: 4px; top: 0px; }"));
    chkGeluid = new QCheckBox(QStringLiteral("aan / uit"), fraInstellen3);
    chkGeluid->setObjectName(QStringLiteral("chkGeluid"));
    chkGeluid->setGeometry(tk::twipsRect(240, 480, 1695, 255));
    chkGeluid->setFont(tk::arial(15.75, true));
    chkGeluid->setStyleSheet(QStringLiteral("color: #FF0000;"));
    chkGeluid->setChecked(true);
    cmdInstellen = new tk::Button(fraInstellen3, QStringLiteral("cmdInstellen"), QStringLiteral("Sluiten"),
                                  tk::twipsRect(480, 840, 1095, 495), tk::arial(15.75), 0x00FF00);
    connect(cmdInstellen, &QPushButton::clicked, this, &GameScreen::cmdInstellen_Click);
    fraInstellen3->hide();
}

void GameScreen::buildHolders()
{
    for (const HolderRow& row : kHolders)
        this->*row.control = tk::hiddenText(this, QString::fromLatin1(row.name), twips(row.rect));
    for (const HeldPictureRow& row : kHeldPictures) {
        auto* img = new tk::Image(this, QString::fromLatin1(row.name));
        img->setGeometry(twips(row.rect));
        img->setPicture(tk::resourcePicture(QString::fromLatin1(row.picture)));
        img->hide();
        this->*row.control = img;
    }
}

bool GameScreen::playKey(const QKeyEvent* e)
{
    // A held key acts once: the repeats the keyboard sends while it is down are taken and dropped.
    const bool act = !e->isAutoRepeat();
    auto press = [act](QAbstractButton* b) {
        if (act && b->isVisible() && b->isEnabled())
            b->click();
        return true;
    };
    switch (e->key()) {
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_5:
        // Whoever stakes by a key plays by the keyboard: the focus follows the game from here.
        if (act)
            setAttribute(Qt::WA_KeyboardFocusChange);
        return press(cmdInzet[e->key() - Qt::Key_1]);
    case Qt::Key_L:
    case Qt::Key_Left:
    case Qt::Key_Down:
        return press(cmdLager);
    case Qt::Key_H:
    case Qt::Key_Right:
    case Qt::Key_Up:
        return press(cmdHoger);
    case Qt::Key_F1:
        if (act && imgHelp->isVisible() && imgHelp->isEnabled())
            imgHelp_Click();
        return true;
    default:
        return false;
    }
}

void GameScreen::keyPressEvent(QKeyEvent* e)
{
    if (!closePanelKey(e) && !playKey(e))
        tk::Screen::keyPressEvent(e);
}

bool GameScreen::closePanelKey(const QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape)
        return false;
    // The panel that holds the focus, else the one on top (the music panel).
    const QWidget* focus = focusWidget();
    QAbstractButton* close = nullptr;
    if (fraInstellen3->isVisible() && (!fraMuziek->isVisible() || fraInstellen3->isAncestorOf(focus)))
        close = cmdInstellen;
    else if (fraMuziek->isVisible())
        close = cmdMuziekKeuze;
    if (!close)
        return false;
    if (!e->isAutoRepeat())
        close->click();
    return true;
}

// Keyboard players get the focus moved along with what they open and close; mouse players keep
// the focus where Qt puts it, so nothing changes for them.
bool GameScreen::keyboardFocusShown() const
{
    return testAttribute(Qt::WA_KeyboardFocusChange);
}

bool GameScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The music and settings panels keep their own keys (arrows move between the options).
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (closePanelKey(static_cast<QKeyEvent*>(event)))
            return true;
        const bool inPanel = fraMuziek->isAncestorOf(w) || fraInstellen3->isAncestorOf(w);
        if (!inPanel && playKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return tk::Screen::eventFilter(watched, event);
}

QString GameScreen::picturePath(const QString& file) const
{
    return tk::appFile({QStringLiteral("Beeld"), file});
}

void GameScreen::showWindow()
{
    showMaximizedScreen(this);
}

void GameScreen::paintEvent(QPaintEvent*)
{
    paintBackdrop(this);
}

void GameScreen::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && !childAt(e->position().toPoint()))
        Form_Click();
}

void GameScreen::Form_Load()
{
    SetUp();
}

// The set-up: runs when the screen is created and each time the sound settings panel closes.
GameScreen* gameScreen(int code)
{
    return tk::Screens::get<GameScreen>(QString::fromLatin1(variant(code).screen));
}

GameScreen* existingGameScreen(int code)
{
    return tk::Screens::find<GameScreen>(QString::fromLatin1(variant(code).screen));
}

void GameScreen::SetUp()
{
    // No tick may be handled before the set-up has ended, also while the name prompt is open.
    holdTimers();
    TimerHold hold{[this] { releaseTimers(); }};
    // While the name is typed, the window is made ready to show.
    prepareMaximizedScreenSoon(this);

    const QString naam = tk::InputBox(QStringLiteral("Vul even je naam in. (maximum 15 tekens a.u.b.)") + tk::CRLF +
                                          tk::CRLF + QStringLiteral("Gebruik in dit scherm even de knop 'HELP'") +
                                          tk::CRLF + QStringLiteral("voor iets meer uitleg bij dit programma."),
                                      QStringLiteral("JE NAAM IS ..."));
    SpelerNaam() = naam.isEmpty() ? QStringLiteral("vriendje") : naam;

    TitelTekst = marqueeText(QString::fromLatin1(V.caption));
    img01->setPicture(tk::LoadPicture(picturePath(kJokerFile)));
    img01->setAccessibleName(kJokerName);
    imgControle->hide();

    const QCursor hand = handCursor();
    for (tk::Button* b : cmdInzet)
        b->setCursor(hand);
    cmdLager->setCursor(hand);
    cmdHoger->setCursor(hand);
    showStakeButtons(false);

    m_turn.restart();
    Tijd = 300;
    lblTijd->setCaption(QString::number(Tijd));
    GeluidGoed = LaadGeluid(QStringLiteral("goed.wav"));
    GeluidFout = LaadGeluid(QStringLiteral("fout.wav"));
    NieuweReeks();
}

// Back to staking: the stake buttons offered, the choice and its texts put away.
void GameScreen::showStakeButtons(bool choiceEnabled)
{
    // A guess button with the focus hands it to the first stake button, the next thing to press.
    const bool guessHadFocus = cmdLager->hasFocus() || cmdHoger->hasFocus();
    for (tk::Button* b : cmdInzet) {
        b->show();
        b->setEnabled(true);
    }
    lblInzet->hide();
    lblKiezen->hide();
    cmdLager->setEnabled(choiceEnabled);
    cmdLager->hide();
    cmdHoger->setEnabled(choiceEnabled);
    cmdHoger->hide();
    if (guessHadFocus)
        cmdInzet[0]->setFocus(Qt::TabFocusReason);
}

void GameScreen::tmrTitel_Timer()
{
    TitelTekst = rotateLeft(TitelTekst);
    setWindowTitle(TitelTekst);
}

void GameScreen::TrekKaart()
{
    Random& r = random();
    r.Randomize();
    const float suit = r.Rnd();
    r.Randomize();
    const float value = r.Rnd();
    Getrokken = cardFromFractions(suit, value);
}

void GameScreen::NieuweReeks()
{
    TrekKaart();
    m_turn.NieuweReeks(Getrokken.WaardeNummer);
    lblBeurt->setCaption(QString::number(m_turn.Beurt()));
    txtKeuzeOud->setText(Getrokken.WaardeTekst);
    imgKaart[0]->setPicture(tk::LoadPicture(picturePath(faceFileName(Getrokken))));
    tk::setAccessibleName(imgKaart[0], cardName(Getrokken));
    for (int n = 1; n < imgKaart.size(); ++n) {
        imgKaart[n]->setPicture(tk::LoadPicture(picturePath(kBackFile)));
        tk::setAccessibleName(imgKaart[n], kFaceDownName);
    }
}

void GameScreen::Form_Click()
{
    closeAllHelpScreens();
    tmrTijd->setEnabled(true);
}

void GameScreen::resumeCountdown()
{
    tmrTijd->setEnabled(true);
}

void GameScreen::setScore(std::optional<double> score)
{
    m_turn.setScore(score);
    lblScore->setCaption(formatNumber(score.value_or(0.0)));
}

// --- A turn ---------------------------------------------------------------------------------

void GameScreen::cmdInzet_Click(int index)
{
    // The stake buttons go disabled: a stake button with the focus hands it to Lager, the next
    // thing to press, rather than let it wander to whatever control comes next.
    const bool stakeHadFocus =
        std::any_of(cmdInzet.begin(), cmdInzet.end(), [](const tk::Button* b) { return b->hasFocus(); });
    txtInzet->setText(cmdInzet[index]->tag);
    m_turn.stake(static_cast<qint16>(index + 1));
    for (tk::Button* b : cmdInzet)
        b->setEnabled(false);
    lblInzet->show();
    lblInzet->setCaption(QStringLiteral("Je hebt nu ") + QString::number(m_turn.Inzet()) +
                         QStringLiteral(" punten ingezet."));
    lblKiezen->show();
    cmdLager->setEnabled(true);
    cmdLager->show();
    cmdHoger->setEnabled(true);
    cmdHoger->show();
    if (stakeHadFocus && keyboardFocusShown())
        cmdLager->setFocus(Qt::TabFocusReason);
}

void GameScreen::cmdLager_Click()
{
    guess(Keuze::Lager, cmdHoger);
}

void GameScreen::cmdHoger_Click()
{
    guess(Keuze::Hoger, cmdLager);
}

// The whole chain of a guess runs inside the click: draw, show, judge, announce, next turn.
void GameScreen::guess(Keuze keuze, tk::Button* other)
{
    // A guess only stands while both buttons are offered; a stray key or a second click that
    // arrives while a turn is being judged is not a new guess.
    if (m_inTurn || !cmdLager->isVisible() || !cmdHoger->isVisible())
        return;
    m_inTurn = true;
    struct EndTurn {
        GameScreen* s;
        ~EndTurn() { s->m_inTurn = false; }
    } endTurn{this};

    other->setEnabled(false);
    TrekKaart();
    m_turn.guess(keuze, Getrokken.WaardeNummer);
    txtKeuzeNieuw->setText(Getrokken.WaardeTekst);
    ToonNieuweKaart();
    VergelijkKaarten();

    m_inTurn = false;
    if (m_timeUpPending && !isUnloaded()) {
        m_timeUpPending = false;
        askTopTen(QStringLiteral("De tijd is om.") + tk::CRLF + tk::CRLF +
                  QStringLiteral("Wil je de 10 hoogste scores zien ?"));
    }
}

void GameScreen::ToonNieuweKaart()
{
    const int k = m_turn.KaartPositie();
    if (k < 1 || k > V.cards - 1)
        return;
    tk::Image* slot = imgKaart[k];
    slot->setPicture(tk::LoadPicture(picturePath(faceFileName(Getrokken))));
    tk::setAccessibleName(slot, cardName(Getrokken));
    // The card is on screen before the sound of the outcome holds the screen.
    if (slot->isVisible())
        slot->repaint();
}

void GameScreen::VergelijkKaarten()
{
    const std::optional<qint16> nieuw = m_turn.NieuweWaarde();
    const std::optional<Outcome> o = kk::VergelijkKaarten(m_turn.keuze(), m_turn.OudeWaarde(), nieuw.value_or(0));
    if (!o)
        return;
    switch (*o) {
    case Outcome::GoedLager:
        GoedLager();
        break;
    case Outcome::GoedHoger:
        GoedHoger();
        break;
    case Outcome::FoutHoger:
        FoutHoger();
        break;
    case Outcome::FoutLager:
        FoutLager();
        break;
    case Outcome::KaartGelijk:
        KaartGelijk();
        break;
    }
}

void GameScreen::GoedLager()
{
    runOutcome(Outcome::GoedLager);
}
void GameScreen::GoedHoger()
{
    runOutcome(Outcome::GoedHoger);
}
void GameScreen::FoutHoger()
{
    runOutcome(Outcome::FoutHoger);
}
void GameScreen::FoutLager()
{
    runOutcome(Outcome::FoutLager);
}
void GameScreen::KaartGelijk()
{
    runOutcome(Outcome::KaartGelijk);
}

void GameScreen::runOutcome(Outcome o)
{
    const bool goed = isGoed(o);
    if (chkGeluid->isChecked())
        soundOut().playMemory(goed ? GeluidGoed : GeluidFout);

    // The top-10 update of this guess, with the total and the series' number it leads to, runs
    // before any box opens: a desktop that ends the program while a box is open (a logout, a
    // shutdown) then loses nothing of the guess.
    updateTopTen(V.code, Top, SpelerNaam(), scoreAfter(m_turn.Score(), o, m_turn.Inzet()), m_turn.BeurtAfterGuess());

    imgControle->show();
    imgControle->setPicture((goed ? imgGoed : imgFout)->picture());
    tk::MsgBox(outcomeMessage(o, m_turn.Inzet()), tk::vbInformation, outcomeTitle(o), newCardSentence(Getrokken));

    m_turn.settle(o);
    lblScore->setCaption(formatNumber(m_turn.scoreOrZero()));
    VolgendeKaart();
}

void GameScreen::VolgendeKaart()
{
    imgControle->hide();
    showStakeButtons(true);
    txtKeuzeOud->setText(txtKeuzeNieuw->text());
    txtKeuzeNieuw->setText(QString());
    if (m_turn.VolgendeKaart())
        EindeReeks();
}

void GameScreen::EindeReeks()
{
    tk::MsgBox(endOfSeriesMessage(m_turn.scoreOrZero()), tk::vbInformation, QStringLiteral("EINDE !"));
    NieuweReeks();
}

// --- Time limit and leaving --------------------------------------------------------------------

void GameScreen::tmrTijd_Timer()
{
    if (m_asking) {
        // The close question is open: the clock runs on, but only one question is ever asked.
        if (Tijd > 0)
            Tijd = static_cast<qint16>(Tijd - 1);
        lblTijd->setCaption(QString::number(Tijd));
        return;
    }
    Tijd = static_cast<qint16>(Tijd - 1);
    lblTijd->setCaption(QString::number(Tijd));
    if (Tijd > 0)
        return;
    // Asked once: no further tick may start a second question.
    tmrTijd->setEnabled(false);
    if (m_inTurn) {
        // The time ran out while a guess is being judged: its boxes finish first.
        m_timeUpPending = true;
        return;
    }
    askTopTen(QStringLiteral("De tijd is om.") + tk::CRLF + tk::CRLF +
              QStringLiteral("Wil je de 10 hoogste scores zien ?"));
}

void GameScreen::imgSluiten_Click()
{
    askTopTen(QStringLiteral("Wil je de 10 hoogste scores zien ?"));
}

// Closing the window from the desktop leaves the game the way the close icon does.
void GameScreen::closeRequested()
{
    imgSluiten_Click();
}

void GameScreen::askTopTen(const QString& prompt)
{
    if (m_asking || isUnloaded())
        return;
    m_asking = true;
    // Either answer ends at the goodbye: its picture and window are made ready while the player
    // reads the question.
    tk::preparePictures(EindeScreen::picturesAhead(devicePixelRatioF()));
    if (EindeScreen* einde = tk::Screens::get<EindeScreen>())
        prepareMaximizedScreenSoon(einde);
    const int answer = tk::MsgBox(prompt, tk::vbInformation + tk::vbYesNo, QStringLiteral("EINDE VAN 'KAARTENKLIM'."));
    leave(answer);
}

void GameScreen::leave(int answer)
{
    tk::Screen* next = answer == tk::vbYes
                           ? static_cast<tk::Screen*>(tk::Screens::get<ScoresScreen>(QString::fromLatin1(V.viewer)))
                           : tk::Screens::get<EindeScreen>();
    if (next)
        next->Show();
    closeAllHelpScreens();
    Unload();
}

// --- Info, help, settings and music -------------------------------------------------------------

void GameScreen::imgInfo_Click()
{
    tmrTijd->setEnabled(false);
    if (auto* info = tk::Screens::get<GebruikScreen>()) {
        info->Show();
        info->setKeuze(QString::number(V.code));
        // Its agreement button gives back this game, where it stood.
        connect(info, &GebruikScreen::agreed, this, &GameScreen::backFromInfo, Qt::UniqueConnection);
    }
    Hide();
}

void GameScreen::backFromInfo()
{
    Show();
    resumeCountdown();
}

void GameScreen::imgHelp_Click()
{
    tmrTijd->setEnabled(false);
    if (HelpScreen* help = openHelpScreen(QString::number(V.code)))
        connect(help, &HelpScreen::closedWithButton, this, &GameScreen::backFromHelp);
}

// While the info screen is open the game is hidden behind it and its countdown stays off: only
// the info screen's agreement button switches it on again.
void GameScreen::backFromHelp()
{
    if (!tk::Screens::find<GebruikScreen>())
        resumeCountdown();
}

void GameScreen::imgInstellen_Click()
{
    fraInstellen3->show();
    if (imgInstellen->hasFocus())
        chkGeluid->setFocus(Qt::TabFocusReason);
}

void GameScreen::cmdInstellen_Click()
{
    if (fraInstellen3->isAncestorOf(focusWidget()))
        imgInstellen->setFocus(Qt::TabFocusReason);
    fraInstellen3->hide();
    SetUp();
}

void GameScreen::imgMuziek_Click()
{
    Muziek::WisselMuziek();
}

void GameScreen::imgMuziek2_Click()
{
    const bool byKeyboard = imgMuziek2->hasFocus();
    imgMuziek2->setEnabled(false);
    fraMuziek->show();
    if (byKeyboard)
        optMuziek[0]->setFocus(Qt::TabFocusReason);
}

void GameScreen::optMuziek_Click(int index)
{
    optMuziek[index]->setChecked(true);
    Muziek::host()->txtMuziek->setText(optMuziekTag[index]);
}

void GameScreen::cmdMuziekKeuze_Click()
{
    const bool hadFocus = fraMuziek->isAncestorOf(focusWidget());
    fraMuziek->hide();
    imgMuziek2->setEnabled(true);
    if (hadFocus)
        imgMuziek2->setFocus(Qt::TabFocusReason);
    Muziek::KiesMuziek();
}

// --- Pictures made ahead -------------------------------------------------------------------------

QList<tk::PictureWork> GameScreen::picturesAhead(int code, qreal scale)
{
    const GameLayout& layout = variant(code).layout;
    auto size = [](const TwipsRect& r) { return QSize(tk::twips(r.width), tk::twips(r.height)); };
    QList<tk::PictureWork> work;
    auto add = [&](const QString& path, QSize logical) { work.append({path, logical, scale, {}, {}}); };
    add(tk::appFile({QStringLiteral("Beeld"), kJokerFile}), size(layout.img01));
    add(tk::appFile({QStringLiteral("Beeld"), kBackFile}), size(layout.imgKaart1));
    for (const IconRow& row : kIcons)
        add(QStringLiteral(":/pictures/") + QLatin1String(row.picture),
            QSize(tk::twips(kIconSize), tk::twips(kIconSize)));
    for (const HeldPictureRow& row : kHeldPictures)
        add(QStringLiteral(":/pictures/") + QLatin1String(row.picture), size(row.rect));
    // The pointer over the buttons, drawn from the sharper hand on a scaled screen.
    if (scale > 1.0)
        add(tk::sharperVariant(QStringLiteral(":/pictures/hand.png"), scale).path, {});
    return work;
}

} // namespace kk
