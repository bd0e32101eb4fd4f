#pragma once
// The score files of the two variants and the top-10 update that the game screen runs after
// every guess.
#include "core/toptable.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace kk {

// The score file of a variant: 1 (6 cards) "scores1.dat", 2 (10 cards) "scores2.dat". Every
// reader and writer of the score files asks here. In the portable form they lie in "Data" under
// the application folder. An installed program (InstalledMarker beside it names its folder), or
// one whose folder cannot be written, keeps them in the user's own data folder instead
// (QStandardPaths::AppDataLocation), where each is seeded on first use from the application
// folder's file: its first ten records, read as a table is read and written as the writer writes
// one, so that a huge or damaged shipped file leaves a small table (a name there loses its NUL
// characters and keeps at most MaxSeedNameChars). Which of the two is decided once per application
// folder and run: the flow holds one ScoreFiles for the run, and hands it to whoever reads or writes
// a table.
class ScoreFiles {
public:
    explicit ScoreFiles(QString appFolder);
    const QString& appFolder() const { return m_appFolder; }
    QString scoreFile(int variant);
    // For tests that run as root, where permission bits do not stop writes: with on, the
    // application folder counts as read-only from now on. Also forgets the decisions taken so far.
    void treatAppFolderAsReadOnly(bool on);
    // Whether the log is yet to tell of totals kept for this table; from now on it is not.
    bool firstKeptOf(const QString& table);

private:
    bool portableScores(const QString& dataFolder);

    QString m_appFolder;
    bool m_readOnly = false;
    QHash<QString, bool> m_decisions;
    QSet<QString> m_toldKept;
};
// The longest name the seed of a user's table keeps (the viewer shows 25 characters).
constexpr qsizetype MaxSeedNameChars = 1024;

// The file that the install step puts beside the program, holding the folder it installed the
// program into (one line).
constexpr char InstalledMarker[] = "installed";

// Reads the file into the table (only the first ten records count; entries not reached keep their
// values). A missing file reads as no records. Returns false when something is there but cannot be
// read as a file (no permission, a folder or a pipe in its place, a read error); the table is then
// left as it was.
bool LeesScores(const QString& path, TopTable& table);

enum class UpdateResult {
    Written,    // read, merged, written and read back
    NotWritten, // the file could not be read or written: the file stays as it was
    Busy,       // another copy of the program held the file too long: nothing was done
    NoLock,     // the lock cannot be made for another reason (the log says which): nothing was done
};

// The whole update after a guess, on the variant's file: LeesScores, the merge (mergeScore), the
// table written, LeesScores. The path is resolved to its real file once, and that one file is
// locked, read, merged into and replaced, so that two running copies of the program never lose
// each other's entries, whatever path each reaches it by. The merge always starts from the file as
// it is at that moment (a missing or empty file is an empty table): nothing read before comes back.
// `table` gets the table as it now stands (as written; when not written, the file's records as read
// with the merge, or left as it was when nothing was done). Never shows a message and never stops
// the game; a table that is not written says why in the log.
//
// A table made new gets what a table in its folder should have: made by root in a folder of another
// account, it is that account's; in a folder whose group may write, it is that group's and
// writable by it whatever the umask; elsewhere the umask decides. In a folder with the sticky bit,
// where only its owner may replace a table that others may write, it is written in place instead.
UpdateResult updateTopTen(ScoreFiles& files, int variant, TopTable& table, const QString& spelerNaam, double punten,
                          double beurten);
// The lock file that updates of the table at this real path take turns on: a hidden name of the
// program's own beside it (".kaartenklim-lock-scores1.dat").
QString tableLockFile(const QString& realTable);

// How long an update waits for another copy of the program to finish with the file.
constexpr int LockTimeoutMs = 300;

// The same on any file (the benchmark and the tests use folders of their own).
UpdateResult updateTopTenFile(const QString& path, TopTable& table, const QString& spelerNaam, double punten,
                              double beurten, int lockTimeoutMs = LockTimeoutMs);

// One running total on its way to the top 10, under the name it was played under.
struct ScoreEntry {
    QString spelerNaam;
    double punten = 0;
    double beurten = 0;
};

// The top-10 updates of one game over a run of the program. A total that could not be written
// (another copy held the lock all the while, the lock could not be made, the table could not be
// read or written) is kept, and merged in the order it came, before the new total, by the next
// update that gets through; retry() tries once more without a new total (when the game goes, and
// at the end). Nothing a child scored is lost while the program runs: only totals that could no
// longer enter a top 10 are let go. At most ten are kept, the best (of equal totals the earlier,
// which a merge puts higher), in their order, so a table that stays out of reach does not make the
// list grow. The first total kept for a table says so in the log, once per table and run, with
// the reason; later ones say nothing more.
class TopTenUpdates {
public:
    static constexpr int MaxKept = TopTable::Entries;
    // The variant's score file, as `files` names it at each update.
    TopTenUpdates(ScoreFiles& files, int variant);
    // Any file (the tests use folders of their own); `files` says whether the log told of it.
    TopTenUpdates(ScoreFiles& files, const QString& path, int lockTimeoutMs = LockTimeoutMs);

    // The kept totals and then this one, in one update of the table (see updateTopTen for
    // `table`). When it is not written, this total is kept as well.
    UpdateResult update(TopTable& table, const QString& spelerNaam, double punten, double beurten);
    // The kept totals once more; Written at once, without touching the file, when none is kept.
    UpdateResult retry(TopTable& table);
    // The totals kept, in the order they came.
    const QList<ScoreEntry>& kept() const { return m_kept; }

private:
    UpdateResult run(TopTable& table, QList<ScoreEntry> entries);

    ScoreFiles* m_files;
    int m_variant = 0;
    QString m_path;
    int m_lockTimeoutMs = LockTimeoutMs;
    QList<ScoreEntry> m_kept;
};

} // namespace kk
