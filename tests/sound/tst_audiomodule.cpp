// The audio module is opened at run time: SDL stays out of the process until then, a module that
// cannot be used means silence, and the real one is found and used through the default players.
#include "sound/audio.h"
#include "soundfiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
bool sdlInProcess()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libSDL2");
}
} // namespace

class TstAudioModule : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_tune;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("SDL_AUDIODRIVER", "dummy");
        QFile tune(m_dir.filePath(QStringLiteral("cooleys.mid")));
        QVERIFY(tune.open(QIODevice::WriteOnly));
        tune.write(kktest::midiTune(40, 240, 0));
        m_tune = tune.fileName();
        QVERIFY(!sdlInProcess());
    }

    // Each of these leaves the program silent, and the next attempt free to try another file.
    void unusableModuleIsSilent_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<bool>("preload");
        QTest::addColumn<QString>("warning");
        QFile text(m_dir.filePath(QStringLiteral("kaartenklim-audio.so")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("geen bibliotheek\n");
        text.close();
        const QString cannotOpen = QStringLiteral("^no sound: the sound module cannot be opened: .+");
        const QString notOurs = QStringLiteral("^no sound: .+ is not a sound module of this version of the program$");
        QTest::newRow("missing") << m_dir.filePath(QStringLiteral("bestaatniet.so")) << true
                                 << cannotOpen + QStringLiteral("bestaatniet\\.so.*");
        QTest::newRow("missing, opened on first use")
            << m_dir.filePath(QStringLiteral("bestaatniet.so")) << false << cannotOpen;
        QTest::newRow("not a library") << text.fileName() << true << cannotOpen;
        QTest::newRow("library without the entry") << QStringLiteral(KK_FAKE_MODULE_NOENTRY) << false << notOurs;
        QTest::newRow("module of another version") << QStringLiteral(KK_FAKE_MODULE_REFUSES) << true << notOurs;
    }

    void unusableModuleIsSilent()
    {
        QFETCH(QString, module);
        QFETCH(bool, preload);
        QFETCH(QString, warning);
        // Silent for the child; one line on stderr with the loader's own words.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        kk::setAudioModulePath(module);
        if (preload)
            kk::preloadAudio();

        QElapsedTimer clock;
        clock.start();
        kk::realSoundOut().playMemory(kktest::sineWav(44100, 2, 16, 2.0));
        QVERIFY2(clock.elapsed() < 500, qPrintable(QStringLiteral("took %1 ms").arg(clock.elapsed())));

        kk::MusicPlayer& player = kk::realMusicPlayer();
        player.setFileName(m_tune);
        player.setPlayCount(2);
        player.play();
        QCOMPARE(player.playState(), 0);
        player.halt();
        QCOMPARE(player.playState(), 0);
        QVERIFY(!kk::audioModuleLoaded());
        QVERIFY(!sdlInProcess());
    }

    // After the failed attempts, the real module; opened in the background as the program does.
    void realModuleIsOpenedAndUsed()
    {
        kk::setAudioModulePath(QStringLiteral(KK_AUDIO_MODULE));
        QVERIFY(!sdlInProcess());
        kk::preloadAudio();
        QVERIFY(kk::audioModuleLoaded());
        QVERIFY(sdlInProcess());

        kk::MusicPlayer& player = kk::realMusicPlayer();
        QCOMPARE(player.playState(), 0);
        player.setFileName(m_tune);
        player.play();
        QCOMPARE(player.playState(), 1); // busy until the UI thread has seen the tune start
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 2, 10000);
        player.halt();
        QCOMPARE(player.playState(), 0);
    }

    // The players handed out stay in use: another file named later changes nothing.
    void moduleStaysOnceOpened()
    {
        kk::setAudioModulePath(m_dir.filePath(QStringLiteral("bestaatniet.so")));
        QVERIFY(kk::audioModuleLoaded());
        kk::MusicPlayer& player = kk::realMusicPlayer();
        player.setFileName(m_tune);
        player.play();
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 2, 10000);
        player.halt();
    }
};

QTEST_MAIN(TstAudioModule)
#include "tst_audiomodule.moc"
