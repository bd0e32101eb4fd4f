// Times one whole top-10 update (read, merge, write, read back, under the lock) on a score file,
// as the game screen runs it after every guess, beside its floor: replacing the same bytes with
// QSaveFile, syncing the folder (so that the rename itself is on the disk) and reading them back,
// the durable atomic replace alone. Runs alternate, update and floor.
// Arguments: [runs, default 200] [folder for the file, default a temporary folder] [key prefix].
// Prints "<key> <value>" lines in milliseconds.
#include "core/scorefile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = std::max(1, args.size() > 1 ? args[1].toInt() : 200);
    QTemporaryDir tmp(args.size() > 2 ? args[2] + QStringLiteral("/bench-XXXXXX") : QString());
    const QByteArray key = (args.size() > 3 ? args[3] : QStringLiteral("topten.update_ms")).toLatin1();
    if (!tmp.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const QString path = tmp.filePath(QStringLiteral("Data/scores1.dat"));
    const QString floorPath = tmp.filePath(QStringLiteral("Data/floor.dat"));

    // Start from a full table, so that every run reads and writes ten real records.
    kk::TopTable table;
    QString speler = QStringLiteral("Bench");
    for (int i = 1; i <= 10; ++i)
        kk::updateTopTenFile(path, table, speler, i, 1);
    QFile current(path);
    if (!current.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = current.readAll();
    current.close();

    int written = 0;
    for (int i = 0; i < runs; ++i) {
        // Alternate totals that enter the table and totals that do not.
        const double score = i % 2 ? 11 + i : 0;
        QElapsedTimer t;
        t.start();
        const auto result = kk::updateTopTenFile(path, table, speler, score, i % 30);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        written += result == kk::UpdateResult::Written;

        t.start();
        QSaveFile out(floorPath);
        bool ok = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
        const int folder = ::open(QFile::encodeName(tmp.filePath(QStringLiteral("Data"))).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = ok && folder >= 0 && ::fsync(folder) == 0;
        if (folder >= 0)
            ::close(folder);
        QFile in(floorPath);
        ok = ok && in.open(QIODevice::ReadOnly) && in.readAll().size() == bytes.size();
        const double floorMs = double(t.nsecsElapsed()) / 1e6;
        if (!ok)
            return 1;
        std::printf("%s %.6f\n%s.floor %.6f\n", key.constData(), ms, key.constData(), floorMs);
    }
    std::fprintf(stderr, "top-10 update on %s: %d runs, %d written\n", qPrintable(tmp.path()), runs, written);
    return written == runs ? 0 : 1;
}
