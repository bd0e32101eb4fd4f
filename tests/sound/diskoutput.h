#pragma once
// Playing through SDL's disk audio driver and reading back what it wrote: the mixed output, 16-bit
// stereo at 44100 Hz.
#include "sound/audio.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kktest {

inline constexpr qint64 BytesPerSecond = 44100 * 4;

inline qint64 bytesFor(qint64 ms)
{
    return ms * BytesPerSecond / 1000 / 4 * 4;
}

// Waits until the disk driver has written `ms` of output beyond byte `from` of its file, and gives
// that output (nothing when it does not come within 10 s).
inline QByteArray diskOutputAfter(const QString& file, qint64 from, qint64 ms)
{
    const qint64 to = from + bytesFor(ms);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() >= to, 10000); }();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(from))
        return QByteArray();
    return f.read(to - from);
}

// The loudest sample of 16-bit output.
inline int peak(const QByteArray& out)
{
    int p = 0;
    for (qsizetype i = 0; i + 1 < out.size(); i += 2)
        p = std::max(p, std::abs(int(qFromLittleEndian<qint16>(out.constData() + i))));
    return p;
}

// The level of 16-bit output: its RMS in decibels relative to full scale.
inline double levelDb(const QByteArray& out)
{
    double sum = 0;
    qsizetype n = 0;
    for (qsizetype i = 0; i + 1 < out.size(); i += 2, ++n) {
        const double s = qFromLittleEndian<qint16>(out.constData() + i) / 32768.0;
        sum += s * s;
    }
    return n == 0 || sum == 0 ? -200.0 : 10 * std::log10(sum / double(n));
}

// Seconds from the first to the last sample louder than the threshold.
inline double loudSpan(const QByteArray& out, int threshold)
{
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i + 1 < out.size(); i += 2) {
        if (std::abs(int(qFromLittleEndian<qint16>(out.constData() + i))) > threshold) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return first < 0 ? 0.0 : double(last - first) / BytesPerSecond;
}

// Stretches of loud output, apart from each other by at least `gapMs` of quiet.
inline int bursts(const QByteArray& out, int threshold, int gapMs)
{
    const qsizetype window = bytesFor(20);
    int count = 0;
    int quietWindows = gapMs / 20;
    for (qsizetype at = 0; at + window <= out.size(); at += window) {
        if (peak(out.mid(at, window)) > threshold) {
            if (quietWindows >= gapMs / 20)
                ++count;
            quietWindows = 0;
        } else {
            ++quietWindows;
        }
    }
    return count;
}

// Writes a tune into the folder; returns its path.
inline QString writeTune(const QTemporaryDir& dir, const QString& name, const QByteArray& midi)
{
    QFile f(dir.path() + u'/' + name);
    if (f.open(QIODevice::WriteOnly))
        f.write(midi);
    return f.fileName();
}

// Plays a tune and waits until the player reports it playing.
inline void startTune(const QString& path, int count)
{
    kk::MusicPlayer& player = kk::realMusicPlayer();
    player.setFileName(path);
    player.setPlayCount(count);
    player.play();
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 2, 10000);
}

} // namespace kktest
