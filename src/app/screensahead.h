#pragma once
// What the flow makes ahead of the next click. A screen whose window is made before the click that
// shows it appears at once: the window's memory is what a new screen costs most to begin with
// (tens of milliseconds for a full-screen one). The game leaves little room beside it on a large
// screen, so the info screen and a help screen are made only while the child's pointer or focus
// rests on their icon, and given back when it has gone; the top 10 and the goodbye are made while
// the question whether to see the top 10 stands. The pictures of the first screens are made while
// the splash stands.
#include <QObject>
#include <QPointer>
#include <functional>

namespace kk {

class GameScreen;
class GebruikScreen;
class HelpScreen;
class KiezenScreen;
class ScoresScreen;
class EindeScreen;
class ReadAloud;

class ScreensAhead : public QObject {
public:
    // The screens as the flow holds them, each made and connected by the flow when there is none.
    struct Screens {
        std::function<GebruikScreen*()> info;
        std::function<ScoresScreen*(int variant)> scores;
        std::function<EindeScreen*()> einde;
        std::function<HelpScreen*()> newHelp; // a new help screen, not loaded, owned by the caller
        QString appFolder;                    // where the pictures are
    };
    explicit ScreensAhead(Screens screens);
    // Deletes the spare help screen, if there is one.
    ~ScreensAhead() override;
    ScreensAhead(const ScreensAhead&) = delete;
    ScreensAhead& operator=(const ScreensAhead&) = delete;

    // The background work while the splash stands, once: the sound layer is opened, well before
    // its first tune, the voice is started, and a worker thread makes the backdrop and the
    // pictures of the choice and of the game screen, so that they appear at once.
    void startBackground(ReadAloud& voice);
    bool backgroundStarted() const { return m_backgroundStarted; }
    // The 6-card game's pictures were made while the splash stood; the 10-card game's are made
    // once it is picked on the choice.
    void tenCardsPicked(KiezenScreen* choice);

    // The pointer or the focus came onto (`near`) or left the game's info or help icon.
    void infoNear(GameScreen* game, bool near);
    void helpNear(GameScreen* game, bool near);
    // A help screen for the caller to show: the one made ahead, or a new one when there is none.
    HelpScreen* takeHelp();
    // A help screen was just shown: while the pointer or the focus stays on the icon (each click
    // opens a new one), the next spare is made once this one is out.
    void helpShown(HelpScreen* help);
    void dropSpareHelp();
    // The game asks whether to see the top 10: either answer ends at the goodbye, whose picture and
    // window are made ready with the player's name; the top 10 once the box is out.
    void leaving(GameScreen* game);

private:
    void makeSpareHelp();

    Screens m_screens;
    // The info screen made ahead, given back if no click shows it.
    QPointer<GebruikScreen> m_info;
    // A help screen made ahead, not shown: the next help click shows it.
    QPointer<HelpScreen> m_spareHelp;
    bool m_infoNear = false;
    bool m_helpNear = false;
    bool m_backgroundStarted = false;
};

} // namespace kk
