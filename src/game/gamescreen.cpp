#include "game/gamescreen.h"

#include "game/marquee.h"
#include "help/frmhelp.h"
#include "scores/scorefile.h"
#include "shell/backdrop.h"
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

namespace kk {

namespace {
// Shows a screen by name; a kind that is not there leaves the game as it is.
tk::Screen* showScreen(const QString& name)
{
    tk::Screen* s = tk::Screens::get(name);
    if (s)
        s->Show();
    return s;
}

void setHiddenText(tk::Screen* screen, const QString& name, const QString& text)
{
    if (!screen)
        return;
    if (auto* t = screen->findChild<QLineEdit*>(name))
        t->setText(text);
}

// Keeps every timer of a screen from ticking while a set-up runs, whichever way it ends.
struct TimerHold {
    std::function<void()> release;
    ~TimerHold() { release(); }
};
} // namespace

struct GameScreen::Outcome {
    bool goed;
    const char* line3;
};

GameScreen::GameScreen(int variantCode)
    : tk::Screen(QString::fromLatin1(variant(variantCode).screen)), V(variant(variantCode))
{
    buildControls();
}

void GameScreen::buildControls()
{
    using tk::arial;
    using tk::twipsRect;
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QString::fromLatin1(V.caption));
    setGeometry(twipsRect(165, 450, 19080, 13740));

    const unsigned navy = 0x000080, darkBlue = 0x0000C0, darkRed = 0xC00000;

    for (int n = 1; n <= V.cards; ++n) {
        const bool stretch = !(n == 1 && V.firstSlotTakesPictureSize);
        auto* img = new tk::Image(this, QStringLiteral("imgKaart%1").arg(n), stretch);
        img->setGeometry(twipsRect(V.slotLeft + V.slotStep * (n - 1), V.slotTop, V.slotWidth, V.slotHeight));
        imgKaart << img;
    }

    lblVraag3 =
        new tk::Label(this, QStringLiteral("lblVraag3"), QStringLiteral("Is de volgende kaart lager of hoger ?"),
                      twipsRect(240, V.vraag3Top, 6315, 435), arial(18, true, true), navy, true);
    lblVraag2 = new tk::Label(this, QStringLiteral("lblVraag2"),
                              QStringLiteral("Hoeveel punten zet je in ? Klik op een groene knop."),
                              twipsRect(480, V.vraag2Top, 5040, 1035), arial(18, true), navy, false);
    lblVraag2->setWordWrap(true);
    lblVraag2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    for (int i = 0; i < 5; ++i) {
        auto* b = new tk::Button(this, QStringLiteral("cmdInzet_%1").arg(i), QString::number(i + 1),
                                 twipsRect(480 + 1200 * i, V.inzetTop, 855, 690), arial(27.75, true), 0x00FF00);
        b->tag = QString::number(i + 1);
        cmdInzet << b;
    }
    tk::onClickArray(cmdInzet, this, [this](int i) { cmdInzet_Click(i); });

    lblInzet = new tk::Label(this, QStringLiteral("lblInzet"), QStringLiteral("je hebt x punten ingezet"),
                             twipsRect(840, V.lblInzetTop, 4140, 435), arial(18, true), navy, true);
    lblKiezen = new tk::Label(this, QStringLiteral("lblKiezen"), QStringLiteral("Kies nu tussen 'lager' of 'hoger'.."),
                              twipsRect(360, V.kiezenTop, 5655, 435), arial(18, true), navy, true);
    cmdLager = new tk::Button(this, QStringLiteral("cmdLager"), QStringLiteral("Lager"),
                              twipsRect(1680, V.keuzeTop, 1455, 735), arial(18, true), 0xFFFF00);
    cmdHoger = new tk::Button(this, QStringLiteral("cmdHoger"), QStringLiteral("Hoger"),
                              twipsRect(3480, V.keuzeTop, 1455, 735), arial(18, true), 0x00FFFF);
    connect(cmdLager, &QPushButton::clicked, this, &GameScreen::cmdLager_Click);
    connect(cmdHoger, &QPushButton::clicked, this, &GameScreen::cmdHoger_Click);

    img01 = new tk::Image(this, QStringLiteral("img01"));
    img01->setGeometry(twipsRect(V.img01.left, V.img01.top, V.img01.width, V.img01.height));
    imgControle = new tk::Image(this, QStringLiteral("imgControle"));
    imgControle->setGeometry(twipsRect(V.controleLeft, V.controleTop, 735, 735));
    imgControle->hide();

    lbl1 = new tk::Label(this, QStringLiteral("lbl1"), QStringLiteral("je punten :"),
                         twipsRect(V.lbl1Left, V.lbl1Top, 1695, 375), arial(15.75, true), darkBlue, false);
    lbl1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblScore = new tk::Label(this, QStringLiteral("lblScore"), QStringLiteral("0"),
                             twipsRect(V.scoreLeft, V.scoreTop, 315, 660), arial(27.75, true), darkRed, true);
    lbl2 = new tk::Label(this, QStringLiteral("lbl2"), QStringLiteral("beurt :"),
                         twipsRect(V.lbl2Left, V.lbl2Top, 990, 360), arial(15.75, true), darkBlue, true);
    lblBeurt = new tk::Label(this, QStringLiteral("lblBeurt"), QStringLiteral("0"),
                             twipsRect(V.beurtLeft, V.beurtTop, 315, 660), arial(27.75, true), darkRed, true);
    Label2 = new tk::Label(this, QStringLiteral("Label2"), QStringLiteral("de tijd :"),
                           twipsRect(V.label2Left, V.label2Top, 1110, 360), arial(15.75, true), darkBlue, true);
    lblTijd = new tk::Label(this, QStringLiteral("lblTijd"), QStringLiteral("300"),
                            twipsRect(V.tijdLeft, V.tijdTop, 945, 660), arial(27.75, true), darkRed, true);
    for (tk::Label* l : {lbl2, Label2})
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);

    // The button bar: a light-yellow box with the six icons.
    shp1 = new QWidget(this);
    shp1->setObjectName(QStringLiteral("shp1"));
    shp1->setGeometry(twipsRect(120, 7440, 4455, 855));
    shp1->setStyleSheet(
        QStringLiteral("QWidget#shp1 { background: #FFFFC0; border: 1px solid palette(window-text); }"));
    shp1->setAttribute(Qt::WA_StyledBackground);
    shp1->setAttribute(Qt::WA_TransparentForMouseEvents); // a shape takes no clicks: they reach the screen
    const struct {
        tk::Image** img;
        const char* name;
        const char* picture;
        const char* tip;
        int left;
    } icons[] = {
        {&imgInfo, "imgInfo", "info.png", "Over TAVIRO", 240},
        {&imgMuziek, "imgMuziek", "muziek.png", "MUZIEK : aan / uit", 960},
        {&imgMuziek2, "imgMuziek2", "muziek2.png", "ACHTERGRONDMUZIEK : maak je keuze", 1680},
        {&imgHelp, "imgHelp", "help.png", "HELP : Uitleg", 2400},
        {&imgInstellen, "imgInstellen", "instellen.png", "INSTELLINGEN", 3120},
        {&imgSluiten, "imgSluiten", "sluiten.png", "AFSLUITEN", 3840},
    };
    for (const auto& ic : icons) {
        auto* img = new tk::Image(this, QString::fromLatin1(ic.name));
        img->setGeometry(twipsRect(ic.left, 7560, 630, 630));
        img->setPicture(tk::resourcePicture(QString::fromLatin1(ic.picture)));
        img->setToolTip(QString::fromLatin1(ic.tip));
        img->setAccessibleName(QString::fromLatin1(ic.tip));
        *ic.img = img;
    }
    connect(imgInfo, &tk::Image::clicked, this, &GameScreen::imgInfo_Click);
    connect(imgMuziek, &tk::Image::clicked, this, &GameScreen::imgMuziek_Click);
    connect(imgMuziek2, &tk::Image::clicked, this, &GameScreen::imgMuziek2_Click);
    connect(imgHelp, &tk::Image::clicked, this, &GameScreen::imgHelp_Click);
    connect(imgInstellen, &tk::Image::clicked, this, &GameScreen::imgInstellen_Click);
    connect(imgSluiten, &tk::Image::clicked, this, &GameScreen::imgSluiten_Click);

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

    // The music panel. Options stand in the order 0, 1, 2, 3, 4, 6, 5 from top to bottom, and
    // their tags are tune numbers, not indices.
    fraMuziek = new QGroupBox(QStringLiteral(" Kies de muziek :"), this);
    fraMuziek->setObjectName(QStringLiteral("fraMuziek"));
    fraMuziek->setGeometry(twipsRect(120, 3840, 2295, 3495));
    fraMuziek->setFont(arial(12, true));
    fraMuziek->setStyleSheet(QStringLiteral("QGroupBox#fraMuziek { background: #FFFFC0; color: #000080;"
                                            " border: 1px solid #808080; margin-top: 0px; padding-top: 0px; }"
                                            "QGroupBox#fraMuziek::title { subcontrol-origin: padding;"
                                            " subcontrol-position: top left; left: 4px; top: 0px; }"));
    const struct {
        const char* text;
        int top;
        int width;
        const char* tag;
    } options[] = {
        {"even dansen ?", 360, 1935, "5"},   {"Iers deuntje 1", 720, 1815, "1"}, {"kleine symfonie", 1080, 1935, "2"},
        {"Iers deuntje 2", 1440, 1815, "7"}, {"piano-muziek", 1800, 1815, "4"},  {"Iers deuntje 3", 2520, 1815, "3"},
        {"regendansje", 2160, 1815, "6"},
    };
    // One group of option buttons: one is selected at a time, none at start (an exclusive group
    // allows that until the first click).
    auto* group = new QButtonGroup(fraMuziek);
    group->setExclusive(true);
    for (int i = 0; i < 7; ++i) {
        auto* o = new QRadioButton(QString::fromLatin1(options[i].text), fraMuziek);
        group->addButton(o, i);
        o->setObjectName(QStringLiteral("optMuziek_%1").arg(i));
        o->setGeometry(twipsRect(120, options[i].top, options[i].width, 345));
        o->setFont(arial(12));
        optMuziek << o;
        optMuziekTag << QString::fromLatin1(options[i].tag);
    }
    tk::onClickArray(optMuziek, this, [this](int i) { optMuziek_Click(i); });
    cmdMuziekKeuze = new QPushButton(QStringLiteral("O.K."), fraMuziek);
    cmdMuziekKeuze->setObjectName(QStringLiteral("cmdMuziekKeuze"));
    cmdMuziekKeuze->setGeometry(twipsRect(720, 3000, 855, 375));
    cmdMuziekKeuze->setFont(arial(12));
    connect(cmdMuziekKeuze, &QPushButton::clicked, this, &GameScreen::cmdMuziekKeuze_Click);
    fraMuziek->hide();

    // The sound settings panel.
    fraInstellen3 = new QGroupBox(QStringLiteral("geluiden ?"), this);
    fraInstellen3->setObjectName(QStringLiteral("fraInstellen3"));
    fraInstellen3->setGeometry(twipsRect(2520, 5880, 2055, 1455));
    fraInstellen3->setFont(arial(14.25));
    fraInstellen3->setStyleSheet(QStringLiteral("QGroupBox#fraInstellen3 { background: #FFFFC0; color: #0000C0;"
                                                " border: 1px solid #808080; margin-top: 0px; }"
                                                "QGroupBox#fraInstellen3::title { subcontrol-origin: padding;"
                                                " subcontrol-position: top left; left: 4px; top: 0px; }"));
    chkGeluid = new QCheckBox(QStringLiteral("aan / uit"), fraInstellen3);
    chkGeluid->setObjectName(QStringLiteral("chkGeluid"));
    chkGeluid->setGeometry(twipsRect(240, 480, 1695, 255));
    chkGeluid->setFont(arial(15.75, true));
    chkGeluid->setStyleSheet(QStringLiteral("color: #FF0000;"));
    chkGeluid->setChecked(true);
    cmdInstellen = new tk::Button(fraInstellen3, QStringLiteral("cmdInstellen"), QStringLiteral("Sluiten"),
                                  twipsRect(480, 840, 1095, 495), arial(15.75), 0x00FF00);
    connect(cmdInstellen, &QPushButton::clicked, this, &GameScreen::cmdInstellen_Click);
    fraInstellen3->hide();

    // Holders that are never shown.
    txtInzet = tk::hiddenText(this, QStringLiteral("txtInzet"), twipsRect(3960, 8880, 375, 285));
    txtKeuzeOud = tk::hiddenText(this, QStringLiteral("txtKeuzeOud"), twipsRect(4440, 8880, 375, 285));
    txtKeuzeNieuw = tk::hiddenText(this, QStringLiteral("txtKeuzeNieuw"), twipsRect(4440, 9240, 375, 285));
    imgFout = new tk::Image(this, QStringLiteral("imgFout"));
    imgFout->setGeometry(twipsRect(2520, 8880, 480, 480));
    imgFout->setPicture(tk::resourcePicture(QStringLiteral("fout.png")));
    imgGoed = new tk::Image(this, QStringLiteral("imgGoed"));
    imgGoed->setGeometry(twipsRect(3120, 8880, 480, 480));
    imgGoed->setPicture(tk::resourcePicture(QStringLiteral("goed.png")));
    curHand = new tk::Image(this, QStringLiteral("curHand"));
    curHand->setGeometry(twipsRect(1680, 8880, 465, 480));
    curHand->setPicture(tk::resourcePicture(QStringLiteral("hand.png")));
    for (QWidget* w : {static_cast<QWidget*>(imgFout), static_cast<QWidget*>(imgGoed), static_cast<QWidget*>(curHand)})
        w->hide();

    tmrTijd = addTimer(QStringLiteral("tmrTijd"), 6000, true);
    tmrTitel = addTimer(QStringLiteral("tmrTitel"), 600, true);
    connect(tmrTijd, &tk::Timer::tick, this, &GameScreen::tmrTijd_Timer);
    connect(tmrTitel, &tk::Timer::tick, this, &GameScreen::tmrTitel_Timer);

    for (tk::Button* b : cmdInzet)
        b->setAccessibleName(QStringLiteral("Inzet ") + b->text());

    // Keys reach the game whichever control has the focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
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
    if (!playKey(e))
        tk::Screen::keyPressEvent(e);
}

bool GameScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The music and settings panels keep their own keys (arrows move between the options).
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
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
void GameScreen::SetUp()
{
    // No tick may be handled before the set-up has ended, also while the name prompt is open.
    holdTimers();
    TimerHold hold{[this] { releaseTimers(); }};

    const QString naam = tk::InputBox(QStringLiteral("Vul even je naam in. (maximum 15 tekens a.u.b.)") + tk::CRLF +
                                          tk::CRLF + QStringLiteral("Gebruik in dit scherm even de knop 'HELP'") +
                                          tk::CRLF + QStringLiteral("voor iets meer uitleg bij dit programma."),
                                      QStringLiteral("JE NAAM IS ..."));
    SpelerNaam() = naam.isEmpty() ? QStringLiteral("vriendje") : naam;

    TitelTekst = marqueeText(QString::fromLatin1(V.caption));
    img01->setPicture(tk::LoadPicture(picturePath(kJokerFile)));
    imgControle->hide();

    const QCursor hand = handCursor();
    for (tk::Button* b : cmdInzet) {
        b->show();
        b->setEnabled(true);
        b->setCursor(hand);
    }
    cmdLager->setCursor(hand);
    cmdHoger->setCursor(hand);
    cmdLager->setEnabled(false);
    cmdLager->hide();
    cmdHoger->setEnabled(false);
    cmdHoger->hide();
    lblInzet->hide();
    lblKiezen->hide();

    Beurt = 0;
    Tijd = 300;
    lblTijd->setCaption(QString::number(Tijd));
    GeluidGoed = LaadGeluid(QStringLiteral("goed.wav"));
    GeluidFout = LaadGeluid(QStringLiteral("fout.wav"));
    NieuweReeks();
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
    KaartPositie = 0;
    Beurt = static_cast<qint16>(Beurt + 1);
    lblBeurt->setCaption(QString::number(Beurt));
    TrekKaart();
    txtKeuzeOud->setText(Getrokken.WaardeTekst);
    OudeWaarde = tk::Val(txtKeuzeOud->text());
    imgKaart[0]->setPicture(tk::LoadPicture(picturePath(faceFileName(Getrokken))));
    for (int n = 1; n < imgKaart.size(); ++n)
        imgKaart[n]->setPicture(tk::LoadPicture(picturePath(kBackFile)));
    KaartPositie = static_cast<qint16>(KaartPositie + 1);
}

void GameScreen::Form_Click()
{
    closeAllHelpScreens();
    tmrTijd->setEnabled(true);
}

// --- A turn ---------------------------------------------------------------------------------

void GameScreen::cmdInzet_Click(int index)
{
    txtInzet->setText(cmdInzet[index]->tag);
    for (tk::Button* b : cmdInzet)
        b->setEnabled(false);
    lblInzet->show();
    lblInzet->setCaption(QStringLiteral("Je hebt nu ") + txtInzet->text() + QStringLiteral(" punten ingezet."));
    lblKiezen->show();
    cmdLager->setEnabled(true);
    cmdLager->show();
    cmdHoger->setEnabled(true);
    cmdHoger->show();
}

void GameScreen::cmdLager_Click()
{
    guess(1, cmdHoger);
}

void GameScreen::cmdHoger_Click()
{
    guess(2, cmdLager);
}

// The whole chain of a guess runs inside the click: draw, show, judge, announce, next turn.
void GameScreen::guess(qint16 keuze, tk::Button* other)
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
    Keuze = keuze;
    TrekKaart();
    txtKeuzeNieuw->setText(Getrokken.WaardeTekst);
    NieuweWaarde = static_cast<qint16>(tk::ValInt(txtKeuzeNieuw->text(), -32768, 32767));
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
    const int k = KaartPositie;
    if (k < 1 || k > V.cards - 1)
        return;
    tk::Image* slot = imgKaart[k];
    slot->setPicture(tk::LoadPicture(picturePath(faceFileName(Getrokken))));
    // The card is on screen before the sound of the outcome holds the screen.
    if (slot->isVisible())
        slot->repaint();
}

void GameScreen::VergelijkKaarten()
{
    if (Keuze == 1) {
        if (OudeWaarde > NieuweWaarde)
            GoedLager();
        else if (OudeWaarde < NieuweWaarde)
            FoutHoger();
        else
            KaartGelijk();
    } else if (Keuze == 2) {
        if (OudeWaarde < NieuweWaarde)
            GoedHoger();
        else if (OudeWaarde > NieuweWaarde)
            FoutLager();
        else
            KaartGelijk();
    }
}

void GameScreen::GoedLager()
{
    runOutcome({true, "Deze kaart is LAGER dan de vorige."});
}
void GameScreen::GoedHoger()
{
    runOutcome({true, "Deze kaart is HOGER dan de vorige."});
}
void GameScreen::FoutHoger()
{
    runOutcome({false, "Deze kaart is HOGER dan de vorige."});
}
void GameScreen::FoutLager()
{
    runOutcome({false, "Deze kaart is LAGER dan de vorige."});
}
void GameScreen::KaartGelijk()
{
    runOutcome({false, "Deze kaart is GELIJK aan de vorige."});
}

void GameScreen::runOutcome(const Outcome& o)
{
    if (chkGeluid->isChecked())
        soundOut().playMemory(o.goed ? GeluidGoed : GeluidFout);

    imgControle->show();
    imgControle->setPicture((o.goed ? imgGoed : imgFout)->picture());

    const QString inzet = txtInzet->text();
    const QString message =
        (o.goed ? QStringLiteral("Je keuze is GOED !") : QStringLiteral("Je keuze is FOUT !")) + tk::CRLF + tk::CRLF +
        QString::fromLatin1(o.line3) + tk::CRLF + tk::CRLF +
        (o.goed ? QStringLiteral("Je totaal wordt verhoogd met ") : QStringLiteral("Je totaal wordt verlaagd met ")) +
        inzet + QStringLiteral(" punten.") + tk::CRLF + tk::CRLF + QStringLiteral("Probeer de volgende kaart eens.");
    tk::MsgBox(message, tk::vbInformation, o.goed ? QStringLiteral("PRIMA !") : QStringLiteral("OEPS !"));

    double score = Score.value_or(0.0);
    if (o.goed) {
        score += tk::Val(txtInzet->text());
    } else {
        score -= tk::Val(txtInzet->text());
        if (score < 0)
            score = 0;
    }
    Score = score;
    lblScore->setCaption(formatNumber(score));
    VolgendeKaart();
}

void GameScreen::VolgendeKaart()
{
    imgControle->hide();
    for (tk::Button* b : cmdInzet)
        b->setEnabled(true);
    lblInzet->hide();
    lblKiezen->hide();
    cmdLager->setEnabled(true);
    cmdLager->hide();
    cmdHoger->setEnabled(true);
    cmdHoger->hide();
    txtKeuzeOud->setText(txtKeuzeNieuw->text());
    txtKeuzeNieuw->setText(QString());
    OudeWaarde = tk::Val(txtKeuzeOud->text());
    KaartPositie = static_cast<qint16>(KaartPositie + 1);
    if (KaartPositie >= V.cards)
        EindeReeks();
    // The top-10 update after every guess: read, merge, write, read, on the variant's file.
    updateTopTen(V.code, Top, SpelerNaam(), lblScore->caption(), lblBeurt->caption());
}

void GameScreen::EindeReeks()
{
    tk::MsgBox(QStringLiteral("Deze reeks kaarten is ten einde.") + tk::CRLF + QStringLiteral("Je hebt in totaal ") +
                   lblScore->caption() + QStringLiteral(" punten behaald.") + tk::CRLF + tk::CRLF +
                   QStringLiteral("Probeer de volgende reeks eens !"),
               tk::vbInformation, QStringLiteral("EINDE !"));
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
    const int answer = tk::MsgBox(prompt, tk::vbInformation + tk::vbYesNo, QStringLiteral("EINDE VAN 'KAARTENKLIM'."));
    leave(answer);
}

void GameScreen::leave(int answer)
{
    if (answer == tk::vbYes)
        showScreen(QString::fromLatin1(V.viewer));
    else
        showScreen(QStringLiteral("frmEinde"));
    closeAllHelpScreens();
    Unload();
}

// --- Info, help, settings and music -------------------------------------------------------------

void GameScreen::imgInfo_Click()
{
    tmrTijd->setEnabled(false);
    tk::Screen* info = showScreen(QStringLiteral("frmGebruik"));
    setHiddenText(info, QStringLiteral("txtKeuze"), QString::number(V.code));
    Hide();
}

void GameScreen::imgHelp_Click()
{
    tmrTijd->setEnabled(false);
    openHelpScreen(QString::number(V.code));
}

void GameScreen::imgInstellen_Click()
{
    fraInstellen3->show();
}

void GameScreen::cmdInstellen_Click()
{
    fraInstellen3->hide();
    SetUp();
}

void GameScreen::imgMuziek_Click()
{
    Muziek::WisselMuziek();
}

void GameScreen::imgMuziek2_Click()
{
    imgMuziek2->setEnabled(false);
    fraMuziek->show();
}

void GameScreen::optMuziek_Click(int index)
{
    optMuziek[index]->setChecked(true);
    Muziek::host()->txtMuziek->setText(optMuziekTag[index]);
}

void GameScreen::cmdMuziekKeuze_Click()
{
    fraMuziek->hide();
    imgMuziek2->setEnabled(true);
    Muziek::KiesMuziek();
}

} // namespace kk
