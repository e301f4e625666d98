#include "platform/mci/id3_tag.h"

#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>

namespace platform::mci {

namespace {

// A text frame in UTF-8, which ID3v2.4 is the first version to allow.
void AddText(TagLib::ID3v2::Tag& tag, const char* id, const std::string& text) {
  if (text.empty()) return;
  auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
  frame->setText(TagLib::String(text, TagLib::String::UTF8));
  tag.addFrame(frame);  // the tag owns it
}

}  // namespace

std::string Id3v2Tag(const AudioTags& tags) {
  if (tags.title.empty() && tags.software.empty()) return {};
  TagLib::ID3v2::Tag tag;
  AddText(tag, "TIT2", tags.title);
  AddText(tag, "TSSE", tags.software);
  const TagLib::ByteVector bytes = tag.render(TagLib::ID3v2::v4);
  return std::string(bytes.data(), bytes.size());
}

}  // namespace platform::mci
