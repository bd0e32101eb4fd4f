// Runs top-10 updates on one file as fast as it can, until it is killed. Prints "ready" once the
// first update has written the file. Arguments: the file, the first running total.
#include "scores/scorefile.h"

#include <QCoreApplication>
#include <QStringList>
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
