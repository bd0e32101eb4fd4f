// Window titles as the window manager receives them, on a real X server: exactly the caption
// each screen gives, with nothing appended by the toolkit. Runs under xvfb-run on the xcb platform.
#include "app/flow.h"
#include "screens/gamescreen.h"
#include "support/testenv.h"
#include "toolkit/screen.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace kktest;

namespace {
// The window's _NET_WM_NAME (what the window manager shows in the title bar) and WM_NAME, read
// back from the X server.
QStringList titlesOnTheServer(WId id)
{
    QStringList titles;
    for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id), QStringLiteral("-notype"),
                                              QString::fromLatin1(property)});
        if (!xprop.waitForFinished(20000))
            return {};
        // `_NET_WM_NAME = "the title"`; a quote or backslash inside is escaped with a backslash.
        const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
        const qsizetype open = out.indexOf(u'"');
        if (open < 0 || !out.endsWith(u'"'))
            return {};
        QString title;
        for (qsizetype i = open + 1; i < out.size() - 1; ++i) {
            if (out[i] == u'\\' && i + 1 < out.size() - 1)
                ++i;
            title += out[i];
        }
        titles << title;
    }
    return titles;
}

QStringList expected(const QString& title)
{
    return {title, title};
}
} // namespace

class TstWmTitles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        kk::nameApplication();
    }

    void screenTitles_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("variant choice") << "frmKiezen";
        QTest::newRow("goodbye") << "frmEinde";
    }
    void screenTitles()
    {
        QFETCH(QString, screen);
        TestEnv env;
        kk::Flow flow(env.platform());
        tk::Screen* s = kktest::makeScreen(flow, screen);
        s->Show();
        QVERIFY(!s->windowTitle().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(titlesOnTheServer(s->winId()), expected(s->windowTitle()), 20000);
    }

    // The title marquee: every rotated title reaches the title bar as it is.
    void marqueeTitles()
    {
        TestEnv env;
        kk::Flow flow(env.platform());
        env.dialogs.answers << QVariant(QStringLiteral("Anna"));
        auto* game = flow.game(1);
        game->askName();
        game->Show();
        for (int tick = 0; tick < 3; ++tick) {
            emit game->ui().tmrTitel->tick();
            QTRY_COMPARE_WITH_TIMEOUT(titlesOnTheServer(game->winId()), expected(game->windowTitle()), 20000);
        }
    }

    // A real message box carries its title alone.
    void messageBoxTitle()
    {
        tk::Seams real; // the real boxes
        QStringList seen;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            QTRY_COMPARE_WITH_TIMEOUT(titlesOnTheServer(box->winId()), expected(QStringLiteral("PRIMA !")), 20000);
            seen = titlesOnTheServer(box->winId());
            box->close();
        });
        real.MsgBox(QStringLiteral("Goed zo !"), tk::vbInformation, QStringLiteral("PRIMA !"));
        QCOMPARE(seen, expected(QStringLiteral("PRIMA !")));
    }
};

QTEST_MAIN(TstWmTitles)
#include "tst_wmtitles.moc"
