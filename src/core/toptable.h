#pragma once
// The top-10 table of one variant, its text form and the merge of a running total into it.
// Pure: no files and no widgets here (see scorefile.h for the file and the whole update).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>

namespace kk {

// Ten entries, best first, in three parallel arrays. Entry k (1 to 10) sits at index k - 1;
// use entry() and the At helpers where the 1-based number reads better.
struct TopTable {
    static constexpr int Entries = 10;
    std::array<QString, Entries> TopNaam;
    std::array<double, Entries> TopPunten{};
    std::array<double, Entries> TopBeurten{};

    // Index of entry k (1 to 10).
    static constexpr int at(int k) { return k - 1; }
    bool operator==(const TopTable&) const = default;
};

// Reads records from the text of a score file into the table: fields in sequence, three per
// record; a comma or a line end ends a field; a field that begins with a double quote runs to the
// next double quote. The k-th record fills entry k; entries not reached keep what they held, and a
// record cut short keeps the fields it lacks. Only the first ten records count. A name is read as
// the writer writes it (a double quote in an unquoted name as ', a line end inside a quoted name
// as a space), so that the table read is the table written back. Returns the number of records
// read (0 to 10).
int readTopTable(QStringView text, TopTable& table);

// The text of the file: exactly ten records `"name",score,turns` each followed by CR LF. A double
// quote in a name is written as ' and a CR or LF as a space, so each record stays one line of
// three fields.
QString writeTopTable(const TopTable& table);

// Merges the player's running total into the table (in memory), under the player's name as the
// game holds it (spelerNaamOf in gamemodel.h: accents joined to their letters, "vriendje" for
// none). Only a score strictly greater than entry 10 enters, directly below every entry with an
// equal or higher score; the old entry 10 drops out. Returns the entry number the candidate got
// (1 to 10), or 0 when the table is unchanged.
int mergeScore(TopTable& table, const QString& spelerNaam, double punten, double beurten);

// One line of the viewer for entry k (1 to 10): the number, ". " (or "." for 10), the name padded
// to 25 characters, two spaces, the score, four spaces, the turns. A longer name is shown as its
// first 24 characters and "…" (the table keeps it whole). A control character of the name (a tab,
// an escape) is shown as a space; the table keeps it as it is.
QString scoreLine(int k, const QString& name, double score, double turns);
QString scoreLine(const TopTable& table, int k);

} // namespace kk
