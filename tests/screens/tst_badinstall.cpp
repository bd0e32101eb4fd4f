// A broken installation: folders or pictures missing, a picture that is not a GIF, a named pipe or
// a device where a picture or a sound should be. Pictures are fatal with a message naming the file;
// missing sounds are silent; a missing Data folder costs nothing until help is asked for. Nothing
// waits on a pipe.
#include "core/scorefile.h"
#include "gamefixture.h"
#include "support/namedpipe.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

using namespace kktest;

class TstBadInstall : public QObject {
    Q_OBJECT
private slots:
    // What is broken, and the card drawn after the first (S4) with Hoger.
    void brokenPictureEndsTheProgramNamingIt_data()
    {
        QTest::addColumn<QString>("broken"); // a file or folder under the application folder
        QTest::addColumn<QString>("how");    // removed, text (not a picture), pipe, device
        QTest::addColumn<bool>("atOpen");    // the end comes while the screen opens, else at the draw
        QTest::addColumn<QString>("named");  // the file the message names
        QTest::newRow("Beeld folder missing") << "Beeld"
                                              << "removed" << true << "Beeld/joker.gif";
        QTest::newRow("first card missing") << "Beeld/S4.gif"
                                            << "removed" << true << "Beeld/S4.gif";
        QTest::newRow("drawn card missing") << "Beeld/R13.gif"
                                            << "removed" << false << "Beeld/R13.gif";
        QTest::newRow("back is not a GIF") << "Beeld/speelkaartA.gif"
                                           << "text" << true << "Beeld/speelkaartA.gif";
        QTest::newRow("drawn card is not a GIF") << "Beeld/R13.gif"
                                                 << "text" << false << "Beeld/R13.gif";
        QTest::newRow("joker is a named pipe") << "Beeld/joker.gif"
                                               << "pipe" << true << "Beeld/joker.gif";
        QTest::newRow("first card is a named pipe") << "Beeld/S4.gif"
                                                    << "pipe" << true << "Beeld/S4.gif";
        QTest::newRow("drawn card is a named pipe") << "Beeld/R13.gif"
                                                    << "pipe" << false << "Beeld/R13.gif";
        QTest::newRow("back is a link to /dev/zero") << "Beeld/speelkaartA.gif"
                                                     << "device" << true << "Beeld/speelkaartA.gif";
    }
    void brokenPictureEndsTheProgramNamingIt()
    {
        QFETCH(QString, broken);
        QFETCH(QString, how);
        QFETCH(bool, atOpen);
        QFETCH(QString, named);

        Game g(1);
        const QString path = g.env.file(broken);
        std::unique_ptr<NamedPipe> pipe;
        if (how == QLatin1String("text")) {
            // The sharper sibling goes too, so that only the broken file is left to load.
            QFile::remove(QString(path).replace(QStringLiteral(".gif"), QStringLiteral("@4x.gif")));
            g.env.writeFile(broken, "GIF89a? no, just text\r\n");
        } else if (QFileInfo(path).isDir()) {
            QVERIFY(QDir(path).removeRecursively());
        } else {
            QVERIFY(QFile::remove(path));
        }
        if (how == QLatin1String("pipe")) {
            pipe = std::make_unique<NamedPipe>(path);
            QVERIFY(pipe->made());
        } else if (how == QLatin1String("device")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        }
        g.rng.card('S', 4);
        if (atOpen) {
            QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, g.open());
        } else {
            g.open();
            QVERIFY(g.env.endCodes.isEmpty());
            g.rng.card('R', 13);
            g.screen->ui().cmdInzet[0]->click();
            // The test's end throws; the signal is emitted straight, since a throw out of the
            // button's own click() skips Qt Widgets' clean-up there (a leak the sanitizer reports).
            QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, emit g.screen->ui().cmdHoger->clicked());
        }
        QCOMPARE(g.env.endCodes.size(), 1);
        QVERIFY(g.env.endCodes[0] != 0);
        const auto msgs = g.env.dialogs.messages();
        QCOMPARE(msgs.size(), 1);
        QVERIFY2(msgs[0].prompt.contains(g.env.file(named)), qPrintable(msgs[0].prompt));
        if (pipe) {
            pipe->stop();
            QVERIFY2(!pipe->waitedOn(), "the pipe was waited on");
        }
    }

    // Without Geluid the game plays in silence: the sound data is empty and the turn goes on.
    void missingGeluidFolderPlaysInSilence()
    {
        Game g(1);
        QVERIFY(QDir(g.env.file(QStringLiteral("Geluid"))).removeRecursively());
        g.rng.card('S', 4);
        g.open();
        QVERIFY(g.screen->geluid(true).isEmpty());
        QVERIFY(g.screen->geluid(false).isEmpty());
        g.play(4, 'H', 'R', 13);
        QCOMPARE(g.sound.played, QList<QByteArray>{QByteArray()});
        QCOMPARE(g.screen->ui().lblScore->caption(), QStringLiteral("5"));
        QVERIFY(g.env.endCodes.isEmpty());
    }

    // A named pipe or a device in place of an effect is no sound: that effect is silent, the other
    // plays, the turn goes on, and the pipe is never waited on. The guess (S4, then R13 with Hoger)
    // is right, so "goed.wav" is the one played.
    void oddEffectFilePlaysInSilence_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("how"); // pipe, device
        QTest::newRow("goed.wav a named pipe") << "goed.wav"
                                               << "pipe";
        QTest::newRow("fout.wav a named pipe") << "fout.wav"
                                               << "pipe";
        QTest::newRow("goed.wav a link to /dev/zero") << "goed.wav"
                                                      << "device";
    }
    void oddEffectFilePlaysInSilence()
    {
        QFETCH(QString, name);
        QFETCH(QString, how);
        Game g(1);
        const QString path = g.env.file(QStringLiteral("Geluid/") + name);
        QVERIFY(QFile::remove(path));
        std::unique_ptr<NamedPipe> pipe;
        if (how == QLatin1String("pipe")) {
            pipe = std::make_unique<NamedPipe>(path);
            QVERIFY(pipe->made());
        } else {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        }
        const bool goedBroken = name == QLatin1String("goed.wav");
        g.rng.card('S', 4);
        g.open();
        QCOMPARE(g.screen->geluid(true).isEmpty(), goedBroken);
        QCOMPARE(g.screen->geluid(false).isEmpty(), !goedBroken);
        g.play(4, 'H', 'R', 13);
        QCOMPARE(g.sound.played, QList<QByteArray>{g.screen->geluid(true)});
        QCOMPARE(g.screen->ui().lblScore->caption(), QStringLiteral("5"));
        QVERIFY(g.env.endCodes.isEmpty());
        if (pipe) {
            pipe->stop();
            QVERIFY2(!pipe->waitedOn(), "the pipe was waited on");
        }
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
        QFile scores(g.flow.scoreFiles().scoreFile(1));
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
