#pragma once
// What the program and its audio module (kaartenklim-audio.so, built from sdlaudio.cpp) agree on.
// The module holds everything that needs SDL2_mixer and its many libraries; the program opens it at
// run time (audio.cpp), so that starting the program does not wait for them.
#include "sound/audio.h"

namespace kk {

// Raised whenever these declarations or the interfaces in audio.h change, so that a module left
// over from another build is refused (and the program is silent) instead of misread.
inline constexpr int AudioModuleAbi = 4;

// The module's players; they live until the process ends.
struct AudioModule {
    SoundOut* sound = nullptr;
    MusicPlayer* music = nullptr;
    // How long the device stays open after the last sound has ended, in milliseconds.
    void (*setIdleCloseMs)(int ms) = nullptr;
    // Handed in by the program: its answer to whether every thread start is refused
    // (tk::threadStartsRefused), which the module's own thread starts ask.
    bool (*threadStartsRefused)() = nullptr;
};

} // namespace kk

// The module's one exported function: fills `out` and returns true when `abi` is its own version.
#define KK_AUDIO_ENTRY "kk_audio_module"
extern "C" {
using KkAudioEntry = bool (*)(int abi, kk::AudioModule* out);
}
