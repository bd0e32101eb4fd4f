#include "game/gamescreen.h"

#include "game/marquee.h"
#include "shell/backdrop.h"
#include "shell/pointer.h"
#include "sound/audio.h"
#include "sound/geluid.h"
#include "sound/muziek.h"
#include "toolkit/folders.h"
#include "toolkit/numeric.h"
#include "toolkit/toolkit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScopeGuard>

#include <algorithm>

namespace kk {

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
    connectControls();
    connectModel();

    // Keys reach the game whichever control has the focus.
    watchKeys(this);
}

void GameScreen::connectControls()
{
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
}

// What the model announces, shown as it comes.
void GameScreen::connectModel()
{
    connect(&m_game, &GameModel::seriesDealt, this, &GameScreen::showSeries);
    connect(&m_game, &GameModel::stakeSet, this, &GameScreen::showStake);
    connect(&m_game, &GameModel::cardTurned, this, &GameScreen::ToonNieuweKaart);
    connect(&m_game, &GameModel::outcome, this, &GameScreen::showOutcome);
    connect(&m_game, &GameModel::seriesEnded, this, &GameScreen::EindeReeks);
    connect(&m_game, &GameModel::tijdChanged, this,
            [this](qint16 tijd) { m_ui.lblTijd->setCaption(QString::number(tijd)); });
    connect(&m_game, &GameModel::clockStopped, this, &GameScreen::clockStopped);
    connect(&m_game, &GameModel::leaveAsked, this, &GameScreen::askTopTen);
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
        return press(m_ui.cmdInzet[e->key() - Qt::Key_1]);
    case Qt::Key_L:
    case Qt::Key_Left:
    case Qt::Key_Down:
        return press(m_ui.cmdLager);
    case Qt::Key_H:
    case Qt::Key_Right:
    case Qt::Key_Up:
        return press(m_ui.cmdHoger);
    case Qt::Key_F1:
        if (act && m_ui.imgHelp->isVisible() && m_ui.imgHelp->isEnabled())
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
    if (m_ui.fraInstellen3->isVisible() && (!m_ui.fraMuziek->isVisible() || m_ui.fraInstellen3->isAncestorOf(focus)))
        close = m_ui.cmdInstellen;
    else if (m_ui.fraMuziek->isVisible())
        close = m_ui.cmdMuziekKeuze;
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
    watchNear(watched, event->type());
    // The music and settings panels keep their own keys (arrows move between the options).
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (closePanelKey(static_cast<QKeyEvent*>(event)))
            return true;
        const bool inPanel = m_ui.fraMuziek->isAncestorOf(w) || m_ui.fraInstellen3->isAncestorOf(w);
        if (!inPanel && playKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return tk::Screen::eventFilter(watched, event);
}

void GameScreen::watchNear(QObject* watched, QEvent::Type type)
{
    const int icon = watched == m_ui.imgInfo ? 0 : watched == m_ui.imgHelp ? 1 : -1;
    if (icon < 0)
        return;
    Near& n = m_near[icon];
    const bool before = n.pointer || n.focus;
    switch (type) {
    case QEvent::Enter:
        n.pointer = true;
        break;
    case QEvent::Leave:
        n.pointer = false;
        break;
    case QEvent::FocusIn:
        n.focus = true;
        break;
    case QEvent::FocusOut:
        n.focus = false;
        break;
    default:
        return;
    }
    const bool now = n.pointer || n.focus;
    if (now == before)
        return;
    if (icon == 0)
        emit infoNear(now);
    else
        emit helpNear(now);
}

QString GameScreen::picturePath(const QString& file) const
{
    return m_seams.appFile({QStringLiteral("Beeld"), file});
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
    const auto release = qScopeGuard([this] { releaseTimers(); });
    // While the name is typed, the window is made ready to show.
    prepareMaximizedScreenSoon(this);

    const QString naam =
        m_seams.InputBox(QStringLiteral("Vul even je naam in. (maximum 15 tekens a.u.b.)") + tk::CRLF + tk::CRLF +
                             QStringLiteral("Gebruik in dit scherm even de knop 'HELP'") + tk::CRLF +
                             QStringLiteral("voor iets meer uitleg bij dit programma."),
                         QStringLiteral("JE NAAM IS ..."), QStringLiteral("Typ je naam en druk op Enter."));

    m_titelTekst = marqueeText(QString::fromLatin1(m_variant.caption));
    m_ui.img01->setPicture(tk::LoadPicture(picturePath(kJokerFile), m_seams));
    m_ui.img01->setAccessibleName(kJokerName);
    m_ui.imgControle->hide();

    const QCursor hand = handCursor();
    for (tk::Button* b : m_ui.cmdInzet)
        b->setCursor(hand);
    m_ui.cmdLager->setCursor(hand);
    m_ui.cmdHoger->setCursor(hand);
    showStakeButtons(false);

    m_geluidGoed = LaadGeluid(m_seams.appPath(), QStringLiteral("goed.wav"));
    m_geluidFout = LaadGeluid(m_seams.appPath(), QStringLiteral("fout.wav"));
    // The clock back to its start and the first series dealt.
    m_game.start(naam);
}

// Back to staking: the stake buttons offered, the choice and its texts put away.
void GameScreen::showStakeButtons(bool choiceEnabled)
{
    // A guess button with the focus hands it to the first stake button, the next thing to press.
    const bool guessHadFocus = m_ui.cmdLager->hasFocus() || m_ui.cmdHoger->hasFocus();
    for (tk::Button* b : m_ui.cmdInzet) {
        b->show();
        b->setEnabled(true);
    }
    m_ui.lblInzet->hide();
    m_ui.lblKiezen->hide();
    m_ui.cmdLager->setEnabled(choiceEnabled);
    m_ui.cmdLager->hide();
    m_ui.cmdHoger->setEnabled(choiceEnabled);
    m_ui.cmdHoger->hide();
    if (guessHadFocus)
        m_ui.cmdInzet[0]->setFocus(Qt::TabFocusReason);
}

void GameScreen::tmrTitel_Timer()
{
    m_titelTekst = rotateLeft(m_titelTekst);
    setWindowTitle(m_titelTekst);
}

void GameScreen::showCard(tk::Image* slot, const Card& card)
{
    slot->setPicture(tk::LoadPicture(picturePath(faceFileName(card)), m_seams));
    tk::setAccessibleName(slot, cardName(card));
}

void GameScreen::showSeries(const Card& first, qint16 beurt)
{
    m_ui.lblBeurt->setCaption(QString::number(beurt));
    showCard(m_ui.imgKaart[0], first);
    for (int n = 1; n < m_ui.imgKaart.size(); ++n) {
        m_ui.imgKaart[n]->setPicture(tk::LoadPicture(picturePath(kBackFile), m_seams));
        tk::setAccessibleName(m_ui.imgKaart[n], kFaceDownName);
    }
}

void GameScreen::Form_Click()
{
    emit helpDismissed();
    m_ui.tmrTijd->setEnabled(true);
}

void GameScreen::resumeCountdown()
{
    // A clock that ran out stays stopped: the question is asked once.
    if (m_game.tijd() > 0)
        m_ui.tmrTijd->setEnabled(true);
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

void GameScreen::showStake(qint16 inzet)
{
    // The stake buttons go disabled: a stake button with the focus hands it to Lager, the next
    // thing to press, rather than let it wander to whatever control comes next.
    const bool stakeHadFocus =
        std::any_of(m_ui.cmdInzet.begin(), m_ui.cmdInzet.end(), [](const tk::Button* b) { return b->hasFocus(); });
    for (tk::Button* b : m_ui.cmdInzet)
        b->setEnabled(false);
    m_ui.lblInzet->show();
    m_ui.lblInzet->setCaption(stakeSentence(inzet));
    m_ui.lblKiezen->show();
    m_ui.cmdLager->setEnabled(true);
    m_ui.cmdLager->show();
    m_ui.cmdHoger->setEnabled(true);
    m_ui.cmdHoger->show();
    if (stakeHadFocus && keyboardFocusShown())
        m_ui.cmdLager->setFocus(Qt::TabFocusReason);
}

void GameScreen::cmdLager_Click()
{
    guess(Keuze::Lager, m_ui.cmdHoger);
}

void GameScreen::cmdHoger_Click()
{
    guess(Keuze::Hoger, m_ui.cmdLager);
}

// The whole chain of a guess runs inside the click: the model draws and judges, the screen shows
// the card, announces the outcome and moves on as the model says.
void GameScreen::guess(Keuze keuze, tk::Button* other)
{
    // A stray key or a second click while a turn is being judged is no new guess: the other button
    // stays as it is.
    if (!m_game.canGuess())
        return;
    other->setEnabled(false);
    m_game.guess(keuze);
}

void GameScreen::ToonNieuweKaart(const GuessResult& r)
{
    if (r.slot < 1 || r.slot > m_variant.cards - 1)
        return;
    tk::Image* slot = m_ui.imgKaart[r.slot];
    showCard(slot, r.card);
    // The card is on screen before the sound of the outcome holds the screen.
    if (slot->isVisible())
        slot->repaint();
}

void GameScreen::showOutcome(const GuessResult& r)
{
    switch (r.outcome) {
    case Outcome::GoedLager:
        return GoedLager(r);
    case Outcome::GoedHoger:
        return GoedHoger(r);
    case Outcome::FoutHoger:
        return FoutHoger(r);
    case Outcome::FoutLager:
        return FoutLager(r);
    case Outcome::KaartGelijk:
        return KaartGelijk(r);
    }
}

void GameScreen::GoedLager(const GuessResult& r)
{
    announce(r);
}
void GameScreen::GoedHoger(const GuessResult& r)
{
    announce(r);
}
void GameScreen::FoutHoger(const GuessResult& r)
{
    announce(r);
}
void GameScreen::FoutLager(const GuessResult& r)
{
    announce(r);
}
void GameScreen::KaartGelijk(const GuessResult& r)
{
    announce(r);
}

// The sound, the box, then the total shown and the next card. The model has written the guess
// into the top 10 before this: a desktop that ends the program while a box is open (a logout, a
// shutdown) loses nothing of it.
void GameScreen::announce(const GuessResult& r)
{
    const bool goed = isGoed(r.outcome);
    if (m_ui.chkGeluid->isChecked())
        m_sound.playMemory(goed ? m_geluidGoed : m_geluidFout);

    m_ui.imgControle->show();
    m_ui.imgControle->setPicture((goed ? m_ui.imgGoed : m_ui.imgFout)->picture());
    m_seams.MsgBox(outcomeMessage(r.outcome, r.inzet), tk::vbInformation, outcomeTitle(r.outcome),
                   newCardSentence(r.card));

    m_ui.lblScore->setCaption(tk::formatNumber(r.total));
    VolgendeKaart(r);
}

// Back to staking; at a series' end the model announces it next (EindeReeks) and deals anew.
void GameScreen::VolgendeKaart(const GuessResult&)
{
    m_ui.imgControle->hide();
    showStakeButtons(true);
}

void GameScreen::EindeReeks()
{
    m_seams.MsgBox(endOfSeriesMessage(m_game.turn().scoreOrZero()), tk::vbInformation, QStringLiteral("EINDE !"));
}

// --- Time limit and leaving --------------------------------------------------------------------

void GameScreen::tmrTijd_Timer()
{
    m_game.tick();
}

// The time has run out: no further tick may start a second question.
void GameScreen::clockStopped()
{
    m_ui.tmrTijd->setEnabled(false);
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
    const int answer =
        m_seams.MsgBox(prompt, tk::vbInformation + tk::vbYesNo, QStringLiteral("EINDE VAN 'KAARTENKLIM'."));
    // The game goes: what its guesses could not write is tried once more, before the top 10 shows.
    m_game.saveKeptTotals();
    emit answered(answer == tk::vbYes);
}

// --- Info, help, settings and music -------------------------------------------------------------

void GameScreen::imgInfo_Click()
{
    m_ui.tmrTijd->setEnabled(false);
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
    m_ui.tmrTijd->setEnabled(false);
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
    // guess being judged.
    if (m_game.judging())
        return;
    if (m_ui.fraInstellen3->isAncestorOf(focusWidget()))
        m_ui.imgInstellen->setFocus(Qt::TabFocusReason);
    m_ui.fraInstellen3->hide();
    SetUp();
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
