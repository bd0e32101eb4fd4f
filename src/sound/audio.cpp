#include "sound/audio.h"

namespace kk {

namespace {
SoundOut* g_sound = nullptr;
MusicPlayer* g_music = nullptr;
} // namespace

SoundOut& defaultSoundOut();
MusicPlayer& defaultMusicPlayer();

SoundOut& soundOut() { return g_sound ? *g_sound : defaultSoundOut(); }
void setSoundOut(SoundOut* out) { g_sound = out; }
MusicPlayer& musicPlayer() { return g_music ? *g_music : defaultMusicPlayer(); }
void setMusicPlayer(MusicPlayer* player) { g_music = player; }

} // namespace kk
