// The in-memory sound path on arbitrary bytes, without playing: the sound loader's trimming, the
// check of the WAV image, and the audio library loading the result as a chunk, as the game does
// before it plays a sound. The checked image is empty or a RIFF/WAVE whose declared sizes fit its
// bytes exactly, and checking it again changes nothing.
#include "core/geluid.h"
#include "core/wavimage.h"

#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <SDL_mixer.h>

namespace {
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_wavimage: %s\n", what);
        std::abort();
    }
}

bool g_audio = false;

quint32 u32At(const QByteArray& b, qsizetype pos)
{
    return qFromLittleEndian<quint32>(b.constData() + pos);
}

// Walks the chunks: each lies whole inside the image, a format chunk comes first with a block
// size, and the data chunk is last, ends exactly at the end and holds whole blocks.
void checkWellFormed(const QByteArray& out)
{
    check(out.size() >= 12 && std::memcmp(out.constData(), "RIFF", 4) == 0 &&
              std::memcmp(out.constData() + 8, "WAVE", 4) == 0,
          "not RIFF/WAVE");
    check(qint64(u32At(out, 4)) + 8 == out.size(), "RIFF size does not fit");
    qint64 pos = 12;
    quint16 blockAlign = 0;
    for (;;) {
        check(pos + 8 <= out.size(), "chunk header past the end");
        const qint64 length = u32At(out, pos + 4);
        const qint64 body = pos + 8;
        check(body + length <= out.size(), "chunk past the end");
        if (std::memcmp(out.constData() + pos, "data", 4) == 0) {
            check(body + length == out.size(), "data does not end the image");
            check(blockAlign != 0 && length > 0 && length % blockAlign == 0, "data not in whole blocks");
            return;
        }
        if (std::memcmp(out.constData() + pos, "fmt ", 4) == 0) {
            check(length >= 16, "short format chunk");
            blockAlign = qFromLittleEndian<quint16>(out.constData() + body + 12);
        }
        pos = body + length + (length & 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // No sound card needed: SDL's dummy driver, opened once in the same format as the game.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        g_audio = Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0;
    if (!g_audio)
        std::fprintf(stderr, "fuzz_wavimage: no audio (%s); checking the images only\n", SDL_GetError());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray trimmed = kk::trimSpaces(file);
    check(!trimmed.startsWith(' ') && !trimmed.endsWith(' ') && file.contains(trimmed), "trimming");

    const QByteArray image = kk::playableWav(trimmed);
    if (image.isEmpty())
        return 0;
    checkWellFormed(image);
    check(kk::playableWav(image) == image, "checking again changes the image");

    if (g_audio) {
        SDL_RWops* rw = SDL_RWFromConstMem(image.constData(), int(image.size()));
        check(rw != nullptr, "no memory stream");
        if (Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1))
            Mix_FreeChunk(chunk);
    }
    return 0;
}
