// The desktop's speech service as the game's voice, for real: speech-dispatcher with espeak-ng's
// Dutch voice on a PulseAudio null output. Runs inside tests/voice/speech-session, which logs
// every text the service is given and records what reaches the output.
#include "speechrecord.h"
#include "voice/speechvoice.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <memory>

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

// Whether the log holds a cancel after the text was given.
bool cancelledAfter(const QByteArray& log, const QByteArray& text)
{
    const qsizetype at = log.indexOf(text);
    return at >= 0 && log.indexOf("CANCEL ALL", at) > at;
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

    // Waits until the output has been silent for a quarter of a second.
    static void waitQuiet()
    {
        const qint64 quarter = kktest::kRecordingRate / 4 * kktest::kFrameBytes;
        QTRY_VERIFY_WITH_TIMEOUT(kktest::recordingSize() > quarter &&
                                     kktest::loudSamples(kktest::recording(kktest::recordingSize() - quarter)) == 0,
                                 30000);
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
        // Past the time the service had to answer, nothing more is told.
        m_voice->setAnswerLimit(std::chrono::milliseconds(0));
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
        const qsizetype cancelAt = log.indexOf("CANCEL ALL", oldAt);
        QVERIFY2(cancelAt > oldAt, "the old sentence was not cancelled");
        QVERIFY2(cancelAt < log.indexOf(given(kShort)), "cancelled only after the new sentence was given");
        QVERIFY2(!log.left(cancelAt).contains("INDEX MARK: __spd_end"), "the old sentence was said to its end");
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
        QVERIFY2(closing < 2 * kk::SpeechVoice::closeWait.count(), qPrintable(QStringLiteral("%1 ms").arg(closing)));
        QVERIFY2(g_messages <= 1, qPrintable(QStringLiteral("%1 log lines").arg(g_messages)));
    }
};

QTEST_MAIN(TstSpeechVoice)
#include "tst_speechvoice.moc"
