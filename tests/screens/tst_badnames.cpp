// Whatever a child types as a name goes through a whole game: the guesses, the top-10 file (in
// Windows-1252, where a character the code page lacks becomes '?'), the viewer and the goodbye.
#include "core/scorebytes.h"
#include "core/scorefile.h"
#include "core/toptable.h"
#include "gamefixture.h"
#include "screens/eindescreen.h"
#include "screens/scoresscreen.h"

#include <QFile>
#include <QListWidget>
#include <QTest>

using namespace kktest;

class TstBadNames : public QObject {
    Q_OBJECT
private slots:
    void nameThroughAWholeGame_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("naam");      // SpelerNaam
        QTest::addColumn<QByteArray>("inFile"); // the name's bytes in the score file
        QTest::addColumn<QString>("inTable");   // the name as the table holds it after reading back

        const QString longName = QString(5000, u'x') + QString(5000, u'y');
        QTest::newRow("10,000 characters") << longName << longName << longName.toLatin1() << longName;
        const QString emoji = QStringLiteral("\U0001F600\U0001F0CF\U0001F468\u200D\U0001F469\u200D\U0001F467");
        QTest::newRow("full of emoji") << emoji << emoji << QByteArray(7, '?') << QString(7, u'?');
        QTest::newRow("emoji between letters")
            << QStringLiteral("Zo\u00eb\U0001F600") << QStringLiteral("Zo\u00eb\U0001F600") << QByteArray("Zo\xeb?")
            << QStringLiteral("Zo\u00eb?");
        // As some input methods send an accent: "e" followed by U+0301. The name holds "é", one
        // letter, which the code page has (a separate accent would be '?').
        QTest::newRow("accent typed as a separate mark") << QStringLiteral("Jose\u0301") << QStringLiteral("Jos\u00e9")
                                                         << QByteArray("Jos\xe9") << QStringLiteral("Jos\u00e9");
        // Longer than the viewer's name column (25), which shows it cut; the file keeps it whole.
        const QString name36 = QStringLiteral("Wilhelmina Annemarie Josephine Broek");
        QTest::newRow("36 characters") << name36 << name36 << name36.toLatin1() << name36;
        QTest::newRow("only spaces") << "   "
                                     << "   " << QByteArray("   ") << "   ";
        QTest::newRow("empty") << QString() << "vriendje" << QByteArray("vriendje") << "vriendje";
        QTest::newRow("quotes, comma, CR and LF")
            << QStringLiteral("a\"b\",9,9\r\nc") << QStringLiteral("a\"b\",9,9\r\nc") << QByteArray("a'b',9,9  c")
            << QStringLiteral("a'b',9,9  c");
        // Names that look like markup are shown as typed: no heading, no picture read from a path.
        QTest::newRow("markup heading") << "<h1>Bas</h1>"
                                        << "<h1>Bas</h1>" << QByteArray("<h1>Bas</h1>") << "<h1>Bas</h1>";
        const QString picture = QStringLiteral("<img src=\"" KK_TESTS_DIR "/fixtures/card@4x.gif\">");
        QString pictureInFile = picture; // the file format holds no double quote inside a name
        pictureInFile.replace(u'"', u'\'');
        QTest::newRow("markup picture") << picture << picture << pictureInFile.toLatin1() << pictureInFile;
        QTest::newRow("markup entity") << "&lt;b&gt;"
                                       << "&lt;b&gt;" << QByteArray("&lt;b&gt;") << "&lt;b&gt;";
    }
    void nameThroughAWholeGame()
    {
        QFETCH(QString, typed);
        QFETCH(QString, naam);
        QFETCH(QByteArray, inFile);
        QFETCH(QString, inTable);

        Game g(1, typed);
        g.rng.card('S', 4);
        g.open();
        QCOMPARE(g.screen->model().spelerNaam(), naam);

        // Two right guesses of 5: each total goes into the table, the file is rewritten each time.
        g.play(4, 'H', 'R', 13);
        QCOMPARE(g.screen->ui().lblScore->caption(), QStringLiteral("5"));
        const QByteArray first = readBytes(g.flow.scoreFiles().scoreFile(1));
        QVERIFY(first.startsWith('"' + inFile + "\",5,1\r\n"));
        QCOMPARE(first.count("\r\n"), 10);
        QCOMPARE(g.screen->model().top().TopNaam[0], inTable);

        g.play(4, 'L', 'H', 2);
        QCOMPARE(g.screen->ui().lblScore->caption(), QStringLiteral("10"));
        const QByteArray second = readBytes(g.flow.scoreFiles().scoreFile(1));
        QVERIFY(second.startsWith('"' + inFile + "\",10,1\r\n\"" + inFile + "\",5,1\r\n"));
        QCOMPARE(g.screen->model().spelerNaam(), naam);

        kk::TopTable read;
        QVERIFY(kk::LeesScores(g.flow.scoreFiles().scoreFile(1), read));
        QCOMPARE(read, g.screen->model().top());
        QCOMPARE(read.TopNaam[0], inTable);
        QCOMPARE(read.TopNaam[1], inTable);

        // The viewer shows the entry on one line; the goodbye greets the name as stored.
        g.env.dialogs.answers << QVariant(int(tk::vbYes));
        emit g.screen->ui().imgSluiten->clicked();
        auto* viewer = kktest::screenNamed<kk::ScoresScreen>(QStringLiteral("frmScores1"));
        QVERIFY(viewer);
        QListWidget* list = viewer->ui().lstScores;
        QVERIFY(list && list->count() >= 1);
        QCOMPARE(list->item(0)->text(), kk::scoreLine(1, inTable, 10, 1));
        // Whatever the name's length, the score and the turns stand in their columns.
        QCOMPARE(list->item(0)->text().mid(30), QStringLiteral("10    1"));

        auto* einde = g.flow.einde();
        einde->Show();
        QCOMPARE(einde->ui().lblNaam->caption(), naam);
        // Shown character for character: the label needs the width of the whole text in its font
        // (a heading or a picture made of it would need another).
        if (!naam.contains(u'\n')) {
            const int textWidth = einde->ui().lblNaam->fontMetrics().horizontalAdvance(naam);
            QVERIFY2(qAbs(einde->ui().lblNaam->sizeHint().width() - textWidth) <= 4,
                     qPrintable(QString::number(einde->ui().lblNaam->sizeHint().width())));
        }
    }
};

QTEST_MAIN(TstBadNames)
#include "tst_badnames.moc"
