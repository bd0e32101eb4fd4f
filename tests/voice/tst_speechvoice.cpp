// The desktop's speech service as the game's voice, for real: speech-dispatcher with espeak-ng's
// Dutch voice on a PulseAudio null output. Runs inside tests/voice/speech-session, which logs
// every text the service is given and records what reaches the output.
#include "speechrecord.h"
#include "support/threadswitch.h"
#include "voice/speechvoice.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const QString kCard = QStringLiteral("De nieuwe kaart is harten vrouw.");
// Long enough that it cannot end by itself while a test looks.
const QString kLong = QStringLiteral("Dit is een lange zin die niet af mag komen. Een, twee, drie, vier, vijf, zes, "
                                     "zeven, acht, negen, tien, elf, twaalf, dertien, veertien, vijftien.");
const QString kShort = QStringLiteral("Je hebt nu 3 punten ingezet.");

// The speech service's log line for a text it has been given.
QByteArray given(const QString& text)
{
    return "Queueing message |" + text.toUtf8() + '|';
}

// The voice's cancel: of its own messages only, never of every client's (a screen reader's).
const QByteArray kCancel = "CANCEL SELF";

// Whether the log holds a cancel after the text was given.
bool cancelledAfter(const QByteArray& log, const QByteArray& text)
{
    const qsizetype at = log.indexOf(text);
    return at >= 0 && log.indexOf(kCancel, at) > at;
}

// Whether a process has ended (a zombie has).
bool gone(int pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

// Another client of the same service, as a screen reader is one: its own connection, spoken to
// with a bounded wait for each answer.
class OtherClient {
public:
    OtherClient()
    {
        const QByteArray path = QFile::encodeName(qEnvironmentVariable("XDG_RUNTIME_DIR") +
                                                  QStringLiteral("/speech-dispatcher/speechd.sock"));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(path.size()) >= sizeof address.sun_path)
            return;
        std::copy(path.begin(), path.end(), address.sun_path);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~OtherClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Sends a command (or data) and gives the code of its answer, 0 when none came.
    int command(const QByteArray& text)
    {
        const QByteArray out = text + "\r\n";
        if (m_fd < 0 || ::send(m_fd, out.constData(), size_t(out.size()), MSG_NOSIGNAL) != out.size())
            return 0;
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const qsizetype end = m_in.indexOf("\r\n");
            if (end >= 0) {
                const QByteArray line = m_in.left(end);
                m_in.remove(0, end + 2);
                if (line.size() >= 4 && line[3] == ' ')
                    return line.left(3).toInt();
                continue;
            }
            pollfd watch{m_fd, POLLIN, 0};
            if (clock.elapsed() > 10000 || ::poll(&watch, 1, 100) < 0)
                return 0;
            char buffer[4096];
            const ssize_t n = (watch.revents & POLLIN) ? ::recv(m_fd, buffer, sizeof buffer, 0) : 0;
            if (n > 0)
                m_in.append(buffer, n);
            else if (watch.revents)
                return 0;
        }
    }

private:
    int m_fd = -1;
    QByteArray m_in;
};

// Every message of the program's log and of Qt's, counted while a test watches.
int g_messages = 0;
QtMessageHandler g_previous = nullptr;
void countMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    ++g_messages;
    g_previous(type, context, text);
}
} // namespace

class TstSpeechVoice : public QObject {
    Q_OBJECT
    // One voice for the whole run, as the program has one.
    std::unique_ptr<kk::SpeechVoice> m_voice;

    // Waits until the output has been silent for a quarter of a second. Under the sanitizers on a
    // busy machine the service and the recorder were seen to need just over 30 s to get there.
    static void waitQuiet()
    {
        const qint64 quarter = kktest::kRecordingRate / 4 * kktest::kFrameBytes;
        QTRY_VERIFY_WITH_TIMEOUT(kktest::recordingSize() > quarter &&
                                     kktest::loudSamples(kktest::recording(kktest::recordingSize() - quarter)) == 0,
                                 90000);
    }

    // Says the long sentence once all is quiet, and waits until it can be heard.
    void startLongSentence(qint64& logFrom, qint64& recordingFrom)
    {
        m_voice->stop();
        waitQuiet();
        logFrom = kktest::speechLogSize();
        recordingFrom = kktest::recordingSize();
        m_voice->say(kLong);
        QTRY_VERIFY_WITH_TIMEOUT(kktest::speechLog(logFrom).contains(given(kLong)), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(kktest::loudSamples(kktest::recording(recordingFrom)) > 2000, 30000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("KK_SPEECH_LOG"), "run inside tests/voice/speech-session");
    }

    void becomesAvailableOnce()
    {
        m_voice = std::make_unique<kk::SpeechVoice>();
        QSignalSpy told(m_voice.get(), &kk::Voice::availability);
        // The first request starts the service: seconds on a busy machine.
        QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, 60000);
        QCOMPARE(told.at(0).at(0).toBool(), true);
        QCOMPARE(told.at(0).at(1).toString(), QString());
        // Nothing more is told.
        QTest::qWait(100);
        QCOMPARE(told.count(), 1);
    }

    void saysASentenceInDutch()
    {
        const qint64 logFrom = kktest::speechLogSize();
        const qint64 recordingFrom = kktest::recordingSize();
        m_voice->say(kCard);
        QTRY_VERIFY_WITH_TIMEOUT(kktest::speechLog(logFrom).contains(given(kCard)), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(kktest::loudSamples(kktest::recording(recordingFrom)) > 2000, 30000);
        // In Dutch: the service was told the language and espeak-ng's Dutch voice.
        const QByteArray log = kktest::speechLog();
        QVERIFY2(log.contains("SET SELF LANGUAGE nl"), "no Dutch language set");
        QVERIFY2(log.contains("SET SELF SYNTHESIS_VOICE Dutch"), "espeak-ng's Dutch voice not chosen");
    }

    void newSentenceCutsOffTheOld()
    {
        qint64 logFrom = 0, recordingFrom = 0;
        startLongSentence(logFrom, recordingFrom);
        m_voice->say(kShort);
        QTRY_VERIFY_WITH_TIMEOUT(kktest::speechLog(logFrom).contains(given(kShort)), 30000);
        // The old sentence was cancelled before the new one was given, and did not end by itself.
        const QByteArray log = kktest::speechLog(logFrom);
        const qsizetype oldAt = log.indexOf(given(kLong));
        const qsizetype cancelAt = log.indexOf(kCancel, oldAt);
        QVERIFY2(cancelAt > oldAt, "the old sentence was not cancelled");
        QVERIFY2(cancelAt < log.indexOf(given(kShort)), "cancelled only after the new sentence was given");
        QVERIFY2(!log.left(cancelAt).contains("INDEX MARK: __spd_end"), "the old sentence was said to its end");
        QVERIFY2(!kktest::speechLog().contains("CANCEL ALL"), "every client's speech was cancelled");
    }

    void stopSilencesTheVoice()
    {
        qint64 logFrom = 0, recordingFrom = 0;
        startLongSentence(logFrom, recordingFrom);
        const qint64 stoppedAt = kktest::recordingSize();
        m_voice->stop();
        QTRY_VERIFY_WITH_TIMEOUT(cancelledAfter(kktest::speechLog(logFrom), given(kLong)), 30000);
        // The output goes quiet long before the sentence could have ended by itself (it takes ten
        // seconds): a quarter of a second of silence within five.
        const qint64 quarter = kktest::kRecordingRate / 4 * kktest::kFrameBytes;
        QTRY_VERIFY_WITH_TIMEOUT(kktest::recordingSize() - stoppedAt > quarter &&
                                     kktest::loudSamples(kktest::recording(kktest::recordingSize() - quarter)) == 0,
                                 5000);
        QVERIFY2(!kktest::speechLog(logFrom).contains("INDEX MARK: __spd_end"), "the sentence was said to its end");
    }

    // A sentence asked for before the voice is ready (the voice just made, still connecting) is
    // given to the service once it is, unless a newer one or a stop (its box closed) replaced it.
    void keptWhileStartingIsSaid_data()
    {
        QTest::addColumn<QStringList>("asked"); // "stop" stops
        QTest::addColumn<QString>("given");     // empty: nothing
        QTest::newRow("the latest of two") << QStringList{"Eerst dit.", "Dan dit."} << "Dan dit.";
        QTest::newRow("one stopped") << QStringList{"Niet dit.", "stop"} << "";
        QTest::newRow("stopped, then a new one") << QStringList{"Ook niet dit.", "stop", "Wel dit."} << "Wel dit.";
    }
    void keptWhileStartingIsSaid()
    {
        QFETCH(QStringList, asked);
        QFETCH(QString, given);
        const qint64 logFrom = kktest::speechLogSize();
        kk::SpeechVoice voice;
        QSignalSpy told(&voice, &kk::Voice::availability);
        for (const QString& text : asked) {
            if (text == QLatin1String("stop"))
                voice.stop();
            else
                voice.say(text);
        }
        QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, 60000);
        QCOMPARE(told.at(0).at(0).toBool(), true);
        // A last sentence: whatever was to be given before it has been by the time it is.
        const QString last = QStringLiteral("En tot slot dit.");
        voice.say(last);
        QTRY_VERIFY_WITH_TIMEOUT(kktest::speechLog(logFrom).contains(::given(last)), 30000);
        const QByteArray log = kktest::speechLog(logFrom);
        for (const QString& text : asked) {
            if (text != QLatin1String("stop"))
                QCOMPARE(log.contains(::given(text)), text == given);
        }
    }

    // The voice needs no thread of its own: with every thread start refused, it still speaks.
    void speaksWithoutAnyThread()
    {
        kktest::setThreadStartsFail(true);
        const qint64 logFrom = kktest::speechLogSize();
        kk::SpeechVoice voice;
        QSignalSpy told(&voice, &kk::Voice::availability);
        QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, 60000);
        kktest::setThreadStartsFail(false);
        QCOMPARE(told.at(0).at(0).toBool(), true);
        voice.say(kShort);
        QTRY_VERIFY_WITH_TIMEOUT(kktest::speechLog(logFrom).contains(given(kShort)), 30000);
    }

    // The voice speaks from say() on, before the first sound, until the service has said the
    // sentence; a sentence that cuts off another is one stretch (the cancelled sentence's end is not
    // taken for the new one's), and stop() ends it at once.
    void speakingFromTheSentenceToItsEnd()
    {
        m_voice->stop();
        waitQuiet();
        QList<bool> changes;
        qint64 endedAt = -1;
        const QMetaObject::Connection watch =
            connect(m_voice.get(), &kk::Voice::speakingChanged, this, [&](bool speaking) {
                changes << speaking;
                if (!speaking)
                    endedAt = kktest::recordingSize();
            });
        qint64 logFrom = kktest::speechLogSize();
        qint64 recordingFrom = kktest::recordingSize();
        m_voice->say(kLong);
        QCOMPARE(changes, QList<bool>{true});
        QTRY_VERIFY_WITH_TIMEOUT(kktest::loudSamples(kktest::recording(recordingFrom)) > 2000, 30000);
        const qint64 cutAt = kktest::recordingSize();
        m_voice->say(kCard);
        QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 2, 30000);
        QCOMPARE(changes, (QList<bool>{true, false}));
        // The end came with the new sentence's: by then it had been heard, a second and a half of
        // speech, not the moment the old one was cancelled.
        const int heard = kktest::loudSamples(kktest::recording(cutAt, endedAt - cutAt));
        QVERIFY2(heard > 40000, qPrintable(QStringLiteral("%1 loud samples").arg(heard)));
        QVERIFY(kktest::speechLog(logFrom).contains(given(kCard)));

        changes.clear();
        startLongSentence(logFrom, recordingFrom);
        QCOMPARE(changes, QList<bool>{true});
        m_voice->stop();
        QCOMPARE(changes, (QList<bool>{true, false}));
        // Nothing said afterwards speaks again.
        waitQuiet();
        QCOMPARE(changes, (QList<bool>{true, false}));
        disconnect(watch);
    }

    // The service killed while it speaks: the voice goes silent, with at most one line in the log,
    // nothing waits, and the voice still ends at once.
    void serviceThatDiesChangesNothingElse()
    {
        qint64 logFrom = 0, recordingFrom = 0;
        startLongSentence(logFrom, recordingFrom);
        QFile pidFile(qEnvironmentVariable("XDG_RUNTIME_DIR") +
                      QStringLiteral("/speech-dispatcher/pid/speech-dispatcher.pid"));
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const int pid = pidFile.readAll().trimmed().toInt();
        QVERIFY(pid > 1);
        g_messages = 0;
        g_previous = qInstallMessageHandler(countMessage);
        QVERIFY(::kill(pid, SIGKILL) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(gone(pid), 10000);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 20; ++i) {
            m_voice->say(kCard);
            QTest::qWait(50);
            m_voice->stop();
        }
        QVERIFY2(clock.elapsed() < 10000, "the voice waited for the dead service");
        // Whatever the speech thread makes of the broken connection has happened by now.
        QTest::qWait(1000);
        clock.restart();
        m_voice.reset();
        const qint64 closing = clock.elapsed();
        qInstallMessageHandler(g_previous);
        QVERIFY2(closing < 2 * kk::SpeechVoice::endWait.count(), qPrintable(QStringLiteral("%1 ms").arg(closing)));
        QVERIFY2(g_messages <= 1, qPrintable(QStringLiteral("%1 log lines").arg(g_messages)));
    }

    // At the program's end the voice cancels its own speech, and only its own: a screen reader's
    // sentence waiting behind it at the same service is still said, and nobody cancels every
    // client's speech. The end waits for the service's word that our speech is cancelled.
    void endCancelsOnlyItsOwnSpeech()
    {
        // A voice of its own: the one before has seen its service killed.
        m_voice = std::make_unique<kk::SpeechVoice>();
        QSignalSpy told(m_voice.get(), &kk::Voice::availability);
        QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, 60000);
        QCOMPARE(told.at(0).at(0).toBool(), true);
        OtherClient reader;
        QCOMPARE(reader.command("SET SELF CLIENT_NAME test:schermlezer:main"), 208);
        QCOMPARE(reader.command("SET SELF LANGUAGE nl"), 201);
        QCOMPARE(reader.command("SET SELF PRIORITY message"), 202);
        qint64 logFrom = 0, recordingFrom = 0;
        startLongSentence(logFrom, recordingFrom);
        const QByteArray readers = "Dit zegt de schermlezer.";
        QCOMPARE(reader.command("SPEAK"), 230);
        QCOMPARE(reader.command(readers + "\r\n."), 225);
        QTRY_VERIFY_WITH_TIMEOUT(kktest::speechLog(logFrom).contains("Queueing message |" + readers), 30000);
        QElapsedTimer clock;
        clock.start();
        m_voice->end();
        QVERIFY2(clock.elapsed() < 5 * kk::SpeechVoice::endWait.count(), qPrintable(QString::number(clock.elapsed())));
        // The service has taken our cancel before end() returned.
        const QByteArray atEnd = kktest::speechLog(logFrom);
        QVERIFY2(cancelledAfter(atEnd, given(kLong)), "our speech was not cancelled");
        QVERIFY(atEnd.contains("REPLY:|213 OK CANCELED"));
        // The screen reader's sentence is said after ours was cut off.
        QTRY_VERIFY_WITH_TIMEOUT(kktest::speechLog(logFrom).indexOf("<speak>" + readers) > atEnd.indexOf(kCancel),
                                 30000);
        const QByteArray log = kktest::speechLog(logFrom);
        QVERIFY2(!log.left(log.indexOf(kCancel)).contains("INDEX MARK: __spd_end"), "ours was said to its end");
        QVERIFY2(!kktest::speechLog().contains("CANCEL ALL"), "every client's speech was cancelled");
        // Ended, it says nothing more.
        m_voice->say(kCard);
        QTest::qWait(500);
        QVERIFY(!kktest::speechLog(logFrom).contains(given(kCard)));
        m_voice.reset();
    }
};

QTEST_MAIN(TstSpeechVoice)
#include "tst_speechvoice.moc"
