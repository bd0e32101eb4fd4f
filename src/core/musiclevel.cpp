/*
 * Moves the music's level along a decibel ramp and converts it to a mixer volume.
 */
#include "core/musiclevel.h"

#include <algorithm>
#include <cmath>

namespace kk {

void MusicLevel::advance(bool ducked, double ms)
{
    if (ms <= 0)
        return;
    // DuckedDb is negative: 75 ms down from 0 gives -7.5 dB.
    if (ducked)
        m_db = std::max(DuckedDb, m_db + DuckedDb * ms / DownMs);
    else
        m_db = std::min(0.0, m_db - DuckedDb * ms / UpMs);
}

int MusicLevel::volume() const
{
    return int(std::lround(BaseVolume * std::pow(10.0, m_db / 20.0)));
}

} // namespace kk
