#pragma once
// Checking a WAV file image before it goes to the audio library, which accepts other formats too
// and would trust the sizes written in the header.
#include <QByteArray>

namespace kk {

// A copy of a RIFF/WAVE image that holds exactly the sample bytes present: the chunks before the
// sample data are kept, the data chunk is cut to what the image really holds (in whole blocks of
// the format), and the RIFF and data sizes are rewritten to match. Empty when the image is not
// RIFF/WAVE, has no complete format chunk before its data chunk, or holds no complete block.
QByteArray playableWav(const QByteArray& image);

} // namespace kk
