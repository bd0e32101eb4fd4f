#include "screensahead.h"

#include "screens/backdrop.h"
#include "screens/eindescreen.h"
#include "screens/gamescreen.h"
#include "screens/gebruikscreen.h"
#include "screens/helpscreen.h"
#include "screens/kiezenscreen.h"
#include "screens/scoresscreen.h"
#include "sound/audio.h"
#include "toolkit/pictures.h"
#include "toolkit/screen.h"
#include "voice/readaloud.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace kk {

namespace {
// How long the pointer or the focus rests on an icon before its screen is made ahead: passing over
// it on the way elsewhere makes nothing.
constexpr int RestMs = 50;
// How long a screen made ahead is kept once the pointer and the focus have left its icon: a hand
// that wavers on the icon's edge does not make it again and again. Then its memory goes back.
constexpr int KeepMs = 2000;

// Runs a step once the pointer or the focus has rested on an icon, while it still rests there
// (`still`), and only once the icon's screen has been out for a while: a screen shown again under
// a resting pointer shows its first frame before anything is made.
void afterRest(QObject* context, const QPointer<QWidget>& screen, const std::function<bool()>& still,
               const std::function<void()>& step, bool seenOut = false)
{
    QTimer::singleShot(RestMs, context, [=] {
        if (!screen || !still())
            return;
        const bool out = screen->isVisible() && screen->windowHandle() && screen->windowHandle()->isExposed();
        if (out && seenOut)
            step();
        else
            afterRest(context, screen, still, step, out);
    });
}
} // namespace

ScreensAhead::ScreensAhead(Screens screens) : m_screens(std::move(screens))
{
}

ScreensAhead::~ScreensAhead()
{
    dropSpareHelp();
}

void ScreensAhead::startBackground(ReadAloud& voice)
{
    if (m_backgroundStarted)
        return;
    m_backgroundStarted = true;
    preloadAudio();
    voice.start();
    const qreal scale = qApp->devicePixelRatio();
    QList<tk::PictureWork> work{backdropAhead(scale)};
    work += KiezenScreen::picturesAhead(m_screens.appFolder, scale);
    // The choice offers 6 cards first; the other game's pictures are made when it is chosen.
    work += GameScreen::picturesAhead(m_screens.appFolder, 1, scale);
    tk::preparePictures(work);
}

void ScreensAhead::tenCardsPicked(KiezenScreen* choice)
{
    tk::preparePictures(GameScreen::picturesAhead(m_screens.appFolder, 2, choice->devicePixelRatioF()));
}

void ScreensAhead::infoNear(GameScreen* game, bool near)
{
    m_infoNear = near;
    if (near) {
        afterRest(
            this, game, [this] { return m_infoNear; },
            [this] {
                m_info = m_screens.info();
                prepareMaximizedScreen(m_info);
            });
        return;
    }
    QTimer::singleShot(KeepMs, this, [this] {
        if (!m_infoNear && m_info && !m_info->isLoaded() && !m_info->isUnloaded())
            delete m_info.data();
    });
}

void ScreensAhead::helpNear(GameScreen* game, bool near)
{
    m_helpNear = near;
    if (near) {
        afterRest(
            this, game, [this] { return m_helpNear; }, [this] { makeSpareHelp(); });
        return;
    }
    QTimer::singleShot(KeepMs, this, [this] {
        if (!m_helpNear)
            dropSpareHelp();
    });
}

HelpScreen* ScreensAhead::takeHelp()
{
    HelpScreen* help = m_spareHelp ? m_spareHelp.data() : m_screens.newHelp();
    m_spareHelp = nullptr;
    return help;
}

void ScreensAhead::helpShown(HelpScreen* help)
{
    if (m_helpNear)
        tk::afterFirstFrame(help, [this] {
            if (m_helpNear)
                makeSpareHelp();
        });
}

void ScreensAhead::makeSpareHelp()
{
    if (m_spareHelp)
        return;
    m_spareHelp = m_screens.newHelp();
    prepareScreen(m_spareHelp);
}

void ScreensAhead::dropSpareHelp()
{
    delete m_spareHelp.data();
}

// The top 10 that "Ja" shows is made once the box is out. It reads the table from its file when it
// is shown, so it shows the file as it is then.
void ScreensAhead::leaving(GameScreen* game)
{
    tk::preparePictures(EindeScreen::picturesAhead(m_screens.appFolder, game->devicePixelRatioF()));
    EindeScreen* goodbye = m_screens.einde();
    goodbye->setSpelerNaam(game->model().spelerNaam());
    prepareMaximizedScreenSoon(goodbye);
    QTimer::singleShot(AfterBoxMs, this, [this, code = game->variantCode(), asking = QPointer<GameScreen>(game)] {
        if (asking && !asking->isUnloaded())
            prepareScreen(m_screens.scores(code));
    });
}

} // namespace kk
