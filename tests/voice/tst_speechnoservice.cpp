// The voice without a usable speech service: it tells at once that it cannot speak, with the
// reason in Dutch, and nothing ever waits for the service, not even a hung one, which is waited for
// instead of being declared missing. Runs inside tests/voice/speech-session, which ends whatever
// speech-dispatcher a case has started.
#include "../screens/gamefixture.h"
#include "../screens/shellfixture.h"
#include "app/flow.h"
#include "screens/introscreen.h"
#include "screens/kiezenscreen.h"
#include "support/tick.h"
#include "voice/speechvoice.h"

#include <QCheckBox>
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
    explicit HungService(const QByteArray& path) : m_path(path)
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
    ~HungService()
    {
        close();
        ::unlink(m_path.constData());
    }
    bool listening() const { return m_fd >= 0; }
    // How many clients have connected so far: takes any that waits (the voice connects from the
    // event loop, so this is asked in a QTRY loop).
    int connections()
    {
        pollfd waiting{m_fd, POLLIN, 0};
        if (m_fd >= 0 && ::poll(&waiting, 1, 0) == 1) {
            if (m_connection >= 0)
                ::close(m_connection);
            m_connection = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (m_connection >= 0)
                ++m_connections;
        }
        return m_connections;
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
    QByteArray m_path;
    int m_fd = -1;
    int m_connection = -1;
    int m_connections = 0;
};

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}
} // namespace

// Each case runs in a speech session of its own (see CMakeLists.txt): KK_SPEECH_PROGRAM names the
// program that starts the service (default speech-dispatcher), KK_EXPECT_WHY the reason expected
// (noservice, fails, nodutch).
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
        const QString program = qEnvironmentVariable("KK_SPEECH_PROGRAM", QStringLiteral("speech-dispatcher"));
        kk::SpeechVoice voice(program, nullptr);
        QSignalSpy told(&voice, &kk::Voice::availability);
        voice.say(QStringLiteral("Je hebt nu 3 punten ingezet."));
        voice.stop();
        QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, 30000);
        QCOMPARE(told.at(0).at(0).toBool(), false);
        QCOMPARE(told.at(0).at(1).toString(), why);
        // Saying something now does nothing, and tells nothing more.
        voice.say(QStringLiteral("De nieuwe kaart is harten vrouw."));
        QTest::qWait(50);
        QCOMPARE(told.count(), 1);
    }

    // Whether the service is installed is seen without starting or asking it (what the choice asks
    // while the switch is off): its program missing says why; the installed one may speak.
    void installedOrNotIsSeenWithoutTheService()
    {
        QCOMPARE(kk::SpeechVoice::whyNotInstalled(QStringLiteral("kk-geen-spraak")), kk::SpeechVoice::noServiceText());
        QCOMPARE(kk::SpeechVoice::whyNotInstalled(), QString());
        // Nothing was started: no service answers at its address.
        QVERIFY(!QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") +
                               QStringLiteral("/speech-dispatcher/speechd.sock")));
    }

    // A service that accepts the connection and never answers is waited for, as one slow to start:
    // the voice is not declared missing, nothing waits for it, it starts no thread, and its end is
    // immediate. When the service goes away before it has answered, the voice says it fails.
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
        QTRY_COMPARE_WITH_TIMEOUT(hung.connections(), 1, 30000);
        QTest::qWait(200);
        QCOMPARE(told.count(), 0);
        QVERIFY(threadCount() <= threadsBefore);
        clock.restart();
        voice.reset();
        QVERIFY2(clock.elapsed() < 5 * kk::SpeechVoice::endWait.count(),
                 qPrintable(QStringLiteral("the end of the voice took %1 ms").arg(clock.elapsed())));
        QVERIFY(threadCount() <= threadsBefore);

        voice = std::make_unique<kk::SpeechVoice>();
        QSignalSpy toldAgain(voice.get(), &kk::Voice::availability);
        QTRY_COMPARE_WITH_TIMEOUT(hung.connections(), 2, 30000);
        hung.close();
        QTRY_COMPARE_WITH_TIMEOUT(toldAgain.count(), 1, 30000);
        QCOMPARE(toldAgain.at(0).at(0).toBool(), false);
        QCOMPARE(toldAgain.at(0).at(1).toString(), kk::SpeechVoice::serviceFailsText());
    }

    // The program's switch ticked and unticked forty times while the service hangs: one voice is
    // made and kept, no thread is left behind, and the user-interface thread never waits for the
    // service (the voice dropped at each untick once waited half a second for its thread, and left
    // it behind).
    void hungServiceSwitchedOften()
    {
        const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/speech-dispatcher");
        QVERIFY(QDir().mkpath(folder));
        HungService hung(QFile::encodeName(folder + QStringLiteral("/speechd.sock")));
        QVERIFY(hung.listening());
        kktest::TestEnv env;
        shelltest::RecordingPlayer player;
        kktest::ScriptedRandom rng;
        kktest::RecordingSound sound;
        int made = 0;
        {
            kk::Flow flow(env.platform({.random = &rng, .sound = &sound, .music = &player}));
            flow.readAloud().setVoiceMaker(
                [&made](QObject* parent) {
                    ++made;
                    return new kk::SpeechVoice(parent);
                },
                [] { return kk::SpeechVoice::whyNotInstalled(); });
            flow.start();
            kktest::tick(flow.intro()->ui().Timer1);
            QCoreApplication::processEvents();
            QCheckBox* box = flow.kiezen()->ui().chkVoorlezen;
            QVERIFY(box->isEnabled());
            // The first tick makes the voice (and the session bus's thread, for the screen reader).
            box->click();
            QTRY_COMPARE_WITH_TIMEOUT(hung.connections(), 1, 30000);
            box->click();
            QCoreApplication::processEvents();
            const int threadsBefore = threadCount();
            QElapsedTimer clock;
            clock.start();
            qint64 longest = 0;
            for (int i = 0; i < 40; ++i) {
                QElapsedTimer step;
                step.start();
                box->click();
                QCoreApplication::processEvents();
                longest = qMax(longest, step.elapsed());
            }
            const qint64 all = clock.elapsed();
            QVERIFY(threadCount() <= threadsBefore);
            QCOMPARE(made, 1);
            QVERIFY(box->isEnabled());
            QVERIFY(!box->isChecked());
            // Half a second at each untick before (ten seconds in all); a few milliseconds each now.
            QVERIFY2(all < 5000,
                     qPrintable(QStringLiteral("40 switches took %1 ms, the longest %2 ms").arg(all).arg(longest)));
            qInfo("40 switches took %lld ms, the longest %lld ms", all, longest);
        }
    }
};

QTEST_MAIN(TstSpeechNoService)
#include "tst_speechnoservice.moc"
