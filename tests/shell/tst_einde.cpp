// The goodbye screen: the greeting by name and the end of the program.
#include "shell/app.h"
#include "shell/folders.h"
#include "shell/frmeinde.h"
#include "shell/spelernaam.h"
#include "shellfixture.h"

#include <QTest>

using namespace kktest;
using namespace shelltest;

// Each test gets a fresh environment with the joker picture in it, and the screens registered
// anew. SpelerNaam() gives access to one string shared by the whole program, so it is cleared
// before and after each test to keep a name from leaking into the next.
class TstEinde : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        // The environment comes first, because putJoker() writes the picture into it.
        env = std::make_unique<TestEnv>(false);
        putJoker(*env);
        kk::SpelerNaam().clear();
        tk::registerScreens();
    }
    void cleanup()
    {
        env.reset();
        tk::Screens::clearKinds();
        kk::SpelerNaam().clear();
    }

    void greetsThePlayerByName_data()
    {
        QTest::addColumn<QString>("naam");
        QTest::addColumn<QString>("shown");
        // Without a name the greeting falls back to "vriendje". Any other name is shown as typed,
        // so the blanks around Els stay.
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
        kk::SpelerNaam() = naam;
        // The name is set before Show(), so that the screen finds it when it fills the label.
        auto* einde = tk::Screens::get<kk::EindeScreen>(QStringLiteral("frmEinde"));
        einde->Show();
        QCOMPARE(einde->lblNaam->text(), shown);

        // The whole name shows; a name narrower than its box stands centred in it, a wider one
        // never runs back over "Bedankt,".
        const QRect box = tk::twipsRect(5880, 5760, 1590, 480);
        const QRect naam1 = einde->lblNaam->geometry();
        QVERIFY(naam1.width() >= einde->lblNaam->fontMetrics().horizontalAdvance(shown));
        // The centres may differ by one pixel, as halving whole-number widths rounds.
        if (naam1.width() <= box.width())
            QVERIFY(qAbs(naam1.center().x() - box.center().x()) <= 1);
        // Measures the word itself, not the right edge of its label, which may be wider than the
        // text.
        const int bedanktRight =
            einde->Label2->x() + einde->Label2->fontMetrics().horizontalAdvance(QStringLiteral("Bedankt,"));
        QVERIFY(naam1.left() > bedanktRight);
        QCOMPARE(naam1.top(), box.top());
    }

    void showsTheJokerMaximisedWithoutButtons()
    {
        auto* einde = tk::Screens::get<kk::EindeScreen>(QStringLiteral("frmEinde"));
        einde->Show();
        QVERIFY(einde->windowState().testFlag(Qt::WindowMaximized));
        QVERIFY(!einde->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!einde->windowFlags().testFlag(Qt::WindowSystemMenuHint));
        QCOMPARE(einde->imgEinde->picture().path, tk::appFile({QStringLiteral("Beeld"), QStringLiteral("joker.gif")}));
        QVERIFY(!einde->imgEinde->picture().isNull());
    }

    void theBackgroundPictureLiesUnscaledOnTheGrey()
    {
        const QImage picture(QStringLiteral(":/pictures/background.png"));
        QCOMPARE(picture.size(), QSize(850, 580));
        auto* einde = tk::Screens::get<kk::EindeScreen>(QStringLiteral("frmEinde"));
        einde->Show();
        // Resized after Show(), which maximises the window. 1000 by 700 is larger than the
        // picture, so grey must show to its right and below it.
        einde->resize(1000, 700);
        const QImage shot = einde->grab().toImage();
        // Column 849 and row 579 are the picture's last; 850 and 580, used in the next loop, are
        // the first ones outside. A scaled or shifted picture would fail at these edges.
        for (const QPoint p : {QPoint(5, 5), QPoint(849, 300), QPoint(100, 579)})
            QCOMPARE(QColor(shot.pixel(p)), QColor(picture.pixel(p)));
        for (const QPoint p : {QPoint(850, 5), QPoint(5, 580), QPoint(999, 699)})
            QCOMPARE(QColor(shot.pixel(p)), QColor(0xE0, 0xE0, 0xE0));
    }

    void theTickEndsTheProgramAtOnce()
    {
        auto* einde = tk::Screens::get<kk::EindeScreen>(QStringLiteral("frmEinde"));
        einde->Show();
        QCOMPARE(einde->Timer1->interval(), 3500);
        QVERIFY(einde->Timer1->isRunning());
        QVERIFY(env->endCodes.isEmpty());
        // The handler is called directly instead of waiting 3.5 seconds. Ending the program
        // surfaces here as an exception, with the exit code kept in endCodes.
        QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, einde->Timer1_Timer());
        QCOMPARE(env->endCodes, QList<int>{0});
        QVERIFY(env->dialogs.calls.isEmpty());
    }

    void missingJokerEndsTheProgram()
    {
        auto* einde = tk::Screens::get<kk::EindeScreen>(QStringLiteral("frmEinde"));
        // The screen object already exists, but the picture is only loaded during Show(), so
        // removing the file at this point is early enough. The exit code is then 1, against 0 for
        // the normal end.
        env->removeFile(QStringLiteral("Beeld/joker.gif"));
        QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, einde->Show());
        QCOMPARE(env->endCodes, QList<int>{1});
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY(env->dialogs.messages().first().prompt.contains(QStringLiteral("joker.gif")));
    }
};

QTEST_MAIN(TstEinde)
#include "tst_einde.moc"
