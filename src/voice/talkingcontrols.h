#pragma once
// Controls that say their name, so that a child who cannot read learns the icons by pointing at
// them: a control the pointer rests on for half a second, or that the child moves the keyboard focus
// to (Tab, Shift+Tab, the arrows between options).
// It watches the whole application; a press or a tap cancels the wait (the control acts instead).
// On a touch screen, where no pointer rests anywhere, a finger held on a control for half a second
// says its name, and lifting it then does not press it; a plain tap still acts at once.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QMouseEvent;
class QWidget;

namespace kk {

class Voorlezer;

class TalkingControls : public QObject {
    Q_OBJECT
public:
    // How long the pointer rests on a control before it says its name.
    static constexpr int RestMs = 500;

    explicit TalkingControls(Voorlezer& voorlezer, QObject* parent = nullptr);
    ~TalkingControls() override;

    // The name a control says: its accessible name, else a button's caption; none for what a child
    // does not press (labels, frames, the screen itself).
    static QString spokenName(const QWidget* control);

    // The control the pointer rests on, while its half second runs.
    QWidget* resting() const;
    // The half second is over: the control the pointer rests on says its name. The timer calls
    // this; tests call it instead of waiting.
    void restElapsed();
    // The control a finger is held on, while its half second runs.
    QWidget* held() const;
    // The half second of a held finger is over: the control says its name and the lift that
    // follows does not press it. The timer calls this; tests call it instead of waiting.
    void holdElapsed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cancelRest();
    void cancelHold();
    bool touchPress(QObject* watched, const QMouseEvent* e);

    Voorlezer& m_voorlezer;
    QTimer m_rest;
    QPointer<QWidget> m_resting;
    QTimer m_hold;
    QPointer<QWidget> m_held;
    // The control that said its name under a held finger: the lift of that finger is not a press.
    QPointer<QWidget> m_spokeUnderFinger;
    // A key that moves the focus is down: the focus that moves now is the child's doing.
    bool m_keyMovesFocus = false;
    // Where the pointer stood at the last press, until it moves.
    QPoint m_stillAt;
};

} // namespace kk
