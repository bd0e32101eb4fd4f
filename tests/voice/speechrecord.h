#pragma once
// What the private speech environment (tests/voice/speech-session) leaves to read: the speech
// service's log, which holds every text it is given, and the recording of the null output's monitor.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

namespace kktest {

// The speech service's log from byte `from` on: empty before the service has started.
inline QByteArray speechLog(qint64 from = 0)
{
    QFile file(qEnvironmentVariable("KK_SPEECH_LOG"));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return {};
    return file.readAll();
}

inline qint64 speechLogSize()
{
    return QFile(qEnvironmentVariable("KK_SPEECH_LOG")).size();
}

// The recording: signed 16-bit little-endian samples, 2 channels, 44100 Hz.
constexpr int kRecordingRate = 44100;
constexpr int kFrameBytes = 4;

inline qint64 recordingSize()
{
    return QFile(qEnvironmentVariable("KK_SPEECH_RECORDING")).size() / kFrameBytes * kFrameBytes;
}

// Samples of the recording from byte `from` on (a multiple of kFrameBytes), at most `bytes` of them.
inline QByteArray recording(qint64 from, qint64 bytes = -1)
{
    QFile file(qEnvironmentVariable("KK_SPEECH_RECORDING"));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return {};
    return bytes < 0 ? file.readAll() : file.read(bytes);
}

// How many samples stand out from silence: espeak-ng's speech has thousands in a word, the null
// output's silence none at all.
inline int loudSamples(const QByteArray& samples, int threshold = 200)
{
    int count = 0;
    for (qsizetype i = 0; i + 1 < samples.size(); i += 2) {
        const qint16 s = qFromLittleEndian<qint16>(samples.constData() + i);
        if (s > threshold || s < -threshold)
            ++count;
    }
    return count;
}

// The byte offset in the recording of the first frame after `from` that stands out from silence,
// or -1.
inline qint64 firstLoudFrame(const QByteArray& samples, int threshold = 200)
{
    for (qsizetype i = 0; i + 1 < samples.size(); i += 2) {
        const qint16 s = qFromLittleEndian<qint16>(samples.constData() + i);
        if (s > threshold || s < -threshold)
            return i / kFrameBytes * kFrameBytes;
    }
    return -1;
}

} // namespace kktest
