// The texts of the four shell screens, exactly, and that every one of them can be read whole:
// nothing cut off by its control.
#include "app/flow.h"
#include "core/gamemodel.h"
#include "screens/eindescreen.h"
#include "shellfixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kktest;
using namespace shelltest;

namespace {
// The screens that everyTextFitsItsControl_data() turns into rows; a name added here is measured
// without further code.
const QStringList screens = {QStringLiteral("frmIntro"), QStringLiteral("frmKiezen"), QStringLiteral("frmEinde"),
                             QStringLiteral("frmGebruik")};

// The text a control shows; a button breaks a long caption over lines, read back as one line.
QString shownText(QWidget* w)
{
    // The casts pick the accessor, since the three kinds of control keep their text under
    // different names. QAbstractButton covers push buttons and radio buttons alike.
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text().replace(u'\n', u' ');
    // Other kinds of widget give an empty string, which is why texts() reads a QLineEdit itself.
    return QString();
}
} // namespace

// Checks the shell screens in two ways: texts() compares wording character by character, and
// everyTextFitsItsControl() measures the same screens with their own fonts.
class TstShellTexts : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<kk::Flow> flow;

    // Makes the named screen and shows it at once. A test that has to set something before Show()
    // calls makeScreen itself.
    tk::Screen* shown(const QString& name)
    {
        tk::Screen* s = kktest::makeScreen(*flow, name);
        s->Show();
        return s;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>(false);
        putJoker(*env);
        flow = std::make_unique<kk::Flow>(env->platform());
    }
    void cleanup()
    {
        env.reset();
        flow.reset();
    }

    void texts_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("control"); // empty: the title bar
        QTest::addColumn<QString>("text");
        // Adds one row and builds its tag from its own data, such as "frmIntro.lblVersion". An
        // empty control name gives "frmKiezen.caption", so a failure in a title bar can be told
        // apart.
        const auto row = [](const char* screen, const char* control, const QString& text) {
            QTest::addRow("%s.%s", screen, *control ? control : "caption") << screen << control << text;
        };
        row("frmIntro", "lblVersion", "Versie 1.0");
        row("frmIntro", "lblIntro2", " DEZE SOFTWARE IS \"FREEWARE\" (GRATIS).");
        row("frmIntro", "lblIntro3",
            "KLIK IN HET VOLGENDE SCHERM IN HET MENU OP DE KNOP \"INFO TAVIRO\" VOOR MEER UITLEG.");
        row("frmIntro", "lblDank", "Met dank aan : All Internet Community - ...");
        row("frmKiezen", "", "  KAARTENKLIM");
        row("frmKiezen", "Frame1", "Met hoeveel kaarten wil je spelen ? ");
        row("frmKiezen", "opt1", "6 kaarten");
        row("frmKiezen", "opt2", "10 kaarten");
        row("frmKiezen", "cmdEinde", "Sluiten");
        row("frmEinde", "", "  KAARTENKLIM");
        row("frmEinde", "Label2", "Bedankt,");
        // texts() sets no player name, so this is the name the goodbye falls back on.
        row("frmEinde", "lblNaam", "vriendje");
        // The runs of 18, 16 and 10 spaces belong to the caption and are compared too, so
        // shortening one fails the row.
        row("frmEinde", "Label1",
            "Vond je het de moeite waard ?" + QString(18, u' ') + "Fijn zo !" + QString(16, u' ') +
                "Bedankt voor je moeite en ..." + QString(10, u' ') + "tot een volgende keer !");
        row("frmGebruik", "", "   TAVIRO - Uw partner in educatieve software");
        row("frmGebruik", "lblEmail", "E-mail : ");
        row("frmGebruik", "lblWebsite", "Website : ");
        row("frmGebruik", "lblGebruik", "GEBRUIKSOVEREENKOMST");
        // The ampersand marks the button's shortcut letter and stays in text(), so it is part of
        // the expected string.
        row("frmGebruik", "cmdSluit", "Ik heb de overeenkomst gelezen en ga &akkoord");
    }
    void texts()
    {
        QFETCH(QString, screen);
        QFETCH(QString, control);
        QFETCH(QString, text);
        tk::Screen* s = shown(screen);
        // The title belongs to the window and not to a child control, so this case ends before the
        // lookup by name.
        if (control.isEmpty()) {
            QCOMPARE(s->windowTitle(), text);
            return;
        }
        auto* w = s->findChild<QWidget*>(control);
        QVERIFY2(w, qPrintable(control));
        if (auto* t = qobject_cast<QLineEdit*>(w))
            QCOMPARE(t->text(), text);
        else
            QCOMPARE(shownText(w), text);
    }

    void theTitleReadsKaartenklimWithinItsBand()
    {
        tk::Screen* s = shown(QStringLiteral("frmIntro"));
        QStringList parts;
        // The height is written as bottom minus top: the band runs from 240 to 2400 twips.
        const QRect band = tk::twipsRect(3555, 240, 1860, 2400 - 240);
        for (int i = 1; i <= 3; ++i) {
            auto* l = s->findChild<QLabel*>(QStringLiteral("lblTitel%1").arg(i));
            QVERIFY(l);
            parts << l->text();
            // The strip below the baseline is left out of the box, because no letter of
            // "Kaartenklim" reaches into it; it may stick out of the band without any ink doing
            // so.
            QVERIFY(band.contains(l->geometry().adjusted(0, 0, 0, -l->fontMetrics().descent())));
            QCOMPARE(l->font().pixelSize(), 43);
            QVERIFY(l->font().bold());
        }
        // The word is spread over three labels, and hyphens at the breaks are dropped before the
        // parts are compared as one word.
        QCOMPARE(parts.join(QString()).remove(u'-'), QStringLiteral("Kaartenklim"));
    }

    // Every text shows whole: a label's text fits its box (wrapping ones in its height), a
    // button's lines fit its face, an option's text fits beside its circle, a frame's caption fits.
    void everyTextFitsItsControl_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("naam");
        for (const QString& s : screens)
            QTest::newRow(qPrintable(s)) << s << QString();
        // The plain frmEinde row passes an empty name; this one adds a name of 21 characters,
        // which needs far more room in the label.
        QTest::newRow("frmEinde with a long name") << "frmEinde"
                                                   << "Alexander-Maximiliaan";
    }
    void everyTextFitsItsControl()
    {
        QFETCH(QString, screen);
        QFETCH(QString, naam);
        tk::Screen* s = kktest::makeScreen(*flow, screen);
        // The goodbye thanks the player by the name the game chose.
        if (auto* einde = qobject_cast<kk::EindeScreen*>(s))
            einde->setSpelerNaam(kk::spelerNaamOf(naam));
        s->Show();
        int checked = 0;
        for (QLabel* l : s->findChildren<QLabel*>()) {
            // Hidden and empty labels have nothing to cut off and are not counted. isVisibleTo()
            // asks whether the label would show along with its screen.
            if (!l->isVisibleTo(s) || l->text().isEmpty())
                continue;
            ++checked;
            const QRect area = l->contentsRect();
            // A wrapping label has to fit in height at its given width. Another label has to fit
            // in width, and its font may be one pixel taller than the box.
            if (l->wordWrap())
                QVERIFY2(l->heightForWidth(area.width()) <= area.height(), qPrintable(l->objectName()));
            else
                QVERIFY2(l->fontMetrics().boundingRect(area, int(l->alignment()), l->text()).width() <= area.width() &&
                             l->fontMetrics().height() <= area.height() + 1,
                         qPrintable(l->objectName()));
            // Inside its window.
            QVERIFY2(s->rect().contains(QRect(l->mapTo(s, QPoint(0, 0)), l->size())), qPrintable(l->objectName()));
        }
        for (QPushButton* b : s->findChildren<QPushButton*>()) {
            ++checked;
            // The shortcut ampersand is drawn as an underline and takes no width, so it is removed
            // before measuring; a caption broken over lines is measured line by line.
            const QStringList lines = b->text().remove(u'&').split(u'\n');
            for (const QString& line : lines)
                QVERIFY2(b->fontMetrics().horizontalAdvance(line) + 8 <= b->width(), qPrintable(b->objectName()));
            // Four pixels are kept free over the whole height: two lines in a font 16 pixels high
            // need a button of at least 36.
            QVERIFY2(lines.size() * b->fontMetrics().height() + 4 <= b->height(), qPrintable(b->objectName()));
        }
        for (QRadioButton* o : s->findChildren<QRadioButton*>()) {
            ++checked;
            // The size hint includes the circle and its spacing, so it is compared with the full
            // width.
            QVERIFY2(o->sizeHint().width() <= o->width(), qPrintable(o->objectName()));
        }
        for (QGroupBox* g : s->findChildren<QGroupBox*>()) {
            ++checked;
            QVERIFY2(g->fontMetrics().horizontalAdvance(g->title()) + 8 <= g->width(), qPrintable(g->objectName()));
        }
        // Without this, a screen on which no control was found would pass with nothing measured.
        QVERIFY(checked > 0);
    }
};

QTEST_MAIN(TstShellTexts)
#include "tst_shelltexts.moc"
