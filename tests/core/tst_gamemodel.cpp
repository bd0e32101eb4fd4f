// The game as one model, without a screen: what it announces for each input and tick, in which
// order, and what it refuses (a guess without a stake, a second question).
#include "core/folders.h"
#include "core/gamemodel.h"
#include "core/scorefile.h"
#include "support/scriptedrandom.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <tuple>
#include <unistd.h>

using kk::GameModel;
using kk::GuessResult;
using kk::Keuze;

namespace {

QString name(const kk::Card& c)
{
    return kk::faceFileName(c).section(u'.', 0, 0);
}

// Every announcement as a line of text, in the order it came.
struct Recorder {
    QStringList said;
    explicit Recorder(GameModel& m)
    {
        QObject::connect(&m, &GameModel::seriesDealt, [this](const kk::Card& c, qint16 beurt) {
            said << QStringLiteral("dealt %1 series %2").arg(name(c)).arg(beurt);
        });
        QObject::connect(&m, &GameModel::stakeSet,
                         [this](qint16 inzet) { said << QStringLiteral("stake %1").arg(inzet); });
        QObject::connect(&m, &GameModel::cardTurned, [this](const GuessResult& r) {
            said << QStringLiteral("turned %1 in slot %2").arg(name(r.card)).arg(r.slot);
        });
        QObject::connect(&m, &GameModel::outcome, [this](const GuessResult& r) {
            said << QStringLiteral("%1 total %2").arg(kk::outcomeTitle(r.outcome)).arg(r.total);
        });
        QObject::connect(&m, &GameModel::seriesEnded,
                         [this](double score) { said << QStringLiteral("series ended at %1").arg(score); });
        QObject::connect(&m, &GameModel::tijdChanged, [this](qint16 t) { said << QStringLiteral("tijd %1").arg(t); });
        QObject::connect(&m, &GameModel::clockStopped, [this] { said << QStringLiteral("clock stopped"); });
        QObject::connect(&m, &GameModel::leaveAsked,
                         [this](bool timeUp) { said << QStringLiteral("leave asked, time up: %1").arg(timeUp); });
    }
    QStringList take() { return std::exchange(said, {}); }
};

// What a screen does whose boxes close at once: it says shown() until nothing is shown any more.
void showAll(GameModel& m)
{
    while (m.judging())
        m.shown();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Another copy of the program in the middle of its update of a table: holds the table's lock for
// as long as it lives.
class OtherCopy {
public:
    explicit OtherCopy(const QString& table)
        : m_fd(::open(QFile::encodeName(kk::tableLockFile(table)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~OtherCopy() { release(); }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;
    bool holds() const { return m_held; }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_held = false;
    }

private:
    int m_fd;
    bool m_held = false;
};
} // namespace

class TstGameModel : public QObject {
    Q_OBJECT
    QTemporaryDir* m_dir = nullptr;
    std::unique_ptr<kk::ScoreFiles> m_files;
    kktest::ScriptedRandom m_cards;

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        m_files = std::make_unique<kk::ScoreFiles>(m_dir->path());
        m_cards.fractions.clear();
    }
    void cleanup()
    {
        m_files.reset();
        delete m_dir;
    }

    // A whole series of the 6-card game: each input and what it leads to, in order. The top-10
    // table holds a guess before its outcome is announced (when the box opens).
    void aSeriesInOrder()
    {
        GameModel m(1, m_cards, *m_files);
        Recorder r(m);
        QByteArray fileAtOutcome;
        connect(&m, &GameModel::outcome, this, [&] { fileAtOutcome = fileBytes(m_files->scoreFile(1)); });
        m_cards.card('S', 4);
        m.start(QStringLiteral("Anna"));
        QCOMPARE(r.take(), (QStringList{"tijd 300", "dealt S4 series 1"}));

        m.stake(3);
        m_cards.card('H', 13);
        m.guess(Keuze::Hoger);
        QCOMPARE(r.take(), (QStringList{"stake 3", "turned H13 in slot 1", "PRIMA ! total 3"}));
        QCOMPARE(m.phase(), GameModel::Phase::ShowingOutcome);
        m.shown();
        QCOMPARE(r.take(), QStringList());
        QCOMPARE(m.phase(), GameModel::Phase::Playing);
        QVERIFY(fileAtOutcome.startsWith("\"Anna\",3,1\r\n"));

        // Down to the series' last card: at its end, the next series is dealt.
        const QList<std::pair<char, int>> next{{'K', 2}, {'R', 2}, {'S', 9}, {'H', 1}};
        for (const auto& [suit, value] : next) {
            m.stake(1);
            m_cards.card(suit, value);
            if (suit == 'H')
                m_cards.card('K', 7); // the first card of series 2
            m.guess(Keuze::Lager);
            if (suit != 'H')
                m.shown();
        }
        // The series' last card: its end is shown after its outcome, and the next deal after that.
        QCOMPARE(r.said.last(), QStringLiteral("PRIMA ! total 3"));
        m.shown();
        QCOMPARE(r.said.last(), QStringLiteral("series ended at 3"));
        QCOMPARE(m.phase(), GameModel::Phase::ShowingSeriesEnd);
        m.shown();
        QCOMPARE(m.phase(), GameModel::Phase::Playing);
        QCOMPARE(r.take(),
                 (QStringList{"stake 1", "turned K2 in slot 2", "PRIMA ! total 4", "stake 1", "turned R2 in slot 3",
                              "OEPS ! total 3", "stake 1", "turned S9 in slot 4", "OEPS ! total 2", "stake 1",
                              "turned H1 in slot 5", "PRIMA ! total 3", "series ended at 3", "dealt K7 series 2"}));
        // The last guess of a series is written with the number of the series that has begun.
        QVERIFY(fileAtOutcome.contains("\"Anna\",3,2\r\n"));
        QCOMPARE(m.turn().kaartPositie(), qint16(1));
    }

    // A guess needs its stake; a second stake while one waits, or a guess while another is being
    // judged, changes nothing.
    void refusedInputs()
    {
        GameModel m(2, m_cards, *m_files);
        Recorder r(m);
        m_cards.card('S', 7);
        m.start(QStringLiteral("Bas"));
        r.take();
        QVERIFY(!m.canGuess());
        m.guess(Keuze::Hoger);
        QCOMPARE(r.take(), QStringList());
        m.stake(2);
        QVERIFY(m.canGuess());
        m.stake(5);
        QCOMPARE(m.turn().inzet(), qint16(2));
        m.guess(Keuze::Geen);
        QVERIFY(m.canGuess());
        // While the outcome's box is open, a second click on a guess button arrives, and the close
        // icon and the settings panel's Sluiten (a new set-up) are pressed under the box.
        bool canGuessWhileJudged = true;
        bool judging = false;
        connect(
            &m, &GameModel::outcome, this,
            [&] {
                canGuessWhileJudged = m.canGuess();
                judging = m.judging();
                m.guess(Keuze::Lager);
                m.leave();
                m.start(QStringLiteral("Els"));
            },
            Qt::SingleShotConnection);
        m_cards.card('H', 9);
        m_cards.card('H', 1);
        m.guess(Keuze::Hoger);
        // Its box stays open after the call: the same inputs under it change nothing either.
        QVERIFY(m.judging());
        QVERIFY(!m.canGuess());
        m.guess(Keuze::Lager);
        m.leave();
        m.start(QStringLiteral("Els"));
        m.stake(3);
        m.shown();
        QCOMPARE(r.take(), (QStringList{"stake 2", "turned H9 in slot 1", "PRIMA ! total 2"}));
        QVERIFY(!canGuessWhileJudged);
        QVERIFY(judging);
        QCOMPARE(m.spelerNaam(), QStringLiteral("Bas"));
        QCOMPARE(m.phase(), GameModel::Phase::Playing);
        QCOMPARE(m.turn().kaartPositie(), qint16(2));
        QVERIFY(!m.stakePending());
        QVERIFY(!m.canGuess());
    }

    // The clock: one tick a change of Tijd; at 0 the clock stops and the question is asked once,
    // also when the time runs out while a guess is judged (asked when its boxes are done) or after
    // the player asked to leave.
    void timeAndLeaving_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("between guesses") << QStringLiteral("idle");
        QTest::newRow("while a guess is judged") << QStringLiteral("judging");
        QTest::newRow("while a series' end is shown") << QStringLiteral("series end");
        QTest::newRow("after the player asked to leave") << QStringLiteral("left");
    }
    void timeAndLeaving()
    {
        QFETCH(QString, when);
        GameModel m(1, m_cards, *m_files);
        m_cards.card('S', 4);
        m.start(QString());
        for (int i = 0; i < GameModel::StartTijd - 1; ++i)
            m.tick();
        QCOMPARE(m.tijd(), qint16(1));
        Recorder r(m);
        if (when == QStringLiteral("idle")) {
            m.tick();
            QCOMPARE(r.take(), (QStringList{"tijd 0", "clock stopped", "leave asked, time up: 1"}));
        } else if (when == QStringLiteral("judging")) {
            connect(&m, &GameModel::outcome, this, [&] { m.tick(); });
            m.stake(1);
            m_cards.card('H', 9);
            m.guess(Keuze::Hoger);
            QCOMPARE(m.phase(), GameModel::Phase::ShowingOutcome);
            showAll(m);
            QCOMPARE(r.take(), (QStringList{"stake 1", "turned H9 in slot 1", "PRIMA ! total 1", "tijd 0",
                                            "clock stopped", "leave asked, time up: 1"}));
        } else if (when == QStringLiteral("series end")) {
            // The time runs out under the box "EINDE !": the next series is dealt, then the question.
            connect(&m, &GameModel::seriesEnded, this, [&] { m.tick(); });
            for (int value = 5; value <= 9; ++value) {
                m.stake(1);
                m_cards.card('H', value);
                if (value == 9)
                    m_cards.card('K', 7); // the first card of series 2
                m.guess(Keuze::Hoger);
                showAll(m);
            }
            const QStringList said = r.take();
            QCOMPARE(said.mid(said.size() - 5), (QStringList{"series ended at 5", "tijd 0", "clock stopped",
                                                             "dealt K7 series 2", "leave asked, time up: 1"}));
        } else {
            m.leave();
            m.tick();
            QCOMPARE(r.take(), (QStringList{"leave asked, time up: 0", "tijd 0"}));
        }
        QCOMPARE(m.phase(), GameModel::Phase::Asking);
        // Asked once: later ticks only keep Tijd at 0, and leaving asks nothing more.
        m.tick();
        m.leave();
        m.stake(1);
        QVERIFY(!m.canGuess());
        QCOMPARE(r.take(), QStringList{"tijd 0"});
    }

    // The countdown is switched off and on by the model (the screen's timer follows each switch);
    // once the time ran out it stays off.
    void clockSwitches()
    {
        GameModel m(1, m_cards, *m_files);
        QList<bool> switched;
        connect(&m, &GameModel::clockSwitched, this, [&](bool running) { switched << running; });
        m_cards.card('S', 4);
        m.start(QString());
        QVERIFY(m.clockRunning());
        m.pauseClock();
        QVERIFY(!m.clockRunning());
        m.resumeClock();
        m.resumeClock();
        QVERIFY(m.clockRunning());
        QCOMPARE(switched, (QList<bool>{false, true, true}));
        switched.clear();
        for (int i = 0; i < GameModel::StartTijd; ++i)
            m.tick();
        QCOMPARE(switched, QList<bool>{false});
        m.resumeClock();
        QVERIFY(!m.clockRunning());
        QCOMPARE(switched, QList<bool>{false});
    }

    // Another copy of the program holds the table's lock while guesses are written (for one guess,
    // or for the whole game): each total that could not be written is kept and lands, in order and
    // before the new one, with the next update that gets the lock, or when the model goes. The
    // totals were 5, 10 and 5: the table holds all three, the best first. The log says so once.
    void keptTotalsLand_data()
    {
        QTest::addColumn<QList<bool>>("held"); // for each of the three guesses
        QTest::addColumn<bool>("modelEnds");   // the kept totals only land when the model ends
        QTest::newRow("held for one guess") << QList<bool>{false, true, false} << false;
        QTest::newRow("held for the whole game") << QList<bool>{true, true, true} << true;
        QTest::newRow("held for the last guess") << QList<bool>{false, false, true} << true;
    }
    void keptTotalsLand()
    {
        QFETCH(QList<bool>, held);
        QFETCH(bool, modelEnds);
        const QString table = m_files->scoreFile(1);
        QVERIFY(QDir().mkpath(QFileInfo(table).absolutePath()));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^top-10 table .*scores1\\.dat not updated: its lock was "
                                                            "not free in time .*; what could not be written is kept")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        auto m = std::make_unique<GameModel>(1, m_cards, *m_files);
        m_cards.card('S', 4);
        m->start(QStringLiteral("Pim"));
        // Right (5), right (10), wrong (5).
        const QList<std::tuple<Keuze, char, int>> guesses{
            {Keuze::Hoger, 'H', 13}, {Keuze::Lager, 'K', 2}, {Keuze::Lager, 'R', 9}};
        for (qsizetype i = 0; i < guesses.size(); ++i) {
            const auto [keuze, suit, value] = guesses[i];
            std::optional<OtherCopy> other;
            if (held[i]) {
                other.emplace(table);
                QVERIFY(other->holds());
            }
            m->stake(5);
            m_cards.card(suit, value);
            m->guess(keuze);
            showAll(*m);
        }
        QCOMPARE(m->turn().scoreOrZero(), 5.0);
        const QByteArray best = "\"Pim\",10,1\r\n\"Pim\",5,1\r\n\"Pim\",5,1\r\n";
        if (modelEnds) {
            QVERIFY(!fileBytes(table).startsWith(best));
            m.reset();
        }
        const QByteArray bytes = fileBytes(table);
        QVERIFY2(bytes.startsWith(best + "\"\",0,0\r\n"), bytes.constData());
    }

    // The name is chosen once, by the model: typed as it stands with its accents joined to their
    // letters, "vriendje" for none; the top-10 table gets that name.
    void spelerNaam_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("naam");
        QTest::newRow("as typed") << QStringLiteral(" Els ") << QStringLiteral(" Els ");
        QTest::newRow("nothing typed") << QString() << QStringLiteral("vriendje");
        QTest::newRow("accent as a separate mark") << QStringLiteral("Jose\u0301") << QStringLiteral("Jos\u00e9");
    }
    void spelerNaam()
    {
        QFETCH(QString, typed);
        QFETCH(QString, naam);
        GameModel m(1, m_cards, *m_files);
        QCOMPARE(m.spelerNaam(), QStringLiteral("vriendje"));
        m_cards.card('S', 4);
        m.start(typed);
        QCOMPARE(m.spelerNaam(), naam);
        m.stake(5);
        m_cards.card('S', 5);
        m.guess(Keuze::Hoger);
        QCOMPARE(m.top().TopNaam[0], naam);
    }
};

QTEST_GUILESS_MAIN(TstGameModel)
#include "tst_gamemodel.moc"
