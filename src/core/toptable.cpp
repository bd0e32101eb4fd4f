#include "core/toptable.h"

#include "core/numeric.h"

#include <cmath>

namespace kk {

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Walks the text field by field.
class FieldReader {
public:
    explicit FieldReader(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }

    // Skips what lies between records: blank space and empty lines.
    void skipToRecord()
    {
        while (!atEnd() && (isBlank(m_text[m_pos]) || isLineEnd(m_text[m_pos])))
            ++m_pos;
    }

    // The next field, or false when the text has ended before it.
    bool next(QString& field)
    {
        const qsizetype n = m_text.size();
        while (m_pos < n && isBlank(m_text[m_pos]))
            ++m_pos;
        if (m_pos >= n)
            return false;

        if (m_text[m_pos] == u'"') {
            const qsizetype start = m_pos + 1;
            const qsizetype close = m_text.indexOf(u'"', start);
            if (close < 0) { // an unclosed quote runs to the end of the text
                field = m_text.sliced(start).toString();
                m_pos = n;
                return true;
            }
            field = m_text.sliced(start, close - start).toString();
            m_pos = close + 1;
            // Anything between the closing quote and the end of the field is not part of it.
            while (m_pos < n && m_text[m_pos] != u',' && !isLineEnd(m_text[m_pos]))
                ++m_pos;
        } else {
            const qsizetype start = m_pos;
            while (m_pos < n && m_text[m_pos] != u',' && !isLineEnd(m_text[m_pos]))
                ++m_pos;
            field = m_text.sliced(start, m_pos - start).trimmed().toString();
        }
        endField();
        return true;
    }

private:
    void endField()
    {
        const qsizetype n = m_text.size();
        if (m_pos >= n)
            return;
        if (m_text[m_pos] == u',') {
            ++m_pos;
        } else if (m_text[m_pos] == u'\r') {
            ++m_pos;
            if (m_pos < n && m_text[m_pos] == u'\n')
                ++m_pos;
        } else if (m_text[m_pos] == u'\n') {
            ++m_pos;
        }
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

QString nameForFile(const QString& name)
{
    QString out = name;
    out.replace(u'"', u'\'');
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    return out;
}

} // namespace

int readTopTable(QStringView text, TopTable& table)
{
    FieldReader in(text);
    int count = 0;
    QString field;
    while (count < TopTable::Entries) {
        in.skipToRecord();
        if (in.atEnd())
            break;
        const int i = count++;
        if (!in.next(field))
            break;
        // Only names the writer can write back unchanged: one line, no double quote.
        table.TopNaam[i] = nameForFile(field);
        if (!in.next(field))
            break;
        table.TopPunten[i] = tk::Val(field);
        if (!in.next(field))
            break;
        table.TopBeurten[i] = tk::Val(field);
    }
    return count;
}

QString writeTopTable(const TopTable& table)
{
    QString out;
    for (int i = 0; i < TopTable::Entries; ++i) {
        out += u'"' + nameForFile(table.TopNaam[i]) + QStringLiteral("\",") + tk::formatNumber(table.TopPunten[i]) +
               u',' + tk::formatNumber(table.TopBeurten[i]) + QStringLiteral("\r\n");
    }
    return out;
}

int mergeScore(TopTable& table, const QString& naam, double punten, double beurten)
{
    constexpr int last = TopTable::at(TopTable::Entries);
    if (!(punten > table.TopPunten[last]))
        return 0;

    // Totals are whole numbers: the whole part decides, so equal scores stay above the newcomer.
    // A fraction that only beats entry 10 by its fractional part goes to entry 10.
    const double whole = std::trunc(punten);
    int pos = last;
    for (int i = 0; i < TopTable::Entries; ++i) {
        if (table.TopPunten[i] < whole) {
            pos = i;
            break;
        }
    }

    for (int i = last; i > pos; --i) {
        table.TopNaam[i] = table.TopNaam[i - 1];
        table.TopPunten[i] = table.TopPunten[i - 1];
        table.TopBeurten[i] = table.TopBeurten[i - 1];
    }
    table.TopNaam[pos] = naam;
    table.TopPunten[pos] = punten;
    table.TopBeurten[pos] = beurten;
    return pos + 1;
}

QString scoreLine(int k, const QString& stored, double score, double turns)
{
    constexpr qsizetype nameWidth = 25;
    // A tab or an escape (a hand-edited table) would move or hide the columns after it: each
    // control character takes one place, as a space.
    QString name = stored;
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    QString line = QString::number(k) + (k < 10 ? QStringLiteral(". ") : QStringLiteral("."));
    if (name.size() > nameWidth) {
        // The name keeps to its column, so that the score and the turns stay in theirs, in sight.
        // A character of two UTF-16 units across the cut goes whole, a space keeping the width.
        const qsizetype keep = name[nameWidth - 2].isHighSurrogate() ? nameWidth - 2 : nameWidth - 1;
        line += name.left(keep) + u'\u2026' + QString(nameWidth - 1 - keep, u' ');
    } else {
        line += name + QString(nameWidth - name.size(), u' ');
    }
    line += QStringLiteral("  ") + tk::formatNumber(score) + QStringLiteral("    ") + tk::formatNumber(turns);
    return line;
}

QString scoreLine(const TopTable& table, int k)
{
    const int i = TopTable::at(k);
    return scoreLine(k, table.TopNaam[i], table.TopPunten[i], table.TopBeurten[i]);
}

} // namespace kk
