// Times one whole top-10 update (read, merge, write, read back, under the lock) on a score file
// in a temporary folder, as the game screen runs it after every guess.
// Arguments: [runs, default 200] [folder for the file, default a temporary folder].
#include "scores/scorefile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = std::max(1, args.size() > 1 ? args[1].toInt() : 200);
    QTemporaryDir tmp(args.size() > 2 ? args[2] + QStringLiteral("/bench-XXXXXX") : QString());
    if (!tmp.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const QString path = tmp.filePath(QStringLiteral("Data/scores1.dat"));

    // Start from a full table, so that every run reads and writes ten real records.
    kk::TopTable table;
    QString speler = QStringLiteral("Bench");
    for (int i = 1; i <= 10; ++i)
        kk::updateTopTenFile(path, table, speler, QString::number(i), QStringLiteral("1"));

    std::vector<double> us;
    us.reserve(runs);
    int written = 0;
    for (int i = 0; i < runs; ++i) {
        // Alternate totals that enter the table and totals that do not.
        const QString score = QString::number(i % 2 ? 11 + i : 0);
        QElapsedTimer t;
        t.start();
        const auto result = kk::updateTopTenFile(path, table, speler, score, QString::number(i % 30));
        us.push_back(t.nsecsElapsed() / 1000.0);
        written += result == kk::UpdateResult::Written;
    }
    std::sort(us.begin(), us.end());
    const double median = runs % 2 ? us[runs / 2] : (us[runs / 2 - 1] + us[runs / 2]) / 2;
    std::printf("top-10 update (read, merge, write, read) on %s\n", qPrintable(tmp.path()));
    std::printf("runs %d, written %d: median %.1f us, min %.1f us, max %.1f us\n", runs, written, median, us.front(),
                us.back());
    return written == runs ? 0 : 1;
}
