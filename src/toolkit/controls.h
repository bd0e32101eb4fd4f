#pragma once
// The controls the screens are built from, with the behaviour the screens rely on:
// positions in twips, labels that size themselves to their text, buttons painted in their own
// colour, images that stretch their picture or take its size, icons that are push buttons, and
// timers that tick only while enabled and while their screen is loaded.
#include "toolkit/pictures.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

namespace tk {

// 15 twips are one logical pixel.
constexpr int twips(int t)
{
    return (t + 7) / 15;
}
QRect twipsRect(int left, int top, int width, int height);
void placeTwips(QWidget* w, int left, int top, int width, int height);

// Arial at a point size as the layout gives it; sized in logical pixels (96 per inch), so the
// layout does not depend on the screen's reported resolution.
QFont arial(double points, bool bold = false, bool underline = false);
QFont courierNew(double points, bool bold = false);

// "#RRGGBB" as a colour for style sheets and palettes.
QColor rgb(unsigned hex);

// A picture read from a file. Where a sharper variant lies beside it (the same name with "@4x"
// before the extension), that one is drawn whenever the picture is shown larger than its own size.
struct Picture {
    QString path;
    QSize naturalSize;
    QString largePath; // where the sharper variant lies
    QSize largeSize;   // its size; for pictures from files it is read only when it is drawn
    bool isNull() const { return naturalSize.isEmpty(); }
    QSize size() const { return naturalSize; }
    // The picture at its own size. A picture from a file is read when it is loaded and held from
    // then on; a built-in one is decoded when first asked for, so that one only ever drawn from
    // its sharper variant (on a screen scaled beyond its size) is never decoded at all.
    QPixmap natural() const;
    QPixmap held; // a file's picture, as it was loaded
};

class Seams;
// Reads a picture; a file that cannot be read as a picture shows the error box naming the file
// and ends the program, through `seams`.
Picture LoadPicture(const QString& path, Seams& seams);
// The same for pictures built into the program (Qt resources); a missing one is a build fault.
// Their sharper variant is the best of "@2x", "@3x" and "@4x" for the screen's scale.
Picture resourcePicture(const QString& name);

// A picture drawn on a control: stretched to the control's size, or at its own size, from its
// sharper variant where the control covers more device pixels than the picture has. Images and
// icons draw theirs through one of these.
class PictureCanvas {
public:
    PictureCanvas(QWidget* control, bool stretch) : m_control(control), m_stretch(stretch) {}
    // Takes the picture; a control that does not stretch takes its size.
    void setPicture(const Picture& p);
    const Picture& picture() const { return m_picture; }
    bool stretch() const { return m_stretch; }
    // The size of the picture that a paint at the current size draws from (for tests of sharpness).
    QSize sourceSize() const;
    // Starts the worker on the sharper picture at the size the control draws it, unless it is made.
    void prepareSharper();
    void paint(QPainter& p);

private:
    bool needsLarge() const;
    // The sharper variant for the device size the picture is drawn at.
    const SharperVariant& large() const;
    QWidget* m_control;
    Picture m_picture;
    bool m_stretch;
    // The sharper variant scaled to the size it is drawn at (shared through the picture store). The
    // variant itself is not kept (a card's has 16 times the pixels of its slot).
    QImage m_scaled;
    QPixmap m_natural; // the picture at its own size, once drawn
    // The sharper variant chosen for a device size (chosen again when that size changes).
    mutable SharperVariant m_large;
    mutable QSize m_largeFor;
};

// An image control: stretches its picture to its own size, or, when not stretching, takes the
// size of its picture. For screen readers it is a picture named by its accessible name. A click on
// it goes no further (the screen beneath never sees it).
class Image : public QWidget {
    Q_OBJECT
public:
    explicit Image(QWidget* parent, const QString& name, bool stretch = true);
    void setPicture(const Picture& p);
    const Picture& picture() const { return m_canvas.picture(); }
    bool stretch() const { return m_canvas.stretch(); }
    QSize sourceSize() const { return m_canvas.sourceSize(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}

private:
    PictureCanvas m_canvas;
};

// An icon that is a push button: its picture stretched to its size, pressed by a click, by Space
// or Enter, and by a screen reader's press action. Tab reaches it (a click does not give it the
// focus), and it draws the focus frame while it has the keyboard focus.
class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    IconButton(QWidget* parent, const QString& name);
    void setPicture(const Picture& p);
    const Picture& picture() const { return m_canvas.picture(); }
    QSize sourceSize() const { return m_canvas.sourceSize(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    PictureCanvas m_canvas;
};

// A label that can size itself to its text, keeping its left and top edge.
class Label : public QLabel {
    Q_OBJECT
public:
    Label(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry, const QFont& font,
          unsigned colour, bool autoSize);
    void setCaption(const QString& caption);
    QString caption() const { return text(); }
    bool autoSize() const { return m_autoSize; }
    void setBackground(unsigned colour);
    // Shows every run of two or more spaces in the caption as a line break, the caption itself
    // unchanged; longer lines still wrap at the label's width.
    void setBreakAtSpaceRuns(bool on);
    // The height the caption needs at the label's width.
    int neededHeight() const;
    // As a link: Tab reaches it, Enter and Space (and a screen reader's press action) emit
    // activated(), and it draws a focus frame while it has the keyboard focus.
    void setLink(bool on);
    bool isLink() const { return m_link; }

signals:
    void activated();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString shownText() const;
    bool m_autoSize;
    bool m_link = false;
    bool m_breakAtSpaceRuns = false;
};

// The text with every run of two or more spaces replaced by one line break.
QString breakAtSpaceRuns(const QString& text);

// A button; in coloured style it paints its face in its own colour.
class Button : public QPushButton {
    Q_OBJECT
public:
    Button(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry, const QFont& font,
           int faceColour = -1);

protected:
    // Enter presses a focused button, as Space does.
    void keyPressEvent(QKeyEvent* e) override;
};

// Our controls' descriptions for screen readers (pictures, icons as buttons, links, screens as
// windows), the end of keyboard navigation at a mouse press, and one press for a quick second tap
// or click on a control (a double tap acts once); once, before the first control.
void installAccessibleControls();

// The name a control says aloud to a child who points at it, where a child's word serves better
// than the name screen readers get ("3 punten" for "Inzet 3", "stoppen" for "AFSLUITEN").
void setSpokenName(QWidget* control, const QString& name);
QString spokenNameOf(const QWidget* control);

// Gives a control its name for screen readers and tells them it changed (a card that turns).
void setAccessibleName(QWidget* control, const QString& name);

// Whether a modal box keeps the control's window from acting: the box is open and the control is
// not in it, or input is held (InputHold). A screen reader's actions reach every window, so our
// controls refuse them then.
bool blockedByModal(const QWidget* w);

class InputHoldFilter;

// While one lives, no window takes the child's input: clicks, taps, keys and our controls' presses
// from a screen reader are dropped, as under a modal box. For the moment before a box that belongs
// to it (the sound of a guess, before the guess's box): the windows still paint and answer.
class InputHold {
public:
    InputHold();
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

private:
    // The application's filter that counts the holds (none without an application).
    QPointer<InputHoldFilter> m_filter;
};

// Whether the control has the focus and the keyboard moved it there (Tab, not a click): only then
// is the focus frame drawn, so a mouse player never sees one.
bool hasKeyboardFocus(const QWidget* w);
// The frame that shows which control has the keyboard focus, drawn inside the rectangle in
// logical pixels (so that the program's scale grows it with everything else).
void paintFocusFrame(QPainter& p, const QRect& area);

// A control array: one handler for all, given the index (from 0). The buttons answer through one
// button group, each with its index as id: the group they already share (whose ids become their
// indexes), or a new one that leaves their checking alone.
template <class W, class F> void onClickArray(const QList<W*>& controls, QObject* context, F handler)
{
    QButtonGroup* group = controls.isEmpty() ? nullptr : controls.first()->group();
    if (!group) {
        group = new QButtonGroup(context);
        group->setExclusive(false);
    }
    for (int i = 0; i < controls.size(); ++i) {
        if (controls[i]->group() == group)
            group->setId(controls[i], i);
        else
            group->addButton(controls[i], i);
    }
    QObject::connect(group, &QButtonGroup::idClicked, context, handler);
}

// A timer as the screens know it: ticks on the UI thread every interval while it is enabled and
// its screen is loaded (and not held); the first tick comes one interval after loading or enabling.
// A plain QTimer serves a screen whose timer only starts and stops; this one stays for the game
// screen's countdown and marquee, which three things switch at once: the design's Enabled (that
// keeps the interval), the screen's load, and holds that nest (a set-up waiting for a modal prompt
// holds every timer of its screen and releases them however it ends). isRunning() is what the three
// come to, which the tests of that read without waiting; tick() is a signal they may emit.
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(QObject* owner, const QString& name, int intervalMs, bool enabled);
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    void setInterval(int ms);
    int interval() const { return m_timer.interval(); }
    // Whether ticks are being delivered right now.
    bool isRunning() const { return m_timer.isActive(); }

    // Used by the screen: ticks run only while the screen is loaded and nothing holds them.
    void setLoaded(bool loaded);
    void hold();
    void release();

signals:
    void tick();

private:
    void update();
    QTimer m_timer;
    bool m_enabled;
    bool m_loaded = false;
    int m_holds = 0;
};

} // namespace tk
