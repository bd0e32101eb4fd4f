#pragma once
// Small sound and tune files made on the spot for the sound tests.
#include <QByteArray>
#include <QtEndian>
#include <cmath>
#include <numbers>

namespace kktest {

inline void putU32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
inline void putU16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

// A PCM WAV image: a sine burst of the given length. 8-bit samples are unsigned, 16-bit signed.
// declaredFrames, when given, is what the data chunk's header claims instead of the real length.
inline QByteArray sineWav(int rate, int channels, int bits, double seconds, int declaredFrames = -1)
{
    const int frames = int(rate * seconds);
    const int block = channels * bits / 8;
    QByteArray samples;
    for (int i = 0; i < frames; ++i) {
        const double v = std::sin(2 * std::numbers::pi * 440.0 * i / rate) * 0.5;
        for (int c = 0; c < channels; ++c) {
            if (bits == 8)
                samples.append(char(quint8(128 + int(v * 127))));
            else
                putU16(samples, quint16(qint16(v * 32767)));
        }
    }
    const quint32 dataSize = quint32((declaredFrames < 0 ? frames : declaredFrames) * block);
    QByteArray wav("RIFF");
    putU32(wav, 36 + dataSize);
    wav.append("WAVEfmt ");
    putU32(wav, 16);
    putU16(wav, 1);
    putU16(wav, quint16(channels));
    putU32(wav, quint32(rate));
    putU32(wav, quint32(rate * block));
    putU16(wav, quint16(block));
    putU16(wav, quint16(bits));
    wav.append("data");
    putU32(wav, dataSize);
    wav.append(samples);
    return wav;
}

inline void putBE(QByteArray& b, quint32 v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
inline void putVarLen(QByteArray& b, quint32 v)
{
    QByteArray r;
    r.prepend(char(v & 0x7F));
    while (v >>= 7)
        r.prepend(char(0x80 | (v & 0x7F)));
    b.append(r);
}

// A one-track MIDI tune at 120 beats a minute, 480 ticks a beat (so 960 ticks a second): `notes`
// notes of noteTicks each, one after the other on a piano (or the General MIDI instrument
// `program`), then restTicks of silence before the end.
inline QByteArray midiTune(int notes, int noteTicks, int restTicks, int program = 0)
{
    QByteArray track;
    putVarLen(track, 0);
    track.append("\xFF\x51\x03\x07\xA1\x20", 6); // tempo 500000 us a beat
    putVarLen(track, 0);
    track.append('\xC0').append(char(program)); // piano unless told otherwise
    for (int i = 0; i < notes; ++i) {
        const char note = char(60 + 4 * (i % 4));
        putVarLen(track, 0);
        track.append('\x90').append(note).append('\x64');
        putVarLen(track, quint32(noteTicks));
        track.append('\x80').append(note).append('\x40');
    }
    putVarLen(track, quint32(restTicks));
    track.append("\xFF\x2F\x00", 3);

    QByteArray mid("MThd");
    putBE(mid, 6, 4);
    putBE(mid, 0, 2); // format 0
    putBE(mid, 1, 2);
    putBE(mid, 480, 2);
    mid.append("MTrk");
    putBE(mid, quint32(track.size()), 4);
    mid.append(track);
    return mid;
}

} // namespace kktest
