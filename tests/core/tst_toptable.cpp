/*
 * Checks the ten-entry score table without a screen: text read into it, text written from it, a
 * score merged into it, and the line the viewer shows for an entry. Qt Test runs a slot ending in
 * _data first and then its partner once per row, with QFETCH taking the columns by name. Tables
 * are built afresh inside the test that needs them, so no row depends on an earlier one. The
 * helpers turn short strings into tables and tables into string lists, so that one comparison
 * covers all ten entries.
 */
#include "core/codepage.h"
#include "core/numeric.h"
#include "core/toptable.h"

#include "core/gamemodel.h"

#include <QTest>
#include <limits>

using kk::TopTable;

namespace {

// Entry k as "name|score|turns".
QStringList dump(const TopTable& t)
{
    // Entry 1 of the sentinel table comes out as "old1|900|90". Comparing string lists lets
    // QCOMPARE report the first entry that differs, with its name and both numbers in view.
    QStringList out;
    for (int i = 0; i < TopTable::Entries; ++i)
        out << t.TopNaam[i] + u'|' + tk::formatNumber(t.TopPunten[i]) + u'|' + tk::formatNumber(t.TopBeurten[i]);
    return out;
}

// A table whose every entry is recognisable, to see which entries a read reached.
TopTable sentinel()
{
    TopTable t;
    for (int i = 0; i < TopTable::Entries; ++i) {
        t.TopNaam[i] = QStringLiteral("old%1").arg(i + 1);
        // Name, score and turns each carry the entry's index, so a field that was left alone can
        // be told from one that was read: entry 2 holds 901 and 91. The scores rise down the
        // table, which suits a marker only; this is not a ranking.
        t.TopPunten[i] = 900 + i;
        t.TopBeurten[i] = 90 + i;
    }
    return t;
}

// "Ann:12:3,Bob:8:2" fills the first entries; the rest stay empty.
TopTable tableOf(const QString& rows)
{
    TopTable t;
    int i = 0;
    // Skipping empty parts makes an empty string give an empty table. Without it the split would
    // yield one empty part, and f[1] would be out of range.
    for (const QString& e : rows.split(u',', Qt::SkipEmptyParts)) {
        const QStringList f = e.split(u':');
        // Each entry needs all three fields, and there may be at most ten entries, since nothing
        // here checks the indexes. A name given this way cannot hold a comma or a colon.
        t.TopNaam[i] = f[0];
        t.TopPunten[i] = f[1].toDouble();
        t.TopBeurten[i] = f[2].toDouble();
        ++i;
    }
    return t;
}

// The text expected for n unused entries: a quoted empty name and two zeros. The writer rows add
// it to their own records to reach ten, as in one entry plus emptyRecords(9).
QString emptyRecords(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QStringLiteral("\"\",0,0\r\n");
    return s;
}

// The largest double in plain digits, without an exponent. It has 309 digits, so the 400 nines
// used further down lie beyond it.
const QString DblMaxDigits = QString::number(std::numeric_limits<double>::max(), 'f', 0);

} // namespace

class TstTopTable : public QObject {
    Q_OBJECT
private slots:
    void reader_data()
    {
        // The streamed values must match these column types in number and kind, or Qt Test stops
        // the run.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("records");
        // The entries the read changed, from entry 1 on; later entries must keep the sentinel.
        QTest::addColumn<QStringList>("entries");

        // Input without records leaves the table as it was; it does not clear it.
        QTest::newRow("empty file") << QString() << 0 << QStringList{};
        QTest::newRow("only line ends") << QStringLiteral("\r\n\r\n") << 0 << QStringList{};
        QTest::newRow("one record") << QStringLiteral("\"Ann\",3,1\r\n") << 1 << QStringList{"Ann|3|1"};
        QTest::newRow("comma inside quotes") << QStringLiteral("\"de Vries, Jan\",12,3\r\n\"Bo\",4,2\r\n") << 2
                                             << QStringList{"de Vries, Jan|12|3", "Bo|4|2"};
        QTest::newRow("LF line ends, no final line end")
            << QStringLiteral("\"A\",5,1\n\"B\",4,2") << 2 << QStringList{"A|5|1", "B|4|2"};
        // A line end separates fields just as a comma does, so three lines can make up one record.
        QTest::newRow("fields span lines") << QStringLiteral("\"A\"\r\n5\r\n1\r\n") << 1 << QStringList{"A|5|1"};
        QTest::newRow("blank lines between records")
            << QStringLiteral("\"A\",5,1\r\n\r\n  \r\n\"B\",4,2\r\n\r\n") << 2 << QStringList{"A|5|1", "B|4|2"};
        QTest::newRow("spaces around fields, junk after the quote")
            << QStringLiteral(" \"A\"xy , 5 , 1 \r\n") << 1 << QStringList{"A|5|1"};
        QTest::newRow("unquoted name") << QStringLiteral("Kees,7,2\r\n") << 1 << QStringList{"Kees|7|2"};
        // Names come in as the writer writes them, so that what was read is written back unchanged.
        QTest::newRow("quote inside an unquoted name")
            << QStringLiteral("Ke\"es,7,2\r\n") << 1 << QStringList{"Ke'es|7|2"};
        // Each line-end character becomes its own space: CR LF gives two and the lone CR gives
        // one, hence "a  b c".
        QTest::newRow("line ends inside a quoted name")
            << QStringLiteral("\"a\r\nb\rc\",7,2\r\n") << 1 << QStringList{"a  b c|7|2"};
        QTest::newRow("empty name field") << QStringLiteral(",7,2\r\n") << 1 << QStringList{"|7|2"};
        QTest::newRow("fraction") << QStringLiteral("\"A\",2.5,1\r\n") << 1 << QStringList{"A|2.5|1"};
        // A number field counts for as far as it starts with a number: "abc" gives 0, "7x" gives 7
        // and "12 punten" gives 12. The last field is present but empty, which gives 0, unlike a
        // field the text never reaches.
        QTest::newRow("number fields take their numeric value")
            << QStringLiteral("\"A\",abc,7x\r\n\"B\",12 punten,\r\n") << 2 << QStringList{"A|0|7", "B|12|0"};
        QTest::newRow("quoted number") << QStringLiteral("\"A\",\"15\",\"2\"\r\n") << 1 << QStringList{"A|15|2"};
        // The text stops after the score, so entry 2 takes name and score but keeps its old turns,
        // 91. The unfinished record still counts, which makes 2.
        QTest::newRow("truncated after the score")
            << QStringLiteral("\"A\",5,1\r\n\"B\",4") << 2 << QStringList{"A|5|1", "B|4|91"};
        QTest::newRow("truncated after the name")
            << QStringLiteral("\"A\",5,1\r\n\"B\"") << 2 << QStringList{"A|5|1", "B|901|91"};
        // The opening quote is only closed by the last character, so the commas and the line end
        // belong to the name, the latter as two spaces. Nothing is left for the numbers, and entry
        // 1 keeps 900 and 90.
        QTest::newRow("unclosed quote runs to the end")
            << QStringLiteral("\"A,5,1\r\n\"") << 1 << QStringList{"A,5,1  |900|90"};
        QTest::newRow("unclosed quote at the very end")
            << QStringLiteral("\"A\",5,1\r\n\"B,4,2\r\n") << 2 << QStringList{"A|5|1", "B,4,2  |901|91"};
        // Numbers too large for a double stop at the largest finite one, with their sign kept, so
        // no infinity gets into the table.
        QTest::newRow("huge numbers stay finite") << (QStringLiteral("\"A\",") + QString(400, u'9') + u',' + u'-' +
                                                      QString(400, u'9') + QStringLiteral("\r\n"))
                                                  << 1 << QStringList{"A|" + DblMaxDigits + "|-" + DblMaxDigits};
        QString twelve;
        QStringList ten;
        // Twelve good records, P1 with 99 points down to P12 with 88, of which only the first ten
        // are expected back.
        for (int i = 1; i <= 12; ++i) {
            twelve += QStringLiteral("\"P%1\",%2,%3\r\n").arg(i).arg(100 - i).arg(i);
            if (i <= 10)
                ten << QStringLiteral("P%1|%2|%3").arg(i).arg(100 - i).arg(i);
        }
        // The count returned is 10, not 12: reading stops when the table is full, and the junk
        // after it changes nothing.
        QTest::newRow("more than ten records") << twelve + QStringLiteral("junk\x01\"") << 10 << ten;
    }
    void reader()
    {
        QFETCH(QString, text);
        QFETCH(int, records);
        QFETCH(QStringList, entries);
        // Starting from the sentinel rather than an empty table shows both what was read and what
        // was left alone.
        TopTable t = sentinel();
        QCOMPARE(kk::readTopTable(text, t), records);
        // The expectation is the untouched sentinel with the row's entries laid over its start.
        // Comparing all ten therefore also catches a read that changes an entry too many.
        QStringList expected = dump(sentinel());
        for (int i = 0; i < entries.size(); ++i)
            expected[i] = entries[i];
        QCOMPARE(dump(t), expected);
    }

    void readerNeverOverrunsOnJunk_data()
    {
        // Fixed seeds, named in the row title, let a failing run be repeated with the same C
        // library.
        QTest::addColumn<uint>("seed");
        for (uint s : {1u, 2u, 3u, 4u})
            QTest::addRow("seed %u", s) << s;
    }
    void readerNeverOverrunsOnJunk()
    {
        QFETCH(uint, seed);
        // Junk made of the characters that matter to the reader, so that every path is taken.
        const QString alphabet = QStringLiteral("\",\r\n 0123456789.-+aZ\t\x01");
        // Seeding inside the test makes each row independent of the rows before it.
        std::srand(seed);
        QString junk;
        for (int i = 0; i < 20000; ++i)
            junk += alphabet[std::rand() % alphabet.size()];
        TopTable t;
        const int n = kk::readTopTable(junk, t);
        // Whatever the junk holds, the count must stay within the ten entries there are.
        QVERIFY(n >= 0 && n <= 10);
        for (double v : t.TopPunten)
            QVERIFY(std::isfinite(v));
    }

    void writer_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty table") << QString() << emptyRecords(10);
        QTest::newRow("one entry") << QStringLiteral("Piet:3:1")
                                   << QStringLiteral("\"Piet\",3,1\r\n") + emptyRecords(9);
        // The writer keeps the order of the table: entry 1 becomes the first line. Sorting is a
        // matter for the merge.
        QTest::newRow("full table, entry 1 first")
            << QStringLiteral("A:30:9,B:20:8,C:19:7,D:18:6,E:17:5,F:16:4,G:15:3,H:14:2,I:13:1,J:12:1")
            << QStringLiteral("\"A\",30,9\r\n\"B\",20,8\r\n\"C\",19,7\r\n\"D\",18,6\r\n\"E\",17,5\r\n"
                              "\"F\",16,4\r\n\"G\",15,3\r\n\"H\",14,2\r\n\"I\",13,1\r\n\"J\",12,1\r\n");
        // The decimal sign must be a point, because a comma separates fields: "2,5" would be read
        // back as a score of 2 and 5 turns.
        QTest::newRow("fraction with a point")
            << QStringLiteral("A:2.5:1") << QStringLiteral("\"A\",2.5,1\r\n") + emptyRecords(9);
    }
    void writer()
    {
        QFETCH(QString, rows);
        QFETCH(QString, text);
        QCOMPARE(kk::writeTopTable(tableOf(rows)), text);
    }

    // A quote or a line end in a name would end its field early and let a name forge records.
    void writerKeepsEachRecordOneLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("quote") << QStringLiteral("Kees \"de Kat\"") << QStringLiteral("Kees 'de Kat'");
        QTest::newRow("quote and comma") << QStringLiteral("a\", b") << QStringLiteral("a', b");
        // Written unchanged, this name would close its own field and add a line of its own. With
        // the quotes as apostrophes and CR LF as two spaces it stays a single quoted field.
        QTest::newRow("forged record") << QStringLiteral("x\",999,1\r\n\"forged")
                                       << QStringLiteral("x',999,1  'forged");
        QTest::newRow("lone LF") << QStringLiteral("a\nb") << QStringLiteral("a b");
    }
    void writerKeepsEachRecordOneLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        // The second entry serves as a check: if the odd name in entry 1 spilled over, B would no
        // longer be read back as entry 2.
        TopTable t = tableOf(QStringLiteral("A:30:9,B:20:8"));
        t.TopNaam[0] = name;
        const QString text = kk::writeTopTable(t);
        // Ten CR LF pairs and ten LF in total together mean that no LF stands alone: one left
        // inside a name would raise only the second count.
        QCOMPARE(text.count(QStringLiteral("\r\n")), 10);
        QCOMPARE(text.count(u'\n'), 10);
        TopTable back;
        QCOMPARE(kk::readTopTable(text, back), 10);
        QCOMPARE(back.TopNaam[0], stored);
        QCOMPARE(back.TopPunten[0], 30.0);
        QCOMPARE(back.TopNaam[1], QStringLiteral("B"));
    }

    void mergeScore_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("speler");
        QTest::addColumn<double>("punten");
        QTest::addColumn<double>("beurten");
        // The position is the entry the score landed in, counted from 1, or 0 when it did not
        // enter and the table stays as it was.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("after");

        const QString full = QStringLiteral("A:30:9,B:20:8,C:20:7,D:18:6,E:17:5,F:16:4,G:15:3,H:14:2,I:13:1,J:12:1");
        QTest::newRow("first win of 3 in an empty table")
            << QString() << "Piet" << 3.0 << 1.0 << 1 << QStringLiteral("Piet:3:1");
        // Empty entries hold 0, and a score has to beat entry 10 to enter, so 0 stays out even
        // here.
        QTest::newRow("0 never enters") << QString() << "Piet" << 0.0 << 1.0 << 0 << QString();
        QTest::newRow("equal to entry 10 stays out") << full << "Piet" << 12.0 << 4.0 << 0 << full;
        QTest::newRow("one more than entry 10 replaces it")
            << full << "Piet" << 13.0 << 4.0 << 10
            << QStringLiteral("A:30:9,B:20:8,C:20:7,D:18:6,E:17:5,F:16:4,G:15:3,H:14:2,I:13:1,Piet:13:4");
        // The new 20 comes after B and C, who had 20 first, and so takes entry 4. The entries from
        // D on move down one and J drops out.
        QTest::newRow("equal to higher entries goes below them")
            << full << "Piet" << 20.0 << 4.0 << 4
            << QStringLiteral("A:30:9,B:20:8,C:20:7,Piet:20:4,D:18:6,E:17:5,F:16:4,G:15:3,H:14:2,I:13:1");
        QTest::newRow("best of all on top, old entry 10 dropped")
            << full << "Piet" << 31.0 << 2.0 << 1
            << QStringLiteral("Piet:31:2,A:30:9,B:20:8,C:20:7,D:18:6,E:17:5,F:16:4,G:15:3,H:14:2,I:13:1");
        QTest::newRow("no merging by name")
            << QStringLiteral("Piet:5:1") << "Piet" << 8.0 << 2.0 << 1 << QStringLiteral("Piet:8:2,Piet:5:1");
        // As some input methods send it: "e" and a separate acute accent, stored as the one letter.
        QTest::newRow("an accent typed as a separate mark is joined to its letter")
            << QString() << QStringLiteral("Jose\u0301") << 3.0 << 1.0 << 1 << QStringLiteral("Jos\u00e9:3:1");
        // Being more than 5 lets 5.5 in at entry 10, but half a point does not lift it over the
        // nine equal totals above, so the expected position is 10 and not 1.
        QTest::newRow("a fraction over equal totals goes to entry 10")
            << QStringLiteral("A:5:1,B:5:1,C:5:1,D:5:1,E:5:1,F:5:1,G:5:1,H:5:1,I:5:1,J:5:1") << "Piet" << 5.5 << 1.0
            << 10 << QStringLiteral("A:5:1,B:5:1,C:5:1,D:5:1,E:5:1,F:5:1,G:5:1,H:5:1,I:5:1,Piet:5.5:1");
    }
    void mergeScore()
    {
        QFETCH(QString, before);
        QFETCH(QString, speler);
        QFETCH(double, punten);
        QFETCH(double, beurten);
        QFETCH(int, position);
        QFETCH(QString, after);
        TopTable t = tableOf(before);
        // Under the name as the game holds it.
        QCOMPARE(kk::mergeScore(t, kk::spelerNaamOf(speler), punten, beurten), position);
        // Comparing the whole table also checks the entries that had to move down and, at position
        // 0, that none did.
        QCOMPARE(dump(t), dump(tableOf(after)));
    }

    void emptyNameBecomesVriendje()
    {
        TopTable t;
        const QString speler;
        // The name goes through spelerNaamOf first, as in the merge test above, so an empty one
        // reaches the table as "vriendje".
        QCOMPARE(kk::mergeScore(t, kk::spelerNaamOf(speler), 3, 1), 1);
        QCOMPARE(t.TopNaam[0], QStringLiteral("vriendje"));
    }

    // A player whose total rises appears once per qualifying guess, and a later lower total of
    // the same player still enters when it beats entry 10.
    void onePlayerSeveralTimes()
    {
        TopTable t;
        QString speler = QStringLiteral("Piet");
        // The table grows as 3, then 5 3, then 8 5 3; the last total, 4, slots in between 5 and 3.
        for (double punten : {3, 5, 8, 4})
            kk::mergeScore(t, speler, punten, 1);
        QCOMPARE(dump(t), dump(tableOf(QStringLiteral("Piet:8:1,Piet:5:1,Piet:4:1,Piet:3:1"))));
    }

    void scoreLine_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("score");
        QTest::addColumn<double>("turns");
        QTest::addColumn<QString>("line");
        // Names of 25, 26 and 36 characters lie on both sides of the limit. A cut name keeps 24
        // characters plus the ellipsis, 25 in all, so the columns after it do not shift.
        const QString name25 = QStringLiteral("Abcdefghijklmnopqrstuvwxy");
        const QString name26 = name25 + u'z';
        const QString name36 = name26 + QStringLiteral("0123456789");
        const QString cut = QStringLiteral("Abcdefghijklmnopqrstuvwx\u2026"); // 24 characters and "…"
        QTest::newRow("empty entry 1") << 1 << QString() << 0.0 << 0.0
                                       << QStringLiteral("1. ") + QString(27, u' ') + "0    0";
        // "10." takes the same three characters as "1. ", having no space after the point, so the
        // name column starts in the same place.
        QTest::newRow("empty entry 10") << 10 << QString() << 0.0 << 0.0
                                        << QStringLiteral("10.") + QString(27, u' ') + "0    0";
        QTest::newRow("short name") << 2 << QStringLiteral("Ann") << 7.0 << 1.0
                                    << QStringLiteral("2. Ann") + QString(22, u' ') + "  7    1";
        QTest::newRow("25-character name") << 3 << name25 << 7.0 << 2.0 << QStringLiteral("3. ") + name25 + "  7    2";
        QTest::newRow("26-character name is cut")
            << 4 << name26 << 7.0 << 2.0 << QStringLiteral("4. ") + cut + "  7    2";
        QTest::newRow("36-character name is cut")
            << 6 << name36 << 120.0 << 15.0 << QStringLiteral("6. ") + cut + "  120    15";
        // An emoji is two UTF-16 units: one that the cut would halve goes whole.
        QTest::newRow("emoji across the cut")
            << 7 << QString(23, u'a') + QStringLiteral("\U0001F600bbbb") << 7.0 << 2.0
            << QStringLiteral("7. ") + QString(23, u'a') + QStringLiteral("\u2026   7    2");
        // The gap after the score is four spaces whatever its width, so a second digit moves the
        // turns one place to the right.
        QTest::newRow("two-digit score pushes the turns")
            << 5 << QStringLiteral("Bo") << 12.0 << 3.0 << QStringLiteral("5. Bo") + QString(23, u' ') + "  12    3";
        QTest::newRow("entry 10 with a name")
            << 10 << QStringLiteral("Bo") << 1.0 << 10.0 << QStringLiteral("10.Bo") + QString(23, u' ') + "  1    10";
    }
    void scoreLine()
    {
        QFETCH(int, k);
        QFETCH(QString, name);
        QFETCH(double, score);
        QFETCH(double, turns);
        QFETCH(QString, line);
        const QString got = kk::scoreLine(k, name, score, turns);
        // Runs to the end of the longer string, with a visible symbol for a missing character, so
        // that a line that is too short or too long is reported with its position too.
        for (qsizetype i = 0; i < std::max(got.size(), line.size()); ++i) {
            const QChar g = i < got.size() ? got[i] : QChar(u'\u2400');
            const QChar w = i < line.size() ? line[i] : QChar(u'\u2400');
            if (g != w)
                QFAIL(qPrintable(
                    QStringLiteral("position %1: got '%2', want '%3' in [%4]").arg(i).arg(g).arg(w).arg(got)));
        }
        // Names start at character position 4, whole up to 25 characters; the score always starts
        // at 31.
        if (name.size() <= 25)
            QCOMPARE(got.mid(3, name.size()), name);
        else
            QVERIFY(name.startsWith(got.mid(3, 23)));
        // Index 30 follows from three characters for the number, 25 for the name and two spaces.
        QCOMPARE(got.mid(30, tk::formatNumber(score).size()), tk::formatNumber(score));
    }

    // A control character in a name (a tab, an escape, from a hand-edited table) would move or hide
    // the viewer's columns after it: the viewer shows each one as a space in its place, so the score
    // and the turns stay in their columns. The file keeps the name as it is.
    void controlCharactersShowAsSpaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        QTest::newRow("a tab") << QStringLiteral("Ann\tBo")
                               << QStringLiteral("3. Ann Bo") + QString(19, u' ') + "  7    1";
        // Only the escape itself turns into a space; "[31m" stays as ordinary text. That makes 9
        // characters, and 16 spaces fill the 25.
        QTest::newRow("an escape") << QStringLiteral("\u001b[31mRood")
                                   << QStringLiteral("3.  [31mRood") + QString(16, u' ') + "  7    1";
        QTest::newRow("a NUL and a DEL") << QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B\u007fC")
                                         << QStringLiteral("3. A B C") + QString(20, u' ') + "  7    1";
        QTest::newRow("a tab in a name that is cut") << QStringLiteral("Abc\tdefghijklmnopqrstuvwxyz")
                                                     << QStringLiteral("3. Abc defghijklmnopqrstuvw\u2026  7    1");
    }
    void controlCharactersShowAsSpaces()
    {
        QFETCH(QString, name);
        QFETCH(QString, line);
        QCOMPARE(kk::scoreLine(3, name, 7, 1), line);
        TopTable t;
        t.TopNaam[2] = name;
        t.TopPunten[2] = 7;
        t.TopBeurten[2] = 1;
        // The overload that takes a table counts entries from 1, so entry 3 is index 2 in the
        // arrays.
        QCOMPARE(kk::scoreLine(t, 3), line);
        TopTable back;
        // Goes the whole way to file bytes and back. Unlike line ends and quotes, these control
        // characters must come back unchanged, since only the viewer's line replaces them.
        QCOMPARE(kk::readTopTable(tk::decodeCp1252(tk::encodeCp1252(kk::writeTopTable(t))), back), TopTable::Entries);
        QCOMPARE(back.TopNaam[2], name);
    }
};

// Makes a main with a QCoreApplication only, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstTopTable)
#include "tst_toptable.moc"
