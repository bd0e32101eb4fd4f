// The score file reader followed by the writer, on arbitrary file bytes. Whatever was read must
// survive the round trip: the table read back from what was written is the same table, written
// again it gives the same bytes, and every number stays finite.
#include "core/codepage.h"
#include "core/toptable.h"

#include <QByteArray>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_toptable: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    kk::TopTable first;
    const int count = kk::readTopTable(tk::decodeCp1252(bytes), first);
    check(count >= 0 && count <= kk::TopTable::Entries, "record count out of range");
    for (int i = 0; i < kk::TopTable::Entries; ++i)
        check(std::isfinite(first.TopPunten[i]) && std::isfinite(first.TopBeurten[i]), "number not finite");

    const QByteArray written = tk::encodeCp1252(kk::writeTopTable(first));
    check(written.count("\r\n") == kk::TopTable::Entries && written.endsWith("\r\n"), "not ten lines");

    kk::TopTable second;
    check(kk::readTopTable(tk::decodeCp1252(written), second) == kk::TopTable::Entries, "not ten records read back");
    check(second == first, "table changed by the round trip");
    check(tk::encodeCp1252(kk::writeTopTable(second)) == written, "second write differs");

    // The merge of a running total never breaks the table either.
    // The merge of a running total never breaks the table either: the game hands it the total as
    // a number (any the bytes make, also not finite or negative) and the name as typed.
    const QString speler = QString::fromLatin1(bytes.left(40));
    double punten = 0;
    if (size >= sizeof punten)
        std::memcpy(&punten, data + size - sizeof punten, sizeof punten);
    const int entry = kk::mergeScore(second, speler, punten, 3);
    check(entry >= 0 && entry <= kk::TopTable::Entries, "entry out of range");
    if (entry > 0)
        check(!second.TopNaam[entry - 1].isEmpty(), "entered under an empty name");
    const QByteArray merged = tk::encodeCp1252(kk::writeTopTable(second));
    kk::TopTable third;
    check(kk::readTopTable(tk::decodeCp1252(merged), third) == kk::TopTable::Entries, "merged table not read back");
    return 0;
}
