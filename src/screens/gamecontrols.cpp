/*
 * Builds the game screen's controls from constant tables and hands them back through a
 * GameControls, whose pointers are filled in as each row is made. Rows name both their place in
 * the layout and the field to fill by member pointers, so one table serves each variant. Places
 * are in twips and become pixels when a control is made. Five builders run in a fixed order, which
 * settles both the focus order and which sibling lies on top. The list of pictures to make ahead
 * walks the same icon and held-picture tables, so its sizes follow the sizes shown.
 */
#include "screens/gamecontrols.h"

#include "core/card.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

namespace kk {

namespace {

// Turns a place from the layout or a table into pixels; the field order is left, top, width,
// height, not two corners.
QRect twips(const TwipsRect& r)
{
    return tk::twipsRect(r.left, r.top, r.width, r.height);
}

constexpr unsigned navy = 0x000080, darkBlue = 0x0000C0, darkRed = 0xC00000;

// The controls whose place differs per variant, in the order they are made (which is also the
// order the keyboard focus moves in): kind, name, text, place in the variant's layout, font,
// colour (the text's for a label, the face's for a button), and the member that holds it.
enum class Kind { Label, Button, StakeButtons, Image };
// The kind decides which member pointer addControl uses: a Label row must set label, a Button row
// button, an Image row image. Nothing checks this, and writing through a null member pointer is
// undefined. StakeButtons sets none, because its buttons go into the cmdInzet list. Designated
// initialisers must keep the order of these fields.
struct ControlRow {
    Kind kind;
    const char* name;
    const char* text = "";
    // Names a field of GameLayout rather than holding a place, so the place is looked up only once
    // the variant's layout is known.
    TwipsRect GameLayout::*rect;
    double points = 0;
    bool bold = true, underline = false;
    unsigned colour = 0;
    bool autoSize = false;
    Qt::Alignment align = {}; // for fixed-size labels
    tk::Label* GameControls::*label = nullptr;
    tk::Button* GameControls::*button = nullptr;
    tk::Image* GameControls::*image = nullptr;
};
using G = GameControls;
using L = GameLayout;
constexpr Qt::Alignment kLeftTop = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment kRightTop = Qt::AlignRight | Qt::AlignTop;
// clang-format off
const ControlRow kControls[] = {
    {.kind = Kind::Label, .name = "lblVraag3", .text = "Is de volgende kaart lager of hoger ?", .rect = &L::lblVraag3,
     .points = 18, .underline = true, .colour = navy, .autoSize = true, .label = &G::lblVraag3},
    {.kind = Kind::Label, .name = "lblVraag2", .text = "Hoeveel punten zet je in ? Klik op een groene knop.",
     .rect = &L::lblVraag2, .points = 18, .colour = navy, .align = kLeftTop, .label = &G::lblVraag2},
    {.kind = Kind::StakeButtons, .name = "cmdInzet", .rect = &L::cmdInzet1, .points = 27.75, .colour = 0x00FF00},
    {.kind = Kind::Label, .name = "lblInzet", .text = "je hebt x punten ingezet", .rect = &L::lblInzet, .points = 18,
     .colour = navy, .autoSize = true, .label = &G::lblInzet},
    {.kind = Kind::Label, .name = "lblKiezen", .text = "Kies nu tussen 'lager' of 'hoger'..", .rect = &L::lblKiezen,
     .points = 18, .colour = navy, .autoSize = true, .label = &G::lblKiezen},
    {.kind = Kind::Button, .name = "cmdLager", .text = "Lager", .rect = &L::cmdLager, .points = 18, .colour = 0xFFFF00,
     .button = &G::cmdLager},
    {.kind = Kind::Button, .name = "cmdHoger", .text = "Hoger", .rect = &L::cmdHoger, .points = 18, .colour = 0x00FFFF,
     .button = &G::cmdHoger},
    {.kind = Kind::Image, .name = "img01", .rect = &L::img01, .image = &G::img01},
    {.kind = Kind::Image, .name = "imgControle", .rect = &L::imgControle, .image = &G::imgControle},
    {.kind = Kind::Label, .name = "lbl1", .text = "je punten :", .rect = &L::lbl1, .points = 15.75, .colour = darkBlue,
     .align = kRightTop, .label = &G::lbl1},
    {.kind = Kind::Label, .name = "lblScore", .text = "0", .rect = &L::lblScore, .points = 27.75, .colour = darkRed,
     .autoSize = true, .label = &G::lblScore},
    {.kind = Kind::Label, .name = "lbl2", .text = "beurt :", .rect = &L::lbl2, .points = 15.75, .colour = darkBlue,
     .autoSize = true, .align = kRightTop, .label = &G::lbl2},
    {.kind = Kind::Label, .name = "lblBeurt", .text = "0", .rect = &L::lblBeurt, .points = 27.75, .colour = darkRed,
     .autoSize = true, .label = &G::lblBeurt},
    {.kind = Kind::Label, .name = "Label2", .text = "de tijd :", .rect = &L::Label2, .points = 15.75,
     .colour = darkBlue, .autoSize = true, .align = kRightTop, .label = &G::Label2},
    {.kind = Kind::Label, .name = "lblTijd", .text = "300", .rect = &L::lblTijd, .points = 27.75, .colour = darkRed,
     .autoSize = true, .label = &G::lblTijd},
};
// clang-format on

// The icon bar: the same place in both variants.
struct IconRow {
    // The field of GameControls that receives the button made for this row.
    tk::IconButton* GameControls::*control;
    const char* name;
    const char* picture;
    const char* tip;
    // In twips; the rows differ only here, since top and size are shared. The step is 720 and an
    // icon is 630 wide, which leaves 90 between two icons.
    int left;
    const char* spoken; // what the icon says to a child who points at it
};
const IconRow kIcons[] = {
    {&G::imgInfo, "imgInfo", "info.png", "Over TAVIRO", 240, "informatie"},
    {&G::imgMuziek, "imgMuziek", "muziek.png", "MUZIEK : aan / uit", 960, "muziek aan of uit"},
    {&G::imgMuziek2, "imgMuziek2", "muziek2.png", "ACHTERGRONDMUZIEK : maak je keuze", 1680, "muziek kiezen"},
    {&G::imgHelp, "imgHelp", "help.png", "HELP : Uitleg", 2400, "uitleg"},
    {&G::imgInstellen, "imgInstellen", "instellen.png", "INSTELLINGEN", 3120, "geluid aan of uit"},
    {&G::imgSluiten, "imgSluiten", "sluiten.png", "AFSLUITEN", 3840, "stoppen"},
};
// In twips. The icons span 7560 to 8190, within the yellow box's 7440 to 8295; the last one ends
// at 3840 + 630 = 4470, before the box's right edge at 4575.
constexpr int kIconTop = 7560, kIconSize = 630;

// The music options stand in the order 0, 1, 2, 3, 4, 6, 5 from top to bottom, and each chooses
// a tune by its number, not by its index.
struct OptionRow {
    const char* text;
    // Measured from the top of the music panel, as the buttons are its children.
    int top;
    int width;
    int tune;
};
// A row's position here becomes its button id, its object name and its index in optMuziek and
// optMuziekTune, while top alone decides where it stands. Index 5 is at 2520 and index 6 at 2160,
// so they appear swapped. Index 3, for example, chooses tune 7.
const OptionRow kMusicOptions[] = {
    {"even dansen ?", 360, 1935, 5},   {"Iers deuntje 1", 720, 1815, 1}, {"kleine symfonie", 1080, 1935, 2},
    {"Iers deuntje 2", 1440, 1815, 7}, {"piano-muziek", 1800, 1815, 4},  {"Iers deuntje 3", 2520, 1815, 3},
    {"regendansje", 2160, 1815, 6},
};

// Pictures held on the screen but never shown.
struct HeldPictureRow {
    tk::Image* GameControls::*control;
    const char* name;
    const char* picture;
    TwipsRect rect;
};
// Their top, 8880, lies below the play area's lower edge at 8400.
const HeldPictureRow kHeldPictures[] = {
    {&G::imgFout, "imgFout", "fout.png", {2520, 8880, 480, 480}},
    {&G::imgGoed, "imgGoed", "goed.png", {3120, 8880, 480, 480}},
};

// Makes the control of one row of the table on the screen, in its place in the variant's layout.
void addControl(GameControls& ui, QWidget* screen, const GameLayout& layout, const ControlRow& row)
{
    const QString name = QString::fromLatin1(row.name);
    // Member access binds tighter than .*, so this reads layout.*(row.rect); the assignments
    // through ui below work the same way.
    const QRect place = twips(layout.*row.rect);
    // A function rather than a value, so that a font is made only for the kinds that have text;
    // Image rows leave points at 0.
    const auto font = [&row] { return tk::arial(row.points, row.bold, row.underline); };
    switch (row.kind) {
    case Kind::Label: {
        auto* l = new tk::Label(screen, name, QString::fromLatin1(row.text), place, font(), row.colour, row.autoSize);
        // A row without an alignment keeps the one the label was constructed with.
        if (row.align)
            l->setAlignment(row.align);
        ui.*row.label = l;
        break;
    }
    case Kind::Button:
        ui.*row.button = new tk::Button(screen, name, QString::fromLatin1(row.text), place, font(), row.colour);
        break;
    case Kind::Image:
        // Calling a method on the new image needs the parentheses below, because -> binds tighter
        // than .* does.
        ui.*row.image = new tk::Image(screen, name);
        (ui.*row.image)->setGeometry(place);
        break;
    case Kind::StakeButtons: {
        // The stake buttons take their place straight from the layout, not from the row's rect;
        // the row supplies only font and colour.
        const TwipsRect& first = layout.cmdInzet1;
        // Button i shows i + 1 and stands i steps to the right: i = 3 gives "4" at three times
        // inzetStep from the first. GameKeys indexes this list with the keys 1 to 5, so it needs
        // all five, in this order.
        for (int i = 0; i < 5; ++i) {
            const QRect r = tk::twipsRect(first.left + layout.inzetStep * i, first.top, first.width, first.height);
            auto* b = new tk::Button(screen, QStringLiteral("cmdInzet_%1").arg(i), QString::number(i + 1), r, font(),
                                     row.colour);
            b->setAccessibleName(QStringLiteral("Inzet ") + b->text());
            // The singular is for the first button only: "1 punt", then "2 punten" and so on.
            tk::setSpokenName(b, i == 0 ? QStringLiteral("1 punt") : b->text() + QStringLiteral(" punten"));
            ui.cmdInzet << b;
        }
        break;
    }
    }
}

// Makes the card slots first and then the table's rows, so the slots come first among the screen's
// children. The calls after the loop use pointers that the rows have just filled, so they cannot
// move above it.
void buildCardsAndTexts(GameControls& ui, QWidget* screen, const Variant& v)
{
    const GameLayout& layout = v.layout;
    const TwipsRect& first = layout.imgKaart1;
    for (int n = 1; n <= v.cards; ++n) {
        // Only slot 1 can be made without stretching, and only when the layout asks for it; from
        // slot 2 on, each slot stretches in either variant.
        const bool stretch = !(n == 1 && layout.firstSlotTakesPictureSize);
        auto* img = new tk::Image(screen, QStringLiteral("imgKaart%1").arg(n), stretch);
        // Slots are counted from 1, so slot 1 has no offset and slot 4 stands three steps to the
        // right.
        img->setGeometry(tk::twipsRect(first.left + layout.slotStep * (n - 1), first.top, first.width, first.height));
        ui.imgKaart << img;
    }
    for (const ControlRow& row : kControls)
        addControl(ui, screen, layout, row);
    tk::setSpokenName(ui.cmdLager, QStringLiteral("lager"));
    tk::setSpokenName(ui.cmdHoger, QStringLiteral("hoger"));
    // This label has a fixed box instead of sizing itself to its text, so its long question has to
    // wrap within it.
    ui.lblVraag2->setWordWrap(true);
    ui.imgControle->hide();
}

void buildIconBar(GameControls& ui, QWidget* screen)
{
    // A light-yellow box with the six icons.
    ui.shp1 = new QWidget(screen);
    // The style sheet below selects the box by this name; renaming one without the other loses the
    // colour and border.
    ui.shp1->setObjectName(QStringLiteral("shp1"));
    ui.shp1->setGeometry(tk::twipsRect(120, 7440, 4455, 855));
    ui.shp1->setStyleSheet(
        QStringLiteral("QWidget#shp1 { background: #FFFFC0; border: 1px solid palette(window-text); }"));
    // A bare QWidget has no painting of its own; this has Qt draw the style sheet's background and
    // border.
    ui.shp1->setAttribute(Qt::WA_StyledBackground);
    ui.shp1->setAttribute(Qt::WA_TransparentForMouseEvents); // a shape takes no clicks: they reach the screen
    // The icons are made after the yellow box because later siblings lie on top of earlier ones;
    // the other way round it would cover them.
    for (const IconRow& row : kIcons) {
        auto* img = new tk::IconButton(screen, QString::fromLatin1(row.name));
        img->setGeometry(tk::twipsRect(row.left, kIconTop, kIconSize, kIconSize));
        img->setPicture(tk::resourcePicture(QString::fromLatin1(row.picture)));
        img->setToolTip(QString::fromLatin1(row.tip));
        // The icon has no text of its own, so the tip also serves as its name for assistive tools.
        img->setAccessibleName(QString::fromLatin1(row.tip));
        tk::setSpokenName(img, QString::fromUtf8(row.spoken));
        ui.*row.control = img;
    }

    // The play area's edges.
    ui.Line1 = new QWidget(screen);
    ui.Line1->setObjectName(QStringLiteral("Line1"));
    // Two pixels thick and centred on the edge: it begins one pixel before the converted position
    // and ends one after it. Line2 does the same sideways.
    ui.Line1->setGeometry(0, tk::twips(8400) - 1, tk::twips(12000), 2);
    ui.Line2 = new QWidget(screen);
    ui.Line2->setObjectName(QStringLiteral("Line2"));
    ui.Line2->setGeometry(tk::twips(12000) - 1, 0, 2, tk::twips(8400));
    for (QWidget* line : {ui.Line1, ui.Line2}) {
        QPalette lp = line->palette();
        lp.setColor(QPalette::Window,
                    line == ui.Line1 ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button));
        line->setPalette(lp);
        // Without this a child widget does not fill itself with its palette's Window colour, and
        // the line would not be seen.
        line->setAutoFillBackground(true);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

// Makes the panel that chooses the background tune. Its controls are children of the group box, so
// their places count from its corner and hiding the box hides them all.
void buildMusicPanel(GameControls& ui, QWidget* screen)
{
    ui.fraMuziek = new QGroupBox(QStringLiteral(" Kies de muziek :"), screen);
    ui.fraMuziek->setObjectName(QStringLiteral("fraMuziek"));
    ui.fraMuziek->setGeometry(tk::twipsRect(120, 3840, 2295, 3495));
    ui.fraMuziek->setFont(tk::arial(12, true));
    // The selectors name this one panel, so its background and border are not repeated on the
    // controls inside it.
    ui.fraMuziek->setStyleSheet(QStringLiteral("QGroupBox#fraMuziek { background: #FFFFC0; color: #000080;"
                                               " border: 1px solid #808080; margin-top: 0px; padding-top: 0px; }"
                                               "QGroupBox#fraMuziek::title { subcontrol-origin: padding;"
                                               " subcontrol-position: top left; left: 4px; top: 0px; }"));
    // One group of option buttons: one is selected at a time, none at start (an exclusive group
    // allows that until the first click).
    auto* group = new QButtonGroup(ui.fraMuziek);
    group->setExclusive(true);
    int i = 0;
    for (const OptionRow& row : kMusicOptions) {
        auto* o = new QRadioButton(QString::fromLatin1(row.text), ui.fraMuziek);
        // Uses i before the next line counts it up, so the button's id and the number in its
        // object name agree.
        group->addButton(o, i);
        o->setObjectName(QStringLiteral("optMuziek_%1").arg(i++));
        o->setGeometry(tk::twipsRect(120, row.top, row.width, 345));
        o->setFont(tk::arial(12));
        // The two lists run in parallel: entry i of optMuziekTune belongs to button i, so they
        // must grow together.
        ui.optMuziek << o;
        ui.optMuziekTune << row.tune;
    }
    ui.cmdMuziekKeuze = new tk::Button(ui.fraMuziek, QStringLiteral("cmdMuziekKeuze"), QStringLiteral("O.K."),
                                       tk::twipsRect(720, 3000, 855, 375), tk::arial(12));
    tk::setSpokenName(ui.cmdMuziekKeuze, QStringLiteral("klaar"));
    // Hidden explicitly, since a child that is not would appear together with the screen.
    ui.fraMuziek->hide();
}

void buildSettingsPanel(GameControls& ui, QWidget* screen)
{
    ui.fraInstellen3 = new QGroupBox(QStringLiteral("geluiden ?"), screen);
    ui.fraInstellen3->setObjectName(QStringLiteral("fraInstellen3"));
    // Starts at 2520, just right of the music panel's end at 120 + 2295 = 2415, so both can be
    // open side by side. Both end at 7335, above the icon bar's box at 7440.
    ui.fraInstellen3->setGeometry(tk::twipsRect(2520, 5880, 2055, 1455));
    ui.fraInstellen3->setFont(tk::arial(14.25));
    ui.fraInstellen3->setStyleSheet(QStringLiteral("QGroupBox#fraInstellen3 { background: #FFFFC0; color: #0000C0;"
                                                   " border: 1px solid #808080; margin-top: 0px; }"
                                                   "QGroupBox#fraInstellen3::title { subcontrol-origin: padding;"
                                                   " subcontrol-position: top left; left: 4px; top: 0px; }"));
    ui.chkGeluid = new QCheckBox(QStringLiteral("aan / uit"), ui.fraInstellen3);
    ui.chkGeluid->setObjectName(QStringLiteral("chkGeluid"));
    ui.chkGeluid->setGeometry(tk::twipsRect(240, 480, 1695, 255));
    ui.chkGeluid->setFont(tk::arial(15.75, true));
    ui.chkGeluid->setStyleSheet(QStringLiteral("color: #FF0000;"));
    // Checked before the caller has the pointer, so nothing the caller connects later is told of
    // this first change.
    ui.chkGeluid->setChecked(true);
    ui.cmdInstellen = new tk::Button(ui.fraInstellen3, QStringLiteral("cmdInstellen"), QStringLiteral("Sluiten"),
                                     tk::twipsRect(480, 840, 1095, 495), tk::arial(15.75), 0x00FF00);
    tk::setSpokenName(ui.chkGeluid, QStringLiteral("geluid aan of uit"));
    tk::setSpokenName(ui.cmdInstellen, QStringLiteral("klaar"));
    ui.fraInstellen3->hide();
}

// Loads these pictures once and keeps them in hidden images, which the caller reaches through
// GameControls.
void buildHeldPictures(GameControls& ui, QWidget* screen)
{
    for (const HeldPictureRow& row : kHeldPictures) {
        auto* img = new tk::Image(screen, QString::fromLatin1(row.name));
        img->setGeometry(twips(row.rect));
        img->setPicture(tk::resourcePicture(QString::fromLatin1(row.picture)));
        img->hide();
        ui.*row.control = img;
    }
}

} // namespace

// Call it once for a fresh GameControls: the card, stake and option lists are appended to, so a
// second run would leave the old entries in front. The panels come after the cards and texts so
// that they lie over them when shown. The two timers are left untouched.
void buildGameControls(GameControls& ui, QWidget* screen, const Variant& v)
{
    buildCardsAndTexts(ui, screen, v);
    buildIconBar(ui, screen);
    buildMusicPanel(ui, screen);
    buildSettingsPanel(ui, screen);
    buildHeldPictures(ui, screen);
}

QList<tk::PictureWork> builtInControlPictures(qreal scale)
{
    QList<tk::PictureWork> work;
    auto add = [&](const char* picture, QSize logical) {
        // The size stays in logical pixels and the scale goes along separately. The last two
        // fields, which backdropAhead fills with a key and a function, stay empty for pictures
        // named by their path.
        work.append({QStringLiteral(":/pictures/") + QLatin1String(picture), logical, scale, {}, {}});
    };
    for (const IconRow& row : kIcons)
        add(row.picture, QSize(tk::twips(kIconSize), tk::twips(kIconSize)));
    for (const HeldPictureRow& row : kHeldPictures)
        add(row.picture, twips(row.rect).size());
    return work;
}

} // namespace kk
