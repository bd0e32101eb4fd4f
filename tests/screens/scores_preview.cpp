// Shows the top-10 viewer with a sample table, for a look or a screenshot under Xvfb.
// Arguments: [variant 1|2] [seconds before it quits, default 5].
#include "app/flow.h"
#include "core/codepage.h"
#include "core/folders.h"
#include "core/scorefile.h"
#include "screens/scoresscreen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int variant = args.size() > 1 ? args[1].toInt() : 1;
    const int seconds = args.size() > 2 ? args[2].toInt() : 5;

    // Declared before the flow, so the folder outlives the viewer that reads from it; it is
    // deleted when main returns.
    QTemporaryDir dir;
    kk::ScoreFiles files(dir.path());
    kk::TopTable t;
    // Nine names leave the tenth place as a new table has it. They include a long name, a repeated
    // one and one with an accent.
    const char* names[] = {"Annemarie van der Berg-Jan",
                           "Piet",
                           "vriendje",
                           "Zo\u00eb",
                           "Kees de Kat",
                           "Mohammed",
                           "Sanne",
                           "Piet",
                           "Lotte"};
    const int scores[] = {124, 87, 56, 41, 30, 22, 9, 8, 3};
    const int turns[] = {31, 20, 14, 9, 7, 6, 2, 2, 1};
    for (int i = 0; i < 9; ++i) {
        t.TopNaam[i] = QString::fromUtf8(names[i]);
        t.TopPunten[i] = scores[i];
        t.TopBeurten[i] = turns[i];
    }
    // Opening a file for writing does not create its folder, so that is made first.
    QDir().mkpath(QFileInfo(files.scoreFile(variant)).absolutePath());
    QFile file(files.scoreFile(variant));
    if (file.open(QIODevice::WriteOnly))
        file.write(tk::encodeCp1252(kk::writeTopTable(t)));
    // Closing flushes the table to disk before the viewer is opened.
    file.close();

    // Uses the same folder as the score file above, so the viewer shows the sample.
    kk::Flow flow({.appFolder = dir.path()});
    flow.scores(variant)->Show();
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
