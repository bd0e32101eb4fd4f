// The voice without a usable speech service: it tells at once that it cannot speak, with the
// reason in Dutch, and nothing ever waits for the service, not even a hung one. Runs inside
// tests/voice/speech-session, which ends whatever speech-dispatcher a case has started.
#include "toolkit/threads.h"
#include "voice/speechvoice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A speech service that takes connections into its queue and never answers them.
class HungService {
public:
    explicit HungService(const QByteArray& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(path.size()) >= sizeof address.sun_path)
            return;
        std::copy(path.begin(), path.end(), address.sun_path);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_fd, 4) != 0) {
            close();
        }
    }
    ~HungService() { close(); }
    bool listening() const { return m_fd >= 0; }
    // Takes a client's connection, waiting for one at most `ms` milliseconds.
    bool takeConnection(int ms)
    {
        pollfd waiting{m_fd, POLLIN, 0};
        if (::poll(&waiting, 1, ms) != 1)
            return false;
        m_connection = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        return m_connection >= 0;
    }
    // Goes away, as a service that ends: the client's connection breaks.
    void close()
    {
        for (int* fd : {&m_connection, &m_fd}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }

private:
    int m_fd = -1;
    int m_connection = -1;
};

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}
} // namespace

// The speech client library reads its folders once per process, so each case runs in a speech
// session of its own (see CMakeLists.txt): KK_SPEECH_ENGINE names the engine (default "speechd"),
// KK_EXPECT_WHY the reason expected (noservice, fails, nodutch).
class TstSpeechNoService : public QObject {
    Q_OBJECT

    static QString expectedWhy()
    {
        const QString why = qEnvironmentVariable("KK_EXPECT_WHY");
        if (why == QLatin1String("noservice"))
            return kk::SpeechVoice::noServiceText();
        if (why == QLatin1String("fails"))
            return kk::SpeechVoice::serviceFailsText();
        if (why == QLatin1String("nodutch"))
            return kk::SpeechVoice::noDutchVoiceText();
        return QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("KK_SPEECH_DIR"), "run inside tests/voice/speech-session");
    }

    void toldPromptlyWithTheReason()
    {
        const QString why = expectedWhy();
        QVERIFY2(!why.isEmpty(), "KK_EXPECT_WHY not set");
        const QString engine = qEnvironmentVariable("KK_SPEECH_ENGINE", QStringLiteral("speechd"));
        QElapsedTimer clock;
        clock.start();
        {
            kk::SpeechVoice voice(engine, nullptr);
            QSignalSpy told(&voice, &kk::Voice::availability);
            voice.say(QStringLiteral("Je hebt nu 3 punten ingezet."));
            voice.stop();
            QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, 30000);
            QCOMPARE(told.at(0).at(0).toBool(), false);
            QCOMPARE(told.at(0).at(1).toString(), why);
            // Saying something now does nothing, and tells nothing more.
            voice.say(QStringLiteral("De nieuwe kaart is harten vrouw."));
            voice.setAnswerLimit(std::chrono::milliseconds(0));
            QTest::qWait(50);
            QCOMPARE(told.count(), 1);
        }
        // The answer came from the service (or its absence), not from the time it had to answer.
        QVERIFY2(clock.elapsed() < kk::SpeechVoice::answerLimit.count(),
                 qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    }

    // No thread for the engine: the voice cannot speak, says so once, and nothing waits.
    void withoutAThreadItCannotSpeak()
    {
        tk::setThreadStartsFail(true);
        auto voice = std::make_unique<kk::SpeechVoice>();
        tk::setThreadStartsFail(false);
        QSignalSpy told(voice.get(), &kk::Voice::availability);
        voice->say(QStringLiteral("Je hebt nu 3 punten ingezet."));
        QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, 5000);
        QCOMPARE(told.at(0).at(0).toBool(), false);
        QCOMPARE(told.at(0).at(1).toString(), kk::SpeechVoice::serviceFailsText());
        voice.reset();
    }

    // A service that accepts the connection and never answers: the voice counts it as failing once
    // the time to answer is up, and its end does not wait for the service beyond a short bound.
    // Once the service goes away, the thread left behind ends by itself.
    void hungServiceHoldsNothing()
    {
        const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/speech-dispatcher");
        QVERIFY(QDir().mkpath(folder));
        HungService hung(QFile::encodeName(folder + QStringLiteral("/speechd.sock")));
        QVERIFY(hung.listening());
        const int threadsBefore = threadCount();
        QElapsedTimer clock;
        clock.start();
        auto voice = std::make_unique<kk::SpeechVoice>();
        QSignalSpy told(voice.get(), &kk::Voice::availability);
        voice->say(QStringLiteral("Je hebt nu 3 punten ingezet."));
        QVERIFY2(clock.elapsed() < 5000, "making the voice or saying something waited for the service");
        // The client has connected and waits for an answer that never comes.
        QVERIFY(hung.takeConnection(30000));
        voice->setAnswerLimit(std::chrono::milliseconds(0));
        QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, 5000);
        QCOMPARE(told.at(0).at(0).toBool(), false);
        QCOMPARE(told.at(0).at(1).toString(), kk::SpeechVoice::serviceFailsText());
        clock.restart();
        voice.reset();
        QVERIFY2(clock.elapsed() < 5 * kk::SpeechVoice::closeWait.count(),
                 qPrintable(QStringLiteral("the end of the voice took %1 ms").arg(clock.elapsed())));
        // The thread held by the service is still there.
        const int threadsLeft = threadCount();
        QVERIFY(threadsLeft > threadsBefore);
        // The service goes away: the connection breaks and the thread ends.
        hung.close();
        QTRY_VERIFY_WITH_TIMEOUT(threadCount() < threadsLeft, 30000);
    }
};

QTEST_MAIN(TstSpeechNoService)
#include "tst_speechnoservice.moc"
