// Runs top-10 updates on one file as fast as it can. Arguments: the file, the first running total,
// and optionally a number of updates, the step between totals and a file to wait for first.
// - Without a number it runs until it is killed, and prints "ready" once the first update has
//   written the file.
// - With a number it runs that many updates (totals first + step, first + 2 step, ...), printing
//   "<result> <total>" for each (written, notwritten, busy), and ends with 0. With a file to wait
//   for, it prints "waiting" and starts only once that file exists, so that two of them can be
//   let go at the same moment.
#include "core/scorefile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString path = args[1];
    int total = args[2].toInt();
    kk::TopTable table;
    QString speler = QStringLiteral("Hamer, \"de\" Snelle");
    if (args.size() >= 4) {
        const int count = args[3].toInt();
        const int step = args.size() >= 5 ? args[4].toInt() : 1;
        if (args.size() >= 6) {
            std::fputs("waiting\n", stdout);
            std::fflush(stdout);
            while (!QFileInfo::exists(args[5]))
                QThread::usleep(100);
        }
        for (int i = 0; i < count; ++i) {
            total += step;
            const auto result = kk::updateTopTenFile(path, table, speler, total, 1, 5000);
            const char* word = result == kk::UpdateResult::Written      ? "written"
                               : result == kk::UpdateResult::NotWritten ? "notwritten"
                               : result == kk::UpdateResult::NoLock     ? "nolock"
                                                                        : "busy";
            std::printf("%s %d\n", word, total);
        }
        std::fflush(stdout);
        return 0;
    }
    bool announced = false;
    for (;;) {
        ++total;
        const auto result = kk::updateTopTenFile(path, table, speler, total, total % 7);
        if (result == kk::UpdateResult::Written && !announced) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
            announced = true;
        }
    }
}
