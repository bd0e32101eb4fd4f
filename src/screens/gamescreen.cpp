#include "screens/gamescreen.h"

#include "core/folders.h"
#include "core/geluid.h"
#include "core/marquee.h"
#include "core/numeric.h"
#include "screens/backdrop.h"
#include "screens/pointer.h"
#include "sound/audio.h"
#include "sound/muziek.h"
#include "toolkit/toolkit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScopeGuard>

#include <algorithm>

namespace kk {

namespace {

QString picturePath(const tk::Seams& seams, const QString& file)
{
    return seams.appFile({QStringLiteral("Beeld"), file});
}

void showCard(tk::Image* slot, const Card& card, tk::Seams& seams)
{
    slot->setPicture(tk::LoadPicture(picturePath(seams, faceFileName(card)), seams));
    tk::setAccessibleName(slot, cardName(card));
}

// A new series: its first card face up, the others face down.
void showSeries(const GameControls& ui, const Card& first, qint16 beurt, tk::Seams& seams)
{
    ui.lblBeurt->setCaption(QString::number(beurt));
    showCard(ui.imgKaart[0], first, seams);
    for (int n = 1; n < ui.imgKaart.size(); ++n) {
        ui.imgKaart[n]->setPicture(tk::LoadPicture(picturePath(seams, kBackFile), seams));
        tk::setAccessibleName(ui.imgKaart[n], kFaceDownName);
    }
}

// Back to staking: the stake buttons offered, the choice and its texts put away.
void showStakeButtons(const GameControls& ui, bool choiceEnabled)
{
    // A guess button with the focus hands it to the first stake button, the next thing to press.
    const bool guessHadFocus = ui.cmdLager->hasFocus() || ui.cmdHoger->hasFocus();
    for (tk::Button* b : ui.cmdInzet) {
        b->show();
        b->setEnabled(true);
    }
    ui.lblInzet->hide();
    ui.lblKiezen->hide();
    ui.cmdLager->setEnabled(choiceEnabled);
    ui.cmdLager->hide();
    ui.cmdHoger->setEnabled(choiceEnabled);
    ui.cmdHoger->hide();
    if (guessHadFocus)
        ui.cmdInzet[0]->setFocus(Qt::TabFocusReason);
}

// The stake is set: the choice between Lager and Hoger offered. Keyboard players get the focus
// moved along with it; mouse players keep the focus where Qt puts it, so nothing changes for them.
void showStake(const GameControls& ui, qint16 inzet, bool keyboardFocusShown)
{
    // The stake buttons go disabled: a stake button with the focus hands it to Lager, the next
    // thing to press, rather than let it wander to whatever control comes next.
    const bool stakeHadFocus =
        std::any_of(ui.cmdInzet.begin(), ui.cmdInzet.end(), [](const tk::Button* b) { return b->hasFocus(); });
    for (tk::Button* b : ui.cmdInzet)
        b->setEnabled(false);
    ui.lblInzet->show();
    ui.lblInzet->setCaption(stakeSentence(inzet));
    ui.lblKiezen->show();
    ui.cmdLager->setEnabled(true);
    ui.cmdLager->show();
    ui.cmdHoger->setEnabled(true);
    ui.cmdHoger->show();
    if (stakeHadFocus && keyboardFocusShown)
        ui.cmdLager->setFocus(Qt::TabFocusReason);
}

void ToonNieuweKaart(const GameControls& ui, const Variant& v, const GuessResult& r, tk::Seams& seams)
{
    if (r.slot < 1 || r.slot > v.cards - 1)
        return;
    tk::Image* slot = ui.imgKaart[r.slot];
    showCard(slot, r.card, seams);
    // The card is on screen before its sound starts.
    if (slot->isVisible())
        slot->repaint();
}

// Back to staking, the total shown; at a series' end the model announces it next and deals anew.
void VolgendeKaart(const GameControls& ui, const GuessResult& r)
{
    ui.lblScore->setCaption(tk::formatNumber(r.total));
    ui.imgControle->hide();
    showStakeButtons(ui, true);
}

} // namespace

GameScreen::GameScreen(int variantCode, MuziekHost& muziek, Random& random, SoundOut& sound, tk::Seams& seams,
                       ScoreFiles& files)
    : tk::Screen(QString::fromLatin1(variant(variantCode).screen)), m_variant(variant(variantCode)), m_muziek(muziek),
      m_sound(sound), m_seams(seams), m_game(variantCode, random, files)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QString::fromLatin1(m_variant.caption));
    setGeometry(tk::twipsRect(165, 450, 19080, 13740));
    buildGameControls(m_ui, this, m_variant);
    m_ui.tmrTijd = addTimer(QStringLiteral("tmrTijd"), 6000, true);
    m_ui.tmrTitel = addTimer(QStringLiteral("tmrTitel"), 600, true);

    tk::onClickArray(m_ui.cmdInzet, this, [this](int i) { cmdInzet_Click(i); });
    connect(m_ui.cmdLager, &QPushButton::clicked, this, &GameScreen::cmdLager_Click);
    connect(m_ui.cmdHoger, &QPushButton::clicked, this, &GameScreen::cmdHoger_Click);
    connect(m_ui.imgInfo, &tk::IconButton::clicked, this, &GameScreen::imgInfo_Click);
    connect(m_ui.imgMuziek, &tk::IconButton::clicked, this, &GameScreen::imgMuziek_Click);
    connect(m_ui.imgMuziek2, &tk::IconButton::clicked, this, &GameScreen::imgMuziek2_Click);
    connect(m_ui.imgHelp, &tk::IconButton::clicked, this, &GameScreen::imgHelp_Click);
    connect(m_ui.imgInstellen, &tk::IconButton::clicked, this, &GameScreen::imgInstellen_Click);
    connect(m_ui.imgSluiten, &tk::IconButton::clicked, this, &GameScreen::imgSluiten_Click);
    tk::onClickArray(m_ui.optMuziek, this, [this](int index) { optMuziek_Click(index); });
    connect(m_ui.cmdMuziekKeuze, &QPushButton::clicked, this, &GameScreen::cmdMuziekKeuze_Click);
    connect(m_ui.cmdInstellen, &QPushButton::clicked, this, &GameScreen::cmdInstellen_Click);
    connect(m_ui.tmrTijd, &tk::Timer::tick, this, &GameScreen::tmrTijd_Timer);
    connect(m_ui.tmrTitel, &tk::Timer::tick, this, &GameScreen::tmrTitel_Timer);

    m_keys = std::make_unique<GameKeys>(this, m_ui);
    connect(m_keys.get(), &GameKeys::helpPressed, this, &GameScreen::imgHelp_Click);
    connect(m_keys.get(), &GameKeys::infoNear, this, &GameScreen::infoNear);
    connect(m_keys.get(), &GameKeys::helpNear, this, &GameScreen::helpNear);
    connectModel();
}

void GameScreen::connectModel()
{
    connect(&m_game, &GameModel::seriesDealt, this,
            [this](const Card& first, qint16 beurt) { showSeries(m_ui, first, beurt, m_seams); });
    connect(&m_game, &GameModel::stakeSet, this,
            [this](qint16 inzet) { showStake(m_ui, inzet, testAttribute(Qt::WA_KeyboardFocusChange)); });
    connect(&m_game, &GameModel::cardTurned, this,
            [this](const GuessResult& r) { ToonNieuweKaart(m_ui, m_variant, r, m_seams); });
    connect(&m_game, &GameModel::outcome, this, &GameScreen::announce);
    // EindeReeks: the series' box; the next deal comes when it has closed.
    connect(&m_game, &GameModel::seriesEnded, this, [this](double score) {
        m_seams.OpenMsgBox(endOfSeriesMessage(score), tk::vbInformation, QStringLiteral("EINDE !"), QString(), this,
                           [this](int) { m_game.shown(); });
    });
    connect(&m_game, &GameModel::tijdChanged, this,
            [this](qint16 tijd) { m_ui.lblTijd->setCaption(QString::number(tijd)); });
    connect(&m_game, &GameModel::clockSwitched, m_ui.tmrTijd, &tk::Timer::setEnabled);
    connect(&m_game, &GameModel::leaveAsked, this, &GameScreen::askTopTen);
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

void GameScreen::askName()
{
    // No tick may be handled before the set-up has ended, also while the name prompt is open.
    holdTimers();
    const auto release = qScopeGuard([this] { releaseTimers(); });
    // While the name is typed, the window is made ready to show.
    prepareMaximizedScreenSoon(this);
    m_naam = m_seams.InputBox(QStringLiteral("Vul even je naam in. (maximum 15 tekens a.u.b.)") + tk::CRLF + tk::CRLF +
                                  QStringLiteral("Gebruik in dit scherm even de knop 'HELP'") + tk::CRLF +
                                  QStringLiteral("voor iets meer uitleg bij dit programma."),
                              QStringLiteral("JE NAAM IS ..."), QStringLiteral("Typ je naam en druk op Enter."));
    if (isLoaded())
        Form_Load();
    else
        Load();
}

// The set-up: runs when the screen loads and each time the sound settings panel closes.
void GameScreen::Form_Load()
{
    m_titelTekst = marqueeText(QString::fromLatin1(m_variant.caption));
    m_ui.img01->setPicture(tk::LoadPicture(picturePath(m_seams, kJokerFile), m_seams));
    m_ui.img01->setAccessibleName(kJokerName);
    m_ui.imgControle->hide();

    const QCursor hand = handCursor();
    for (tk::Button* b : m_ui.cmdInzet)
        b->setCursor(hand);
    m_ui.cmdLager->setCursor(hand);
    m_ui.cmdHoger->setCursor(hand);
    showStakeButtons(m_ui, false);

    m_geluidGoed = LaadGeluid(m_seams.appPath(), QStringLiteral("goed.wav"));
    m_geluidFout = LaadGeluid(m_seams.appPath(), QStringLiteral("fout.wav"));
    // The clock back to its start and the first series dealt.
    m_game.start(m_naam);
}

void GameScreen::tmrTitel_Timer()
{
    m_titelTekst = rotateLeft(m_titelTekst);
    setWindowTitle(m_titelTekst);
}

void GameScreen::Form_Click()
{
    emit helpDismissed();
    m_game.resumeClock();
}

void GameScreen::resumeCountdown()
{
    m_game.resumeClock();
}

void GameScreen::setScore(std::optional<double> score)
{
    m_game.setScore(score);
    m_ui.lblScore->setCaption(tk::formatNumber(score.value_or(0.0)));
}

// --- A turn ---------------------------------------------------------------------------------

void GameScreen::cmdInzet_Click(int index)
{
    m_game.stake(static_cast<qint16>(index + 1));
}

// A stray key or a second click while an outcome is shown is no new guess: the other button stays
// as it is.
void GameScreen::cmdLager_Click()
{
    if (!m_game.canGuess())
        return;
    m_ui.cmdHoger->setEnabled(false);
    m_game.guess(Keuze::Lager);
}

void GameScreen::cmdHoger_Click()
{
    if (!m_game.canGuess())
        return;
    m_ui.cmdLager->setEnabled(false);
    m_game.guess(Keuze::Hoger);
}

// The sound, the mark and the box, then the total shown and the next card (VolgendeKaart); the
// model goes on when the box has closed. The model has written the guess into the top 10 before
// this: a desktop that ends the program while a box is open (a logout, a shutdown) loses nothing
// of it. The box comes when the sound has ended; meanwhile the window paints and answers, and
// takes no input, as under the box.
void GameScreen::announce(const GuessResult& r)
{
    const bool goed = isGoed(r.outcome);
    auto showBox = [this, r, goed] {
        m_soundHold.reset();
        m_ui.imgControle->show();
        m_ui.imgControle->setPicture((goed ? m_ui.imgGoed : m_ui.imgFout)->picture());
        m_seams.OpenMsgBox(outcomeMessage(r.outcome, r.inzet), tk::vbInformation, outcomeTitle(r.outcome),
                           newCardSentence(r.card), this, [this, r](int) {
                               VolgendeKaart(m_ui, r);
                               m_game.shown();
                           });
    };
    if (!m_ui.chkGeluid->isChecked())
        return showBox();
    m_soundHold = std::make_unique<tk::InputHold>();
    m_sound.startMemory(goed ? m_geluidGoed : m_geluidFout, this, showBox);
}

// --- Time limit and leaving --------------------------------------------------------------------

void GameScreen::tmrTijd_Timer()
{
    m_game.tick();
}

void GameScreen::imgSluiten_Click()
{
    m_game.leave();
}

// Closing the window from the desktop leaves the game the way the close icon does.
void GameScreen::closeRequested()
{
    imgSluiten_Click();
}

// The model asks once whether the player wants to see the top 10: after the time ran out, or when
// the player leaves.
void GameScreen::askTopTen(bool timeUp)
{
    if (isUnloaded())
        return;
    const QString prompt = timeUp ? QStringLiteral("De tijd is om.") + tk::CRLF + tk::CRLF +
                                        QStringLiteral("Wil je de 10 hoogste scores zien ?")
                                  : QStringLiteral("Wil je de 10 hoogste scores zien ?");
    // Either answer ends at the goodbye: the flow makes it ready while the player reads the question.
    emit leaving();
    m_seams.OpenMsgBox(prompt, tk::vbInformation + tk::vbYesNo, QStringLiteral("EINDE VAN 'KAARTENKLIM'."), QString(),
                       this, [this](int answer) {
                           // The game goes: what its guesses could not write is tried once more, before
                           // the top 10 shows.
                           m_game.saveKeptTotals();
                           emit answered(answer == tk::vbYes);
                       });
}

// --- Info, help, settings and music -------------------------------------------------------------

void GameScreen::imgInfo_Click()
{
    m_game.pauseClock();
    emit infoAsked();
    Hide();
}

void GameScreen::backFromInfo()
{
    Show();
    resumeCountdown();
}

void GameScreen::imgHelp_Click()
{
    m_game.pauseClock();
    emit helpAsked();
}

void GameScreen::imgInstellen_Click()
{
    m_ui.fraInstellen3->show();
    if (m_ui.imgInstellen->hasFocus())
        m_ui.chkGeluid->setFocus(Qt::TabFocusReason);
}

void GameScreen::cmdInstellen_Click()
{
    // The panel closes into a new set-up (the name prompt, a new deal): never under the box of a
    // guess being shown.
    if (m_game.judging())
        return;
    if (m_ui.fraInstellen3->isAncestorOf(focusWidget()))
        m_ui.imgInstellen->setFocus(Qt::TabFocusReason);
    m_ui.fraInstellen3->hide();
    askName();
}

void GameScreen::imgMuziek_Click()
{
    Muziek::WisselMuziek(m_muziek.player());
}

void GameScreen::imgMuziek2_Click()
{
    const bool byKeyboard = m_ui.imgMuziek2->hasFocus();
    m_ui.imgMuziek2->setEnabled(false);
    m_ui.fraMuziek->show();
    if (byKeyboard)
        m_ui.optMuziek[0]->setFocus(Qt::TabFocusReason);
}

void GameScreen::optMuziek_Click(int index)
{
    m_ui.optMuziek[index]->setChecked(true);
    m_muziek.Load();
    m_muziek.setKeuze(m_ui.optMuziekTune[index]);
}

void GameScreen::cmdMuziekKeuze_Click()
{
    const bool hadFocus = m_ui.fraMuziek->isAncestorOf(focusWidget());
    m_ui.fraMuziek->hide();
    m_ui.imgMuziek2->setEnabled(true);
    if (hadFocus)
        m_ui.imgMuziek2->setFocus(Qt::TabFocusReason);
    m_muziek.Load();
    Muziek::KiesMuziek(m_muziek.player(), m_muziek.keuze());
}

// --- Pictures made ahead -------------------------------------------------------------------------

QList<tk::PictureWork> GameScreen::picturesAhead(const QString& appFolder, int code, qreal scale)
{
    const GameLayout& layout = variant(code).layout;
    auto size = [](const TwipsRect& r) { return QSize(tk::twips(r.width), tk::twips(r.height)); };
    QList<tk::PictureWork> work;
    auto add = [&](const QString& path, QSize logical) { work.append({path, logical, scale, {}, {}}); };
    add(tk::joinPath(appFolder, {QStringLiteral("Beeld"), kJokerFile}), size(layout.img01));
    add(tk::joinPath(appFolder, {QStringLiteral("Beeld"), kBackFile}), size(layout.imgKaart1));
    work += builtInControlPictures(scale);
    // The pointer over the buttons, drawn from the sharper hand on a scaled screen.
    if (scale > 1.0)
        add(tk::sharperVariant(QStringLiteral(":/pictures/hand.png"), scale).path, {});
    return work;
}

QString GameScreen::spokenText() const
{
    return m_ui.lblVraag3->caption() + QStringLiteral("\n\n") + m_ui.lblVraag2->caption();
}

} // namespace kk
