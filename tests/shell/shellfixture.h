#pragma once
// What the shell screen tests share: the joker picture in the test's application folder, stand-ins
// for the two game screens, and a music player that records what it is asked to do.
#include "sound/audio.h"
#include "support/testenv.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"

#include <QFile>
#include <QStringList>

namespace shelltest {

inline void putJoker(const kktest::TestEnv& env)
{
    QFile f(QStringLiteral(KK_TESTS_DIR "/fixtures/card.gif"));
    if (f.open(QIODevice::ReadOnly))
        env.writeFile(QStringLiteral("Beeld/joker.gif"), f.readAll());
}

// Stands in for frmKaartenklim / frmKaartenklim2: its load step asks the name, as the real set-up
// does, and notes what was on screen at that moment.
class ProbeGame : public tk::Screen {
    Q_OBJECT
public:
    explicit ProbeGame(const QString& name) : tk::Screen(name)
    {
        tmrTijd = addTimer(QStringLiteral("tmrTijd"), 6000, true);
    }
    tk::Timer* tmrTijd;
    int loads = 0;
    bool visibleAtLoad = true;
    bool kiezenVisibleAtLoad = false;
    int Score = 0;

protected:
    void Form_Load() override
    {
        ++loads;
        visibleAtLoad = isVisible();
        const tk::Screen* kiezen = tk::Screens::find(QStringLiteral("frmKiezen"));
        kiezenVisibleAtLoad = kiezen && kiezen->isVisible();
        tk::InputBox(QStringLiteral("Wat is je naam ?"), QStringLiteral("NAAM"));
    }
};

inline void registerProbeGames()
{
    for (const char* n : {"frmKaartenklim", "frmKaartenklim2"}) {
        const QString name = QString::fromLatin1(n);
        tk::Screens::registerKind(name, [name] { return new ProbeGame(name); });
    }
}

class RecordingPlayer : public kk::MusicPlayer {
public:
    QStringList calls;
    QString fileName;
    int state = Stopped;
    // Whether the variant choice existed when the music was first started.
    bool kiezenAtFirstPlay = true;
    bool played = false;

    void setFileName(const QString& path) override
    {
        calls << QStringLiteral("setFileName");
        fileName = path;
    }
    void setPlayCount(int count) override { calls << QStringLiteral("setPlayCount %1").arg(count); }
    int playState() override { return state; }
    void play() override
    {
        calls << QStringLiteral("play");
        if (!played)
            kiezenAtFirstPlay = tk::Screens::find(QStringLiteral("frmKiezen")) != nullptr;
        played = true;
        state = Playing;
    }
    void halt() override
    {
        calls << QStringLiteral("halt");
        state = Stopped;
    }
};

} // namespace shelltest
