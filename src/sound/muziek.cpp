/*
 * Drives the background music through a player that the host only borrows: loading the host starts
 * it, unloading the host halts a playing tune. The procedures keep no state of their own and go by
 * what the player reports.
 */
#include "sound/muziek.h"

#include "core/folders.h"
#include "sound/audio.h"

namespace kk {

MuziekHost::MuziekHost(MusicPlayer& player) : tk::Screen(QStringLiteral("frmMuziek")), m_player(player)
{
    setWindowTitle(QStringLiteral("MUZIEK"));
}

void MuziekHost::Form_Load()
{
    Muziek::StartMuziek(m_player);
    // The two toggles cancel out: a playing tune is halted and started again, while a busy player
    // ignores both.
    Muziek::WisselMuziek(m_player);
    Muziek::WisselMuziek(m_player);
}

void MuziekHost::Form_Unload()
{
    if (m_player.playState() == MusicPlayer::Playing)
        m_player.halt();
}

namespace Muziek {

QString tuneFile(int k)
{
    static const char* const files[] = {"wilucome.mid", "ballet.mid",      "highreel.mid", "furelise2.mid",
                                        "duits.mid",    "singingrain.mid", "pipeswed.mid", "cooleys.mid"};
    if (k < 1 || k > 8)
        return QString();
    // Tunes count from 1, the array from 0: 8 gives files[7], "cooleys.mid".
    return QString::fromLatin1(files[k - 1]);
}

void StartMuziek(MusicPlayer& player)
{
    player.setFileName(tk::joinPath(tk::curDir(), {QStringLiteral("Geluid"), QStringLiteral("cooleys.mid")}));
    // As many plays as a chosen tune, so that the music goes on until it is switched off.
    player.setPlayCount(TunePlays);
    player.play();
}

void WisselMuziek(MusicPlayer& player)
{
    if (player.playState() == MusicPlayer::Playing) {
        player.halt();
        // Without this return the test below could find the player just stopped and start it
        // again.
        return;
    }
    if (player.playState() == MusicPlayer::Stopped)
        player.play();
}

void KiesMuziek(MusicPlayer& player, int k)
{
    // Unlike the toggle, a choice acts in every player state, busy included.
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
