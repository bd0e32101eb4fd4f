// Every control that a click reaches has a name for screen readers: its tooltip or its caption.
#include "app.h"
#include "support/testenv.h"
#include "toolkit/controls.h"
#include "toolkit/screen.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QTest>

namespace {

QString accessibleName(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

QString caption(QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
        text = l->text();
    else
        text = w->windowTitle();
    return text.remove(u'&').simplified();
}

// The controls of a screen that a click reaches: every button, option button and check box; every
// image whose click is handled; every control that shows the hand pointer (the links).
QList<QWidget*> clickable(tk::Screen* screen)
{
    QList<QWidget*> found;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        const bool hand = w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::BitmapCursor;
        bool clicks = qobject_cast<QAbstractButton*>(w) || hand;
        // Whether an image's click has a handler: disconnecting reports whether there was one.
        // The screen is thrown away after the check, so nothing needs to be connected again.
        if (auto* img = qobject_cast<tk::Image*>(w))
            clicks = QObject::disconnect(img, &tk::Image::clicked, nullptr, nullptr) || clicks;
        if (clicks)
            found << w;
    }
    return found;
}

} // namespace

class TstAccessNames : public QObject {
    Q_OBJECT
private slots:
    void init() { tk::registerScreens(); }
    void cleanup() { tk::Screens::reset(); }

    void everyClickableControlHasAName_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("atLeast"); // so that a screen that built nothing cannot pass
        QTest::newRow("frmKiezen") << QStringLiteral("frmKiezen") << 3;
        QTest::newRow("frmKaartenklim") << QStringLiteral("frmKaartenklim") << 13;
        QTest::newRow("frmKaartenklim2") << QStringLiteral("frmKaartenklim2") << 13;
        QTest::newRow("frmGebruik") << QStringLiteral("frmGebruik") << 3;
        QTest::newRow("frmHelp") << QStringLiteral("frmHelp") << 1;
        QTest::newRow("frmScores1") << QStringLiteral("frmScores1") << 1;
        QTest::newRow("frmScores2") << QStringLiteral("frmScores2") << 1;
    }

    void everyClickableControlHasAName()
    {
        QFETCH(QString, screen);
        QFETCH(int, atLeast);
        kktest::TestEnv env;
        tk::Screen* s = screen == QStringLiteral("frmHelp") ? tk::Screens::create(screen) : tk::Screens::get(screen);
        QVERIFY(s);
        s->Load(); // pointers and some captions are set when the screen loads

        const QList<QWidget*> controls = clickable(s);
        QVERIFY2(controls.size() >= atLeast,
                 qPrintable(QStringLiteral("only %1 clickable controls").arg(controls.size())));
        QStringList wrong;
        for (QWidget* w : controls) {
            const QString name = accessibleName(w).simplified();
            const QString expected = w->toolTip().isEmpty() ? caption(w) : w->toolTip();
            if (name.isEmpty() || expected.isEmpty() || !name.contains(expected))
                wrong << QStringLiteral("%1 (name \"%2\", tooltip or caption \"%3\")")
                             .arg(w->objectName(), name, expected);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TstAccessNames)
#include "tst_accessnames.moc"
