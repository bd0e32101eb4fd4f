// Stand-ins for a wrong audio module: a library without the entry point, and one whose entry point
// refuses the program's version (as one left over from another build would).
#include "sound/audiomodule.h"

#ifdef KK_FAKE_REFUSES
extern "C" __attribute__((visibility("default"))) bool kk_audio_module(int, kk::AudioModule*)
{
    return false;
}
#else
extern "C" __attribute__((visibility("default"))) int kk_not_audio()
{
    return 0;
}
#endif
