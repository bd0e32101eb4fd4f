#include "sound/muziek.h"

#include "core/folders.h"
#include "sound/audio.h"

namespace kk {

MuziekHost::MuziekHost() : tk::Screen(QStringLiteral("frmMuziek"))
{
    setWindowTitle(QStringLiteral("MUZIEK"));
}

void MuziekHost::Form_Load()
{
    Muziek::StartMuziek();
    Muziek::WisselMuziek();
    Muziek::WisselMuziek();
}

void MuziekHost::Form_Unload()
{
    if (musicPlayer().playState() == MusicPlayer::Playing)
        musicPlayer().halt();
}

namespace Muziek {

QString tuneFile(int k)
{
    static const char* const files[] = {"wilucome.mid", "ballet.mid",      "highreel.mid", "furelise2.mid",
                                        "duits.mid",    "singingrain.mid", "pipeswed.mid", "cooleys.mid"};
    if (k < 1 || k > 8)
        return QString();
    return QString::fromLatin1(files[k - 1]);
}

void StartMuziek()
{
    MusicPlayer& player = musicPlayer();
    player.setFileName(tk::joinPath(tk::curDir(), {QStringLiteral("Geluid"), QStringLiteral("cooleys.mid")}));
    // As many plays as a chosen tune, so that the music goes on until it is switched off.
    player.setPlayCount(TunePlays);
    player.play();
}

void WisselMuziek()
{
    MusicPlayer& player = musicPlayer();
    if (player.playState() == MusicPlayer::Playing) {
        player.halt();
        return;
    }
    if (player.playState() == MusicPlayer::Stopped)
        player.play();
}

void KiesMuziek(int k)
{
    MusicPlayer& player = musicPlayer();
    player.halt();
    if (!tuneFile(k).isEmpty())
        player.setFileName(tk::joinPath(tk::curDir(), {QStringLiteral("Geluid"), tuneFile(k)}));
    player.setPlayCount(TunePlays);
    player.play();
}

void startAtStartup(MuziekHost& host)
{
    // The host's load step starts the music.
    host.Load();
}

} // namespace Muziek
} // namespace kk
