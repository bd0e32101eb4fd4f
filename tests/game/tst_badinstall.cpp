// A broken installation: folders or pictures missing, a picture that is not a GIF. Pictures are
// fatal with a message naming the file; missing sounds are silent; a missing Data folder costs
// nothing until help is asked for.
#include "gamefixture.h"
#include "scores/scorefile.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kktest;

class TstBadInstall : public QObject {
    Q_OBJECT
private slots:
    // What is broken, and the card drawn after the first (S4) with Hoger.
    void brokenPictureEndsTheProgramNamingIt_data()
    {
        QTest::addColumn<QString>("broken"); // a file or folder under the application folder
        QTest::addColumn<bool>("removeIt");  // else it is overwritten with text
        QTest::addColumn<bool>("atOpen");    // the end comes while the screen opens, else at the draw
        QTest::addColumn<QString>("named");  // the file the message names
        QTest::newRow("Beeld folder missing") << "Beeld" << true << true << "Beeld/joker.gif";
        QTest::newRow("first card missing") << "Beeld/S4.gif" << true << true << "Beeld/S4.gif";
        QTest::newRow("drawn card missing") << "Beeld/R13.gif" << true << false << "Beeld/R13.gif";
        QTest::newRow("back is not a GIF") << "Beeld/speelkaartA.gif" << false << true << "Beeld/speelkaartA.gif";
        QTest::newRow("drawn card is not a GIF") << "Beeld/R13.gif" << false << false << "Beeld/R13.gif";
    }
    void brokenPictureEndsTheProgramNamingIt()
    {
        QFETCH(QString, broken);
        QFETCH(bool, removeIt);
        QFETCH(bool, atOpen);
        QFETCH(QString, named);

        Game g(1);
        const QString path = g.env.file(broken);
        if (!removeIt) {
            // The sharper sibling goes too, so that only the broken file is left to load.
            QFile::remove(QString(path).replace(QStringLiteral(".gif"), QStringLiteral("@4x.gif")));
            g.env.writeFile(broken, "GIF89a? no, just text\r\n");
        } else if (QFileInfo(path).isDir()) {
            QVERIFY(QDir(path).removeRecursively());
        } else {
            QVERIFY(QFile::remove(path));
        }
        g.rng.card('S', 4);
        if (atOpen) {
            QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, g.open());
        } else {
            g.open();
            QVERIFY(g.env.endCodes.isEmpty());
            g.rng.card('R', 13);
            g.screen->ui().cmdInzet[0]->click();
            QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, g.screen->ui().cmdHoger->click());
        }
        QCOMPARE(g.env.endCodes.size(), 1);
        QVERIFY(g.env.endCodes[0] != 0);
        const auto msgs = g.env.dialogs.messages();
        QCOMPARE(msgs.size(), 1);
        QVERIFY2(msgs[0].prompt.contains(g.env.file(named)), qPrintable(msgs[0].prompt));
    }

    // Without Geluid the game plays in silence: the sound data is empty and the turn goes on.
    void missingGeluidFolderPlaysInSilence()
    {
        Game g(1);
        QVERIFY(QDir(g.env.file(QStringLiteral("Geluid"))).removeRecursively());
        g.rng.card('S', 4);
        g.open();
        QVERIFY(g.screen->geluidGoed().isEmpty());
        QVERIFY(g.screen->geluidFout().isEmpty());
        g.play(4, 'H', 'R', 13);
        QCOMPARE(g.sound.played, QList<QByteArray>{QByteArray()});
        QCOMPARE(g.screen->ui().lblScore->caption(), QStringLiteral("5"));
        QVERIFY(g.env.endCodes.isEmpty());
    }

    // Without Data the game runs; the first guess makes the folder and the score file; only help,
    // which needs its text, ends the program, naming the file.
    void missingDataFolder()
    {
        Game g(1);
        QVERIFY(QDir(g.env.file(QStringLiteral("Data"))).removeRecursively());
        g.rng.card('S', 4);
        g.open();
        g.play(4, 'H', 'R', 13);
        QFile scores(kk::scoreFile(1));
        QVERIFY(scores.open(QIODevice::ReadOnly));
        QVERIFY(scores.readAll().startsWith("\"Anna\",5,1\r\n"));
        QVERIFY(g.env.endCodes.isEmpty());

        QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, emit g.screen->ui().imgHelp->clicked());
        QCOMPARE(g.env.endCodes.size(), 1);
        QVERIFY(g.env.dialogs.messages().last().prompt.contains(QStringLiteral("Help.txt")));
    }
};

QTEST_MAIN(TstBadInstall)
#include "tst_badinstall.moc"
