#include "core/speakable.h"

#include "core/numeric.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace kk {

namespace {

constexpr auto Unicode = QRegularExpression::UseUnicodePropertiesOption;
constexpr auto AnyCase = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

bool isMark(QChar c)
{
    return QStringView(u".,;:!?\u2026").contains(c);
}

// What may follow a word's mark without hiding it: closing quotes and brackets.
bool isClosing(QChar c)
{
    return QStringView(u"\"')]}\u2019\u201d\u00bb").contains(c);
}

bool isOpening(QChar c)
{
    return QStringView(u"\"'([{\u2018\u201c\u00ab").contains(c);
}

// The one mark a run of marks stands for: a question or an exclamation wins, then a pause that
// trails off, a full stop, a colon, a semicolon, a comma.
QString strongestMark(QStringView marks)
{
    if (marks.contains(u'?'))
        return QStringLiteral("?");
    if (marks.contains(u'!'))
        return QStringLiteral("!");
    if (marks.contains(u'\u2026') || marks.count(u'.') >= 3)
        return QStringLiteral("...");
    if (marks.contains(u'.'))
        return QStringLiteral(".");
    if (marks.contains(u':'))
        return QStringLiteral(":");
    if (marks.contains(u';'))
        return QStringLiteral(";");
    return QStringLiteral(",");
}

qsizetype trailingMarks(QStringView word)
{
    qsizetype n = 0;
    while (n < word.size() && isMark(word[word.size() - 1 - n]))
        ++n;
    return n;
}

// The word with the marks joined to the ones it already ends with.
QString withMarks(const QString& word, QStringView marks)
{
    const qsizetype n = trailingMarks(word);
    return word.left(word.size() - n) + strongestMark(word.right(n) + marks.toString());
}

// The last character that is not a closing quote or bracket.
QChar lastSaid(QStringView word)
{
    qsizetype i = word.size() - 1;
    while (i > 0 && isClosing(word[i]))
        --i;
    return i >= 0 ? word[i] : QChar();
}

bool endsWithMark(QStringView word)
{
    return isMark(lastSaid(word));
}

bool endsSentence(QStringView word)
{
    const QChar c = lastSaid(word);
    if (c == u'.')
        return !word.contains(QStringLiteral("..."));
    return c == u'!' || c == u'?';
}

// Whether a line goes on with the sentence of the line before: it starts with a small letter.
bool goesOn(QStringView line)
{
    for (const QChar c : line) {
        if (c.isSpace() || isOpening(c))
            continue;
        return c.isLower();
    }
    return false;
}

// Capitals that are not spoken as a word.
const QSet<QString>& acronyms()
{
    static const QSet<QString> set{QStringLiteral("USB"), QStringLiteral("URL"), QStringLiteral("EU"),
                                   QStringLiteral("ICT")};
    return set;
}

// Names written in capitals that keep their capital letter.
const QSet<QString>& names()
{
    static const QSet<QString> set{QStringLiteral("TAVIRO"), QStringLiteral("KAARTENKLIM")};
    return set;
}

bool hasVowel(const QString& lowerLetters)
{
    static const QString vowels = QStringLiteral("aeiouy\u00e0\u00e1\u00e2\u00e4\u00e8\u00e9\u00ea\u00eb\u00ec\u00ed"
                                                 "\u00ee\u00ef\u00f2\u00f3\u00f4\u00f6\u00f9\u00fa\u00fb\u00fc");
    return std::any_of(lowerLetters.begin(), lowerLetters.end(), [](QChar c) { return vowels.contains(c); });
}

// A word in capitals as an ordinary word; with a capital letter where a sentence starts.
QString unshouted(const QString& word, bool sentenceStart)
{
    QString letters;
    for (const QChar c : word) {
        if (!c.isLetter())
            continue;
        if (!c.isUpper())
            return word;
        letters += c;
    }
    if (letters.size() < 2 || acronyms().contains(letters) || !hasVowel(letters.toLower()))
        return word;
    QString lower = word.toLower();
    if (sentenceStart || names().contains(letters)) {
        const auto first = std::find_if(lower.begin(), lower.end(), [](QChar c) { return c.isLetter(); });
        *first = first->toUpper();
    }
    return lower;
}

// The text with every match of the pattern replaced by what `with` makes of it.
template <typename With> QString replaceEach(const QString& text, const QRegularExpression& pattern, With with)
{
    QString out;
    qsizetype done = 0;
    bool changed = false;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(done, m.capturedStart() - done);
        out += with(m);
        done = m.capturedEnd();
        changed = true;
    }
    if (!changed)
        return text;
    out += QStringView(text).mid(done);
    return out;
}

// The characters of an address as they are read out.
QString spelledAddress(QStringView address)
{
    QString out;
    for (const QChar c : address) {
        if (c.isLetterOrNumber())
            out += c;
        else if (c == u'.')
            out += QStringLiteral(" punt ");
        else if (c == u'@')
            out += QStringLiteral(" apenstaartje ");
        else if (c == u'/')
            out += QStringLiteral(" slash ");
        else if (c == u'-')
            out += QStringLiteral(" streepje ");
        else if (c == u'_')
            out += QStringLiteral(" laag streepje ");
        else
            out += u' ';
    }
    return out.simplified();
}

QString addressesSpelled(const QString& line)
{
    static const QRegularExpression mail(QStringLiteral("(?<![\\w.+-])[\\w.+-]++@[\\w-]+(?:\\.[\\w-]+)+"), Unicode);
    // Up to its last character that is not a mark of the sentence around it.
    static const QRegularExpression web(
        QStringLiteral("(?<![\\w@.])(?:https?://|www\\.)\\S*[^\\s.,;:!?)\\]\"'\\x{2026}\\x{201d}\\x{2019}]"), AnyCase);
    static const QRegularExpression scheme(QStringLiteral("^https?://"), AnyCase);
    QString out =
        replaceEach(line, mail, [](const QRegularExpressionMatch& m) { return spelledAddress(m.capturedView()); });
    return replaceEach(out, web, [](const QRegularExpressionMatch& m) {
        QString address = m.captured();
        address.remove(scheme);
        while (address.endsWith(u'/'))
            address.chop(1);
        return spelledAddress(address);
    });
}

struct Abbreviation {
    const char16_t* written;
    const char16_t* said;
};

// Written in small letters; found in any case.
constexpr Abbreviation abbreviations[] = {
    {u"a.u.b.", u"alsjeblieft"},
    {u"b.v.", u"bijvoorbeeld"},
    {u"bv.", u"bijvoorbeeld"},
    {u"bijv.", u"bijvoorbeeld"},
    {u"d.w.z.", u"dat wil zeggen"},
    {u"e.d.", u"en dergelijke"},
    {u"enz.", u"enzovoort"},
    {u"etc.", u"enzovoort"},
    {u"evt.", u"eventueel"},
    {u"i.p.v.", u"in plaats van"},
    {u"i.v.m.", u"in verband met"},
    {u"m.a.w.", u"met andere woorden"},
    {u"m.b.v.", u"met behulp van"},
    {u"nr.", u"nummer"},
    {u"o.a.", u"onder andere"},
    {u"o.k.", u"ok\u00e9"},
    {u"ok", u"ok\u00e9"},
    {u"t/m", u"tot en met"},
    {u"t.o.v.", u"ten opzichte van"},
    {u"z.o.z.", u"zie ommezijde"},
    {u"z.s.m.", u"zo snel mogelijk"},
};

QString abbreviationsSaid(const QString& line)
{
    static const QHash<QString, QString> said = [] {
        QHash<QString, QString> h;
        for (const Abbreviation& a : abbreviations)
            h.insert(QString::fromUtf16(a.written), QString::fromUtf16(a.said));
        return h;
    }();
    static const QRegularExpression pattern = [] {
        QStringList written;
        for (const Abbreviation& a : abbreviations)
            written << QRegularExpression::escape(QString::fromUtf16(a.written));
        // The longest first, so that one is never taken for the start of another.
        std::sort(written.begin(), written.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return QRegularExpression(QStringLiteral("(?<![\\w./])(?:%1)(?![\\w/])").arg(written.join(u'|')), AnyCase);
    }();
    return replaceEach(line, pattern, [&line](const QRegularExpressionMatch& m) {
        const QString written = m.captured();
        QString words = said.value(written.toLower());
        // In capitals when written in capitals: the words are then taken as any word in capitals. A
        // short word in capitals is a word of its own ("BV" with the full stop that ends its line).
        if (std::none_of(written.begin(), written.end(), [](QChar c) { return c.isLower(); })) {
            if (written.count(u'.') < 2 && written.compare(u"OK") != 0)
                return written;
            words = words.toUpper();
        } else if (written.front().isUpper())
            words.front() = words.front().toUpper();
        // Its full stop also ended the sentence when a capital follows.
        if (m.capturedView().back() == u'.') {
            qsizetype next = m.capturedEnd();
            while (next < line.size() && line[next].isSpace())
                ++next;
            if (next > m.capturedEnd() && next < line.size() && line[next].isUpper())
                words += u'.';
        }
        return words;
    });
}

QString symbolsSaid(QString line)
{
    static const QRegularExpression dash(QStringLiteral("(?<!\\S)-+(?!\\S)|[\\x{2013}\\x{2014}]+"), Unicode);
    static const QRegularExpression equals(QStringLiteral("\\s*=+\\s*"));
    static const QRegularExpression loneAmpersand(QStringLiteral("(?<!\\S)&(?!\\S)"));
    static const QRegularExpression loneSlash(QStringLiteral("(?<!\\S)/(?!\\S)"));
    static const QRegularExpression percent(QStringLiteral("\\s*%"));
    static const QRegularExpression plus(QStringLiteral("\\s*\\+\\s*"));
    // Left out: what a child would not know the name of. An ampersand left now is a mnemonic.
    static const QRegularExpression mnemonic(QStringLiteral("&(?=\\S)"));
    static const QRegularExpression unsaid(QStringLiteral("[*_|#~^`\\\\<>{}\\[\\]@\\x{2022}\\x{00b7}/&]"), Unicode);
    line.replace(dash, QStringLiteral(" , "));
    line.replace(equals, QStringLiteral(" is "));
    line.replace(loneAmpersand, QStringLiteral("en"));
    line.replace(loneSlash, QStringLiteral("of"));
    line.replace(percent, QStringLiteral(" procent"));
    line.replace(plus, QStringLiteral(" plus "));
    line.remove(mnemonic);
    line.replace(unsaid, QStringLiteral(" "));
    return line;
}

QString numbersSaid(const QString& line)
{
    // One of something, never part of a larger number or a fraction (also one already said).
    static const QRegularExpression one(
        QStringLiteral("(?<![\\w.,])(?<!komma )1 (punten|beurten|kaarten|tikken|minuten|seconden)(?!\\w)"), AnyCase);
    static const QHash<QString, QString> singular{
        {QStringLiteral("punten"), QStringLiteral("punt")},    {QStringLiteral("beurten"), QStringLiteral("beurt")},
        {QStringLiteral("kaarten"), QStringLiteral("kaart")},  {QStringLiteral("tikken"), QStringLiteral("tik")},
        {QStringLiteral("minuten"), QStringLiteral("minuut")}, {QStringLiteral("seconden"), QStringLiteral("seconde")},
    };
    static const QRegularExpression fraction(QStringLiteral("(?<![\\d.,])(\\d+)[.,](\\d+)(?![\\d]|[.,]\\d)"));
    QString out = replaceEach(line, one, [](const QRegularExpressionMatch& m) {
        return QStringLiteral("1 ") + singular.value(m.captured(1).toLower());
    });
    // The speech service drops a decimal point and mangles a decimal comma: the word is safe.
    out.replace(fraction, QStringLiteral("\\1 komma \\2"));
    return out;
}

// Adds the words of one line, each with its marks joined to it. With `sentenceCase`, a sentence
// starts with a capital: espeak-ng reads a number with a full stop before a small letter as an
// ordinal ("10. nummer" is "tiende nummer").
void addWords(const QString& line, QStringList& words, bool& sentenceStart, bool sentenceCase)
{
    for (QString token : line.split(u' ', Qt::SkipEmptyParts)) {
        qsizetype lead = 0;
        while (lead < token.size() && isMark(token[lead]))
            ++lead;
        if (lead > 0) {
            // Marks before the first word of the text have nothing to end.
            if (!words.isEmpty()) {
                words.last() = withMarks(words.last(), QStringView(token).left(lead));
                sentenceStart = endsSentence(words.last());
            }
            token.remove(0, lead);
            if (token.isEmpty())
                continue;
        }
        const qsizetype trail = trailingMarks(token);
        if (trail > 0)
            token = withMarks(token.left(token.size() - trail), QStringView(token).right(trail));
        token = unshouted(token, sentenceStart);
        if (sentenceCase && sentenceStart && token.front().isLower())
            token.front() = token.front().toUpper();
        words << token;
        sentenceStart = endsSentence(words.last());
    }
}

QString spoken(const QString& text, bool sentenceCase)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    const QStringList lines = text.split(lineBreak);
    QStringList words;
    bool sentenceStart = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].simplified();
        if (line.isEmpty())
            continue;
        const qsizetype before = words.size();
        addWords(numbersSaid(symbolsSaid(abbreviationsSaid(addressesSpelled(line)))).simplified(), words, sentenceStart,
                 sentenceCase);
        if (words.size() == before)
            continue;
        const bool next = i + 1 < lines.size() && goesOn(lines[i + 1]);
        if (!endsWithMark(words.last()) && !next) {
            words.last() += u'.';
            sentenceStart = true;
        }
    }
    return words.join(u' ');
}

} // namespace

QString speakable(const QString& text)
{
    return spoken(text, true);
}

QString speakableScoreLine(int rank, const QString& name, double score, double turns)
{
    auto number = [](double value) { return numbersSaid(tk::formatNumber(value)); };
    // The name as the child typed it, only a name in capitals made a word.
    QString who = spoken(name, false);
    who.chop(trailingMarks(who));
    // With a capital, so that a sentence before it that ends in a number is not read as an ordinal.
    QStringList parts{QStringLiteral("Nummer ") + QString::number(rank)};
    if (!who.isEmpty())
        parts << who;
    const QString points = number(score);
    parts << points + (points == u"1" ? QStringLiteral(" punt") : QStringLiteral(" punten"));
    parts << QStringLiteral("beurt ") + number(turns);
    return parts.join(QStringLiteral(", "));
}

} // namespace kk
