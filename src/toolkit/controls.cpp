#include "toolkit/controls.h"

#include "toolkit/pictures.h"
#include "toolkit/toolkit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPointingDevice>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>
#include <cmath>

namespace tk {

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

void placeTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsRect(left, top, width, height));
}

QFont arial(double points, bool bold, bool underline)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

QFont courierNew(double points, bool bold)
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    f.setBold(bold);
    return f;
}

QColor rgb(unsigned hex)
{
    return QColor((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF);
}

namespace {
QPixmap readPixmap(const QString& path)
{
    const QImage img = decodedPicture(path);
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img);
}
} // namespace

QPixmap Picture::natural() const
{
    return held.isNull() && !path.isEmpty() ? readPixmap(path) : held;
}

Picture LoadPicture(const QString& path, Seams& seams)
{
    Picture p;
    p.path = path;
    p.held = readPixmap(path);
    p.naturalSize = p.held.size();
    if (p.held.isNull()) {
        seams.Fatal(QStringLiteral("De afbeelding kan niet geladen worden:") + CRLF + CRLF + path + CRLF + CRLF +
                    QStringLiteral("Het programma wordt nu afgesloten."));
    }
    // The sharper variant is only looked at here; it is read when an image draws it.
    const SharperVariant big = sharperVariant(path, 4);
    p.largePath = big.path;
    p.largeSize = big.size;
    return p;
}

Picture resourcePicture(const QString& name)
{
    Picture p;
    p.path = QStringLiteral(":/pictures/") + name;
    p.naturalSize = pictureFileSize(p.path);
    // Built-in pictures come in @2x, @3x and/or @4x. The sharper picture is the smallest one that
    // covers the screen's scale (the screen then never draws it enlarged), else the largest. Only
    // the sizes are read here; an image reads the picture it draws when it draws it.
    const SharperVariant big = sharperVariant(p.path, qApp ? qApp->devicePixelRatio() : 1.0);
    p.largePath = big.path;
    p.largeSize = big.size;
    return p;
}

namespace {
bool isPressKey(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Where a control is drawn, in the screen's own pixels. Qt's bridge to the desktop's accessibility
// bus reports the logical places, which the program's scale factor moves and grows on the screen:
// a magnifier or a screen reader's mouse review would aim beside the control.
QRect drawnRect(const QWidget* w)
{
    const QRect logical(w->mapToGlobal(QPoint(0, 0)), w->size());
    const QScreen* screen = w->screen();
    const qreal f = w->devicePixelRatioF();
    if (!screen || qFuzzyCompare(f, 1.0))
        return logical;
    // The screen keeps its origin; everything on it is scaled away from that corner.
    const QPointF origin = screen->geometry().topLeft();
    const QPointF topLeft = origin + (QPointF(logical.topLeft()) - origin) * f;
    const QPointF bottomRight =
        origin + (QPointF(logical.topLeft() + QPoint(logical.width(), logical.height())) - origin) * f;
    return QRect(QPoint(qRound(topLeft.x()), qRound(topLeft.y())),
                 QPoint(qRound(bottomRight.x()) - 1, qRound(bottomRight.y()) - 1));
}

// Our controls' descriptions, placed where they are drawn, and never acting for a window that a
// modal box blocks: the accessibility bus reaches every window, also those the box keeps the
// mouse and the keyboard from.
class PlacedAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    QRect rect() const override { return widget()->isVisible() ? drawnRect(widget()) : QRect(); }

protected:
    // Runs the press from the event loop, as Qt's own buttons do: it may open a modal box, and the
    // screen reader's request must be answered before that. It is checked again when it runs,
    // since a box may have opened in between.
    template <class W, class F> static void pressLater(W* control, F press)
    {
        if (!control->isEnabled() || blockedByModal(control))
            return;
        QMetaObject::invokeMethod(
            control,
            [control, press] {
                if (control->isEnabled() && !blockedByModal(control))
                    press(control);
            },
            Qt::QueuedConnection);
    }
};

// A label for screen readers: its text, or as a link named by its text and pressed by its action.
class LabelAccessible : public PlacedAccessible {
public:
    explicit LabelAccessible(Label* label)
        : PlacedAccessible(label, label->isLink() ? QAccessible::Link : QAccessible::StaticText)
    {
    }
    QAccessible::Role role() const override { return label()->isLink() ? QAccessible::Link : QAccessible::StaticText; }
    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        return t == QAccessible::Name && own.isEmpty() ? label()->text() : own;
    }
    QStringList actionNames() const override
    {
        const QStringList names = QAccessibleWidget::actionNames();
        return label()->isLink() ? QStringList{pressAction()} + names : names;
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && label()->isLink())
            pressLater(label(), [](Label* l) { emit l->activated(); });
        else
            QAccessibleWidget::doAction(action);
    }

private:
    Label* label() const { return static_cast<Label*>(widget()); }
};

// Every button, option and check box (ours and the boxes'), described as Qt describes them.
class ButtonAccessible : public PlacedAccessible {
public:
    explicit ButtonAccessible(QAbstractButton* b) : PlacedAccessible(b, QAccessible::Button)
    {
        addControllingSignal(b->isCheckable() ? QStringLiteral("toggled(bool)") : QStringLiteral("clicked()"));
    }
    QAccessible::Role role() const override
    {
        if (!button()->isCheckable())
            return QAccessible::Button;
        return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const QAbstractButton* b = button();
        s.checkable = b->isCheckable();
        s.checked = b->isChecked();
        s.pressed = b->isDown();
        if (const auto* check = qobject_cast<const QCheckBox*>(b))
            s.checkStateMixed = check->checkState() == Qt::PartiallyChecked;
        if (const auto* push = qobject_cast<const QPushButton*>(b))
            s.defaultButton = push->isDefault();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            QString name = widget()->accessibleName();
            if (name.isEmpty())
                name = QString(button()->text())
                           .remove(QRegularExpression(QStringLiteral("&(?!&)")))
                           .replace(QStringLiteral("&&"), QStringLiteral("&"));
            if (!name.isEmpty())
                return name;
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction() || action == toggleAction())
            pressLater(button(), [](QAbstractButton* b) { b->click(); });
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* accessibleControl(const QString& className, QObject* object)
{
    if (className == QLatin1String("tk::Image"))
        return new PlacedAccessible(static_cast<Image*>(object), QAccessible::Graphic);
    if (className == QLatin1String("tk::Label"))
        return new LabelAccessible(static_cast<Label*>(object));
    // A screen is a window with its title as name (a screen reader says it when it opens).
    if (className == QLatin1String("tk::Screen"))
        return new PlacedAccessible(static_cast<QWidget*>(object), QAccessible::Window);
    // Asked first for the most derived class: Qt's own description of a button would come before
    // a base class's name is reached.
    if (auto* button = qobject_cast<QAbstractButton*>(object);
        button && className == QLatin1String(object->metaObject()->className()))
        return new ButtonAccessible(button);
    return nullptr;
}

} // namespace

namespace {
// A mouse press ends keyboard navigation in its window: the focus frame goes until the next Tab.
class MousePressWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
            QWidget* window = static_cast<QWidget*>(watched)->window();
            if (window->testAttribute(Qt::WA_KeyboardFocusChange)) {
                window->setAttribute(Qt::WA_KeyboardFocusChange, false);
                if (QWidget* focus = window->focusWidget())
                    focus->update();
            }
        }
        return false;
    }
};

// Whether a press makes the control act: a button of any kind (ours, an icon, an option, a check
// box, a box's OK, Ja or Nee), a link.
bool actsOnPress(const QObject* o)
{
    if (qobject_cast<const QAbstractButton*>(o))
        return true;
    if (const auto* label = qobject_cast<const Label*>(o))
        return label->isLink();
    return false;
}

// A quick second tap is the child's same press, as a held key is one key press: a double tap, a
// second tap a little beside the first, or a box's OK tapped twice so that the
// second tap lands on what lay under it. The control acts on the first; the quick one, its
// release included, reaches no control. Quick is within the desktop's double-click interval of
// the press before, on the same control (or anywhere that Qt counts as the second press of a
// double click); presses further apart are presses of their own (a second help screen asked for).
class QuickSecondPress : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return isQuickSecond(watched, static_cast<const QMouseEvent*>(e));
        case QEvent::MouseButtonRelease:
            // The release that ends a dropped press goes with it.
            if (m_dropped && watched == m_dropped && static_cast<const QMouseEvent*>(e)->button() == Qt::LeftButton) {
                m_dropped = nullptr;
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    bool isQuickSecond(QObject* watched, const QMouseEvent* e)
    {
        // Only a finger's taps: a mouse player's double click stays two clicks, as it always was.
        const QPointingDevice* device = e->pointingDevice();
        if (e->button() != Qt::LeftButton || !actsOnPress(watched) || !device ||
            device->type() != QInputDevice::DeviceType::TouchScreen)
            return false;
        const ulong at = e->timestamp();
        const auto moment = static_cast<ulong>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        const bool quick =
            e->type() == QEvent::MouseButtonDblClick || (watched == m_last && at >= m_lastAt && at - m_lastAt < moment);
        // A burst of taps is one press: each quick one counts from the one before it.
        m_last = watched;
        m_lastAt = at;
        m_dropped = quick ? watched : nullptr;
        return quick;
    }

    QPointer<QObject> m_last;
    ulong m_lastAt = 0;
    QPointer<QObject> m_dropped;
};

} // namespace

void installAccessibleControls()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleControl);
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->installEventFilter(new MousePressWatch(app));
            app->installEventFilter(new QuickSecondPress(app));
        }
        return true;
    }();
    (void)installed;
}

// Drops what the child does while input is held, and the pointer's coming onto a control (which
// a control that says its name would answer); everything else (paint, timers) goes on. One lives as
// the application's child, made by the first hold, and counts the holds that live.
class InputHoldFilter : public QObject {
public:
    using QObject::QObject;
    int holds = 0;

    // The application's filter; made when `make` and there is none yet. None without an application.
    static InputHoldFilter* of(QCoreApplication* app, bool make)
    {
        if (!app)
            return nullptr;
        for (QObject* child : app->children())
            if (auto* filter = dynamic_cast<InputHoldFilter*>(child))
                return filter;
        return make ? new InputHoldFilter(app) : nullptr;
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (holds == 0)
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
        case QEvent::Enter:
            return true;
        default:
            return false;
        }
    }
};

InputHold::InputHold()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (InputHoldFilter* filter = InputHoldFilter::of(app, true)) {
        // Installed anew, the filter goes before every other one (a control that says its name,
        // the one press for a double tap), which then sees nothing of what is dropped.
        app->installEventFilter(filter);
        ++filter->holds;
        m_filter = filter;
    }
}

InputHold::~InputHold()
{
    if (m_filter)
        --m_filter->holds;
}

bool blockedByModal(const QWidget* w)
{
    if (const InputHoldFilter* filter = InputHoldFilter::of(QCoreApplication::instance(), false);
        filter && filter->holds > 0)
        return true;
    // The newest modal box is the active one; a box opened from it is its child.
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !w)
        return false;
    const QWidget* window = w->window();
    return window != modal && !modal->isAncestorOf(window);
}

bool hasKeyboardFocus(const QWidget* w)
{
    // Qt marks a window whose focus moved by keyboard and clears the mark at a mouse press.
    return w->hasFocus() && w->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

namespace {
constexpr char SpokenNameProperty[] = "kk_spokenName";
}

void setSpokenName(QWidget* control, const QString& name)
{
    control->setProperty(SpokenNameProperty, name);
}

QString spokenNameOf(const QWidget* control)
{
    return control->property(SpokenNameProperty).toString();
}

void setAccessibleName(QWidget* control, const QString& name)
{
    if (control->accessibleName() == name)
        return;
    control->setAccessibleName(name);
    QAccessibleEvent event(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void paintFocusFrame(QPainter& p, const QRect& area)
{
    // Black outside and white inside, so that it shows on light and dark pictures alike.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(area).adjusted(1, 1, -1, -1));
    p.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(area).adjusted(2.5, 2.5, -2.5, -2.5));
    p.restore();
}

void PictureCanvas::setPicture(const Picture& p)
{
    m_picture = p;
    m_large = {};
    m_largeFor = {};
    m_scaled = QImage();
    m_natural = QPixmap();
    if (!m_stretch && !p.isNull())
        m_control->resize(p.size());
    // On a screen that is up, the worker starts on the sharper picture at once, beside whatever
    // else comes before this control paints, and the paint takes it from there. On a screen still
    // being made, it starts when the screen is shown.
    if (m_control->isVisible())
        prepareSharper();
    m_control->update();
}

void PictureCanvas::prepareSharper()
{
    if (!needsLarge())
        return;
    const QSize logical = m_stretch ? m_control->size() : m_picture.size();
    const qreal dpr = m_control->devicePixelRatioF();
    if (m_scaled.size() != deviceSize(logical, dpr))
        preparePictures({PictureWork{m_picture.path, logical, dpr, {}, {}}});
}

const SharperVariant& PictureCanvas::large() const
{
    const QSize device = deviceSize(m_stretch ? m_control->size() : m_picture.size(), m_control->devicePixelRatioF());
    if (device != m_largeFor) {
        m_largeFor = device;
        // A file's variant was found when it was loaded; a built-in picture has several to choose from.
        m_large = m_picture.path.startsWith(u':') ? sharperVariantCovering(m_picture.path, device)
                                                  : SharperVariant{m_picture.largePath, m_picture.largeSize};
    }
    return m_large;
}

bool PictureCanvas::needsLarge() const
{
    if (m_picture.largePath.isEmpty())
        return false;
    const QSizeF target = QSizeF(m_stretch ? m_control->size() : m_picture.size()) * m_control->devicePixelRatioF();
    const QSize nat = m_picture.size();
    return (target.width() > nat.width() || target.height() > nat.height()) && !large().path.isEmpty();
}

QSize PictureCanvas::sourceSize() const
{
    return needsLarge() ? large().size : m_picture.size();
}

void PictureCanvas::paint(QPainter& p)
{
    if (m_picture.isNull())
        return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_control->isEnabled())
        p.setOpacity(0.4); // a disabled icon looks it
    const QRect area = m_stretch ? m_control->rect() : QRect(QPoint(0, 0), m_picture.size());
    if (!needsLarge()) {
        if (m_natural.isNull())
            m_natural = m_picture.natural();
        p.drawPixmap(area, m_natural);
    } else {
        const qreal dpr = m_control->devicePixelRatioF();
        const QSize target = deviceSize(area.size(), dpr);
        if (m_scaled.size() != target)
            // Scaled down once in one smooth pass (area averaging), sharper than a bilinear draw, and
            // shared with every control showing the same picture at the same size.
            m_scaled = scaledPicture(large().path, target, dpr);
        if (m_scaled.isNull())
            p.drawPixmap(area, m_picture.natural());
        else
            p.drawImage(area.topLeft(), m_scaled);
    }
    p.restore();
}

Image::Image(QWidget* parent, const QString& name, bool stretch) : QWidget(parent), m_canvas(this, stretch)
{
    installAccessibleControls();
    setObjectName(name);
    setAttribute(Qt::WA_TranslucentBackground);
}

void Image::setPicture(const Picture& p)
{
    m_canvas.setPicture(p);
}

void Image::showEvent(QShowEvent* e)
{
    // Sent as the window goes up, before it is mapped: the sharper picture is made beside the
    // mapping and the painting of the rest of the window's first frame.
    QWidget::showEvent(e);
    m_canvas.prepareSharper();
}

void Image::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_canvas.paint(p);
}

IconButton::IconButton(QWidget* parent, const QString& name) : QAbstractButton(parent), m_canvas(this, true)
{
    installAccessibleControls();
    setObjectName(name);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::TabFocus);
}

void IconButton::setPicture(const Picture& p)
{
    m_canvas.setPicture(p);
}

void IconButton::showEvent(QShowEvent* e)
{
    QAbstractButton::showEvent(e);
    m_canvas.prepareSharper();
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_canvas.paint(p);
    if (hasKeyboardFocus(this))
        paintFocusFrame(p, rect());
}

void IconButton::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Pressed as the key goes down, not when it comes up (a held key presses once): a child
        // who presses a key hears and sees its answer at once, as with the stake buttons.
        if (!e->isAutoRepeat())
            click();
        return;
    default:
        // Other keys, the arrows too, are the screen's (a button would move the focus on an arrow).
        QWidget::keyPressEvent(e);
    }
}

Label::Label(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry, const QFont& font,
             unsigned colour, bool autoSize)
    : QLabel(parent), m_autoSize(autoSize)
{
    installAccessibleControls();
    setObjectName(name);
    // Captions are shown character for character: a typed name or a line from a file that looks
    // like markup is never interpreted (no styling, no pictures loaded from a path in it).
    setTextFormat(Qt::PlainText);
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, rgb(colour));
    setPalette(pal);
    setAutoFillBackground(false);
    setGeometry(geometry);
    setCaption(caption);
}

void Label::setCaption(const QString& caption)
{
    setText(caption);
    if (m_autoSize) {
        const QPoint topLeft = pos();
        const QSize hint = fontMetrics().size(Qt::TextSingleLine, caption.isEmpty() ? QStringLiteral(" ") : caption);
        resize(hint.width() + 2, std::max(height(), hint.height()));
        move(topLeft);
    }
}

QString breakAtSpaceRuns(const QString& text)
{
    static const QRegularExpression runs(QStringLiteral(" {2,}"));
    QString out = text;
    return out.replace(runs, QStringLiteral("\n"));
}

void Label::setBreakAtSpaceRuns(bool on)
{
    m_breakAtSpaceRuns = on;
    setWordWrap(true);
    update();
}

QString Label::shownText() const
{
    return m_breakAtSpaceRuns ? breakAtSpaceRuns(text()) : text();
}

int Label::neededHeight() const
{
    if (!m_breakAtSpaceRuns)
        return heightForWidth(width());
    const QRect area = contentsRect();
    const QRect needed = fontMetrics().boundingRect(QRect(0, 0, area.width(), 1 << 20),
                                                    int(alignment()) | Qt::TextWordWrap, shownText());
    return needed.height() + height() - area.height();
}

void Label::paintEvent(QPaintEvent* e)
{
    if (!m_breakAtSpaceRuns) {
        QLabel::paintEvent(e);
    } else {
        QPainter p(this);
        style()->drawItemText(&p, contentsRect(), int(alignment()) | Qt::TextWordWrap, palette(), isEnabled(),
                              shownText(), foregroundRole());
    }
    if (m_link && hasKeyboardFocus(this)) {
        QPainter p(this);
        paintFocusFrame(p, rect());
    }
}

void Label::setLink(bool on)
{
    m_link = on;
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
    // Qt made this label's plain description when its text was set: it is made anew.
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(this))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    update();
}

void Label::keyPressEvent(QKeyEvent* e)
{
    if (m_link && isPressKey(e)) {
        if (!e->isAutoRepeat())
            emit activated();
        return;
    }
    QLabel::keyPressEvent(e);
}

void Label::setBackground(unsigned colour)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, rgb(colour));
    setPalette(pal);
    setAutoFillBackground(true);
}

Button::Button(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry, const QFont& font,
               int faceColour)
    : QPushButton(caption, parent)
{
    installAccessibleControls();
    setObjectName(name);
    setFont(font);
    setGeometry(geometry);
    if (faceColour >= 0) {
        const QColor c = rgb(static_cast<unsigned>(faceColour));
        setStyleSheet(QStringLiteral("QPushButton#%1 { background-color: %2; color: black; border: 2px outset %3;"
                                     " border-radius: 3px; }"
                                     "QPushButton#%1:pressed { border-style: inset; }"
                                     "QPushButton#%1:disabled { color: #808080; }"
                                     "QPushButton#%1:focus { border-color: #303030; }")
                          .arg(name, c.name(), c.darker(150).name()));
    }
}

void Button::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (!e->isAutoRepeat() && isEnabled())
            click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

Timer::Timer(QObject* owner, const QString& name, int intervalMs, bool enabled) : QObject(owner), m_enabled(enabled)
{
    setObjectName(name);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &Timer::tick);
}

void Timer::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    update();
}

void Timer::setInterval(int ms)
{
    m_timer.setInterval(ms);
    if (m_timer.isActive())
        m_timer.start();
}

void Timer::setLoaded(bool loaded)
{
    m_loaded = loaded;
    update();
}

void Timer::hold()
{
    ++m_holds;
    update();
}

void Timer::release()
{
    if (m_holds > 0)
        --m_holds;
    update();
}

void Timer::update()
{
    const bool run = m_enabled && m_loaded && m_holds == 0;
    if (run && !m_timer.isActive())
        m_timer.start();
    else if (!run && m_timer.isActive())
        m_timer.stop();
}

} // namespace tk
