// The goodbye screen: the greeting by name and the end of the program.
#include "app/flow.h"
#include "core/folders.h"
#include "core/gamemodel.h"
#include "screens/eindescreen.h"
#include "shellfixture.h"
#include "support/tick.h"

#include <QTest>

using namespace kktest;
using namespace shelltest;

class TstEindeScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<kk::Flow> flow;

private slots:
    // Qt Test runs this before each test function and, where there is data, before each row, so no
    // shown screen, recorded dialog or end code carries over. The joker is put in place here
    // because Show() ends the program without it.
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

    // An empty name becomes "vriendje". Spaces around a name are kept, and a name far wider than
    // its box is shown uncut.
    void greetsThePlayerByName_data()
    {
        QTest::addColumn<QString>("naam");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no name") << QString() << "vriendje";
        QTest::newRow("short name") << "Jan"
                                    << "Jan";
        QTest::newRow("name with spaces") << " Els "
                                          << " Els ";
        QTest::newRow("long name") << "Alexander-Maximiliaan van der Berghe"
                                   << "Alexander-Maximiliaan van der Berghe";
    }
    void greetsThePlayerByName()
    {
        QFETCH(QString, naam);
        QFETCH(QString, shown);
        auto* einde = flow->einde();
        // The name as the game chose it.
        einde->setSpelerNaam(kk::spelerNaamOf(naam));
        einde->Show();
        QCOMPARE(einde->ui().lblNaam->text(), shown);

        // The whole name shows; a name narrower than its box stands centred in it, a wider one
        // never runs back over "Bedankt,".
        const QRect box = tk::twipsRect(5880, 5760, 1590, 480);
        // At 15 twips to the pixel the designed box is 106 x 32 pixels at (392, 384). The label
        // may have grown out of it, so its real geometry is read after Show().
        const QRect naam1 = einde->ui().lblNaam->geometry();
        QVERIFY(naam1.width() >= einde->ui().lblNaam->fontMetrics().horizontalAdvance(shown));
        // Centring is asked only of a label no wider than the box. One pixel of play covers
        // QRect::center(), which works in whole pixels.
        if (naam1.width() <= box.width())
            QVERIFY(qAbs(naam1.center().x() - box.center().x()) <= 1);
        // The end of "Bedankt," is worked out from the width of its text, since a label can be
        // wider than what it shows.
        const int bedanktRight =
            einde->ui().Label2->x() + einde->ui().Label2->fontMetrics().horizontalAdvance(QStringLiteral("Bedankt,"));
        QVERIFY(naam1.left() > bedanktRight);
        // A long name may widen the label sideways, but it must not move it up or down.
        QCOMPARE(naam1.top(), box.top());
    }

    // The four sentences of the goodbye text stand on four lines, whatever size it is drawn at,
    // while the text itself is the designed one with its runs of spaces.
    void goodbyeTextHasASentenceALine_data()
    {
        QTest::addColumn<double>("factor");
        QTest::newRow("designed size") << 1.0;
        QTest::newRow("1.75 times") << 1.75;
        QTest::newRow("2.5 times") << 2.5;
    }
    // The label is painted into an image and its lines are found by their ink. The text holds only
    // runs of spaces and no line breaks, so the breaks can be seen only in what is painted.
    void goodbyeTextHasASentenceALine()
    {
        QFETCH(double, factor);
        const QStringList sentences = {QStringLiteral("Vond je het de moeite waard ?"), QStringLiteral("Fijn zo !"),
                                       QStringLiteral("Bedankt voor je moeite en ..."),
                                       QStringLiteral("tot een volgende keer !")};
        auto* einde = flow->einde();
        einde->Show();
        tk::Label* label = einde->ui().Label1;
        QCOMPARE(label->text(), sentences[0] + QString(18, u' ') + sentences[1] + QString(16, u' ') + sentences[2] +
                                    QString(10, u' ') + sentences[3]);

        // Font and box grow by the same factor: at 1.75 the box goes from 321 x 97 to 562 x 170
        // pixels.
        label->setFont(tk::arial(15.75 * factor, true));
        const QRect box = tk::twipsRect(3960, 6360, 4815, 1455);
        label->setGeometry(QRect(box.topLeft() * factor, box.size() * factor));
        // Text height need not follow the factor exactly. The label is made as high as its text
        // needs, since a last line cut off would leave no ink to find.
        label->resize(label->width(), std::max(label->height(), label->neededHeight()));

        QImage shot(label->size(), QImage::Format_RGB32);
        shot.fill(Qt::white);
        // DrawWindowBackground is left out, so the white fill stays and any pixel that is not pure
        // white counts as text, smoothed edges included.
        label->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        // The lines of ink, top to bottom: rows with ink, split where a row has none.
        QList<int> rights; // where each line's ink ends
        bool inLine = false;
        for (int y = 0; y < shot.height(); ++y) {
            int right = -1;
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) != qRgb(255, 255, 255))
                    right = x;
            // Ink after a blank row starts a new line; further rows only push that line's end to
            // the right. Rows ending at -1, 40, 52, -1, 30 give {52, 30}. Two lines that touched
            // would count as one and fail the check on the number of lines.
            if (right >= 0 && !inLine)
                rights << right;
            else if (right >= 0)
                rights.last() = std::max(rights.last(), right);
            inLine = right >= 0;
        }
        // Four lines, each holding exactly one sentence: its ink ends where the sentence's width does.
        QCOMPARE(rights.size(), 4);
        const QFontMetrics fm = label->fontMetrics();
        for (int line = 0; line < 4; ++line) {
            const int width = fm.horizontalAdvance(sentences[line]);
            // The ink's end is a pixel index, so one is added to make it a width. The play is 5
            // pixels at the designed size and 9.5 at 2.5 times, enough for the blank edges of the
            // letters but not for a word on the wrong line.
            QVERIFY2(qAbs(rights[line] + 1 - width) <= 3 * factor + 2,
                     qPrintable(
                         QStringLiteral("line %1: ink to %2, sentence %3").arg(line).arg(rights[line] + 1).arg(width)));
        }
    }

    void showsTheJokerMaximisedWithoutButtons()
    {
        auto* einde = flow->einde();
        einde->Show();
        QVERIFY(einde->windowState().testFlag(Qt::WindowMaximized));
        QVERIFY(!einde->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!einde->windowFlags().testFlag(Qt::WindowSystemMenuHint));
        QCOMPARE(einde->ui().imgEinde->picture().path,
                 env->seams.appFile({QStringLiteral("Beeld"), QStringLiteral("joker.gif")}));
        // The path could be right with nothing loaded, so the picture itself is checked too.
        QVERIFY(!einde->ui().imgEinde->picture().isNull());
    }

    void theBackgroundPictureLiesUnscaledOnTheGrey()
    {
        const QImage picture(QStringLiteral(":/pictures/background.png"));
        QCOMPARE(picture.size(), QSize(850, 580));
        auto* einde = flow->einde();
        einde->Show();
        // Larger than the picture both ways, so that grey must show to its right and below it.
        einde->resize(1000, 700);
        const QImage shot = einde->grab().toImage();
        for (const QPoint p : {QPoint(5, 5), QPoint(849, 300), QPoint(100, 579)})
            QCOMPARE(QColor(shot.pixel(p)), QColor(picture.pixel(p)));
        // Column 850 and row 580 are the first outside the picture, next to column 849 and row 579
        // tested above; a stretched picture would cover them.
        for (const QPoint p : {QPoint(850, 5), QPoint(5, 580), QPoint(999, 699)})
            QCOMPARE(QColor(shot.pixel(p)), QColor(0xE0, 0xE0, 0xE0));
    }

    void theTickEndsTheProgramAtOnce()
    {
        auto* einde = flow->einde();
        einde->Show();
        QCOMPARE(einde->ui().Timer1->interval(), 3500);
        QVERIFY(einde->ui().Timer1->isActive());
        QVERIFY(env->endCodes.isEmpty());
        // The tick is fired by hand, without the wait of 3.5 seconds. The end arrives as an
        // exception instead of a real exit, which lets the test go on to look at the end codes.
        QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, kktest::tick(einde->ui().Timer1));
        QCOMPARE(env->endCodes, QList<int>{0});
        QVERIFY(env->dialogs.calls.isEmpty());
    }

    void missingJokerEndsTheProgram()
    {
        auto* einde = flow->einde();
        env->removeFile(QStringLiteral("Beeld/joker.gif"));
        // The screen was made before the file was removed, so it is Show() that has to find the
        // joker missing.
        QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, einde->Show());
        QCOMPARE(env->endCodes, QList<int>{1});
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY(env->dialogs.messages().first().prompt.contains(QStringLiteral("joker.gif")));
    }
};

// QTEST_MAIN supplies a main() with a QApplication, without which no widget can be made.
QTEST_MAIN(TstEindeScreen)
#include "tst_eindescreen.moc"
