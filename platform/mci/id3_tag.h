// The ID3v2.4 tag an MP3 file starts with: the title (TIT2) and the
// software (TSSE), both UTF-8, so that any title is read back whole.
#ifndef QUAVLET_PLATFORM_MCI_ID3_TAG_H
#define QUAVLET_PLATFORM_MCI_ID3_TAG_H

#include <string>

#include "platform/mci/sound.h"

namespace platform::mci {

// The tag's bytes, header and padding included; empty when `tags` has no
// field to carry.
std::string Id3v2Tag(const AudioTags& tags);

}  // namespace platform::mci

#endif
