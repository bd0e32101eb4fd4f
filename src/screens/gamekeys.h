#pragma once
// The game screen's keys and the neighbourhood of its info and help icons: an event filter on the
// screen and on every control of it, so that the keys reach the game whichever control has the
// focus.
//
// Keyboard play: 1 to 5 stake, L / Left / Down is Lager, H / Right / Up is Hoger, F1 is the help
// icon; each presses the button it stands for, only where that button is visible and enabled, and
// a held key acts once. Escape closes an open panel as its own button does. The music and settings
// panels keep their own keys (arrows move between the options).
#include "screens/gamecontrols.h"

#include <QEvent>
#include <QObject>

class QKeyEvent;

namespace kk {

class GameKeys : public QObject {
    Q_OBJECT
public:
    // Watches `screen` and every control on it now. The screen holds it as a member, so that it
    // goes before the screen's own parts, and says nothing while they go.
    GameKeys(QWidget* screen, const GameControls& ui);

signals:
    // F1, while the help icon can be used.
    void helpPressed();
    // The pointer came onto the info icon or the keyboard focus reached it (near: a click may
    // follow), or both went away again.
    void infoNear(bool near);
    // The same for the help icon.
    void helpNear(bool near);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* parent);
    // Returns whether the key was one of the game's.
    bool playKey(const QKeyEvent* e);
    // Returns whether it closed a panel.
    bool closePanelKey(const QKeyEvent* e);
    void watchNear(QObject* watched, QEvent::Type type);

    QWidget* m_screen;
    const GameControls& m_ui;
    // Whether the pointer and the focus are on the info icon [0] and the help icon [1].
    struct Near {
        bool pointer = false;
        bool focus = false;
    } m_near[2];
};

} // namespace kk
