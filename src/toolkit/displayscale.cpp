#include "toolkit/displayscale.h"

#include "core/scale.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <vector>
#include <xcb/xcb.h>

namespace tk {

namespace {
const char* const variable = "QT_SCALE_FACTOR";

double factorIn(const QByteArray& text)
{
    // Qt reads the variable the same way.
    bool ok = false;
    const double f = text.toDouble(&ok);
    return ok && f > 0 ? f : 1.0;
}

// The X display that Qt's xcb platform opens for these arguments: the one after -display (or
// --display), else the environment's (empty).
QByteArray displayNamed(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0)
            return argv[i + 1];
    return {};
}

// The available area of the primary screen, in the desktop's logical pixels, as an application
// started with these arguments sees it. On an X display, `display` is left with a connection of
// its own to it, opened while the measuring application is still connected.
QSize availableArea(int argc, char** argv, xcb_connection_t*& display)
{
    // Qt takes its own options out of the arguments it is given: the copy keeps them for the
    // program's application object.
    std::vector<QByteArray> copies(argv, argv + argc);
    std::vector<char*> arguments;
    for (QByteArray& a : copies)
        arguments.push_back(a.data());
    arguments.push_back(nullptr);
    int count = argc;
    const QGuiApplication measuring(count, arguments.data());
    const QScreen* s = QGuiApplication::primaryScreen();
    // Qt's font database destroys fontconfig's configuration as its application goes, loading
    // it first if nobody has (which this application, drawing nothing, has not). Holding a
    // reference to it keeps it for the program's application, which would otherwise read every
    // font configuration file and cache again: a few milliseconds of the start.
    FcConfigReference(nullptr);
    // An X server that loses its last client starts over, and drops a client that connects
    // meanwhile: where the game is its only client (a kiosk session, a virtual display), the
    // program's application would connect into that gap and fail to start. A connection opened
    // before this one goes, and held until the program's has come, keeps the server from starting
    // over.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QByteArray name = displayNamed(argc, argv);
        display = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    }
    return s ? s->availableGeometry().size() : QSize();
}
} // namespace

double desktopFactor()
{
    return factorIn(qgetenv(variable));
}

ScaleChoice::ScaleChoice(double factor)
{
    set(factor);
}

ScaleChoice::ScaleChoice(std::optional<double> requested, int argc, char** argv)
{
    // Logical pixels of the desktop: with a desktop factor of 2 a 4K screen counts as 1920 x 1080.
    set(requested ? *requested : fitFactor(availableArea(argc, argv, m_display)));
}

void ScaleChoice::set(double factor)
{
    m_factor = factor;
    m_desktopSet = qEnvironmentVariableIsSet(variable);
    m_desktopValue = qgetenv(variable);
    // The desktop's factor is replaced by the product, never lost; the shortest text that reads
    // back as the same number.
    qputenv(variable, QByteArray::number(factorIn(m_desktopValue) * factor, 'g', QLocale::FloatingPointShortest));
}

ScaleChoice::~ScaleChoice()
{
    letDisplayGo();
}

void ScaleChoice::letDisplayGo()
{
    // A connection that failed is still to be freed.
    if (m_display)
        xcb_disconnect(m_display);
    m_display = nullptr;
}

void ScaleChoice::applicationMade()
{
    letDisplayGo();
    if (m_desktopSet)
        qputenv(variable, m_desktopValue);
    else
        qunsetenv(variable);
}

} // namespace tk
