// A sound continued a little past its end by linear prediction: what an
// encoder that must see past the last sample is given there, so that the
// end it encodes runs on smoothly instead of breaking off into silence.
#ifndef QUAVLET_PLATFORM_MCI_SOUND_CONTINUATION_H
#define QUAVLET_PLATFORM_MCI_SOUND_CONTINUATION_H

#include <cstddef>

namespace platform::mci {

// `history` holds the sound's last `historyFrames` frames of `channels`
// interleaved samples; `out` gets `frames` frames that go on from them,
// each channel predicted from its own past, fading to silence over the
// last `fadeFrames` of them (full scale ±1 at most). Silence when the
// history is too short to predict from.
void ContinueSound(const float* history, std::size_t historyFrames, int channels, float* out, std::size_t frames,
                   std::size_t fadeFrames);

}  // namespace platform::mci

#endif
