// Reads the tags of a rendered audio file back through TagLib, each format
// from its own kind of tag, for tests that check what a file says about
// itself: WAV its LIST INFO chunk, FLAC, Ogg Vorbis and Opus their Vorbis
// comments, MP3 its ID3v2 tag (and whether it has an ID3v1 one).
#ifndef QUAVLET_PLATFORM_MCI_TESTS_TAG_READER_H
#define QUAVLET_PLATFORM_MCI_TESTS_TAG_READER_H

#include <taglib/flacfile.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <string>

namespace tagr {

struct Tags {
  bool read = false;     // the file opened and had its kind of tag
  std::string title;     // UTF-8
  std::string software;  // ISFT, SOFTWARE (or else ENCODER), TSSE
  // MP3 only: the ID3v2 version (4 for 2.4), whether TIT2 and TSSE are in
  // UTF-8, and whether an ID3v1 tag trails the file.
  int id3Version = 0;
  bool id3Utf8 = false;
  bool id3v1 = false;
};

inline std::string Utf8(const TagLib::String& s) { return s.to8Bit(true); }

inline Tags FromXiph(const TagLib::Ogg::XiphComment* c) {
  Tags t;
  if (!c) return t;
  t.read = true;
  const auto& fields = c->fieldListMap();
  auto first = [&](const char* key) {
    auto it = fields.find(key);
    return it == fields.end() || it->second.isEmpty() ? std::string() : Utf8(it->second.front());
  };
  t.title = first("TITLE");
  t.software = first("SOFTWARE");
  if (t.software.empty()) t.software = first("ENCODER");
  return t;
}

inline bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

inline Tags Read(const std::string& path) {
  Tags t;
  if (EndsWith(path, ".wav")) {
    TagLib::RIFF::WAV::File f(path.c_str(), false);
    if (!f.isValid() || !f.hasInfoTag()) return t;
    t.read = true;
    t.title = Utf8(f.InfoTag()->fieldText("INAM"));
    t.software = Utf8(f.InfoTag()->fieldText("ISFT"));
  } else if (EndsWith(path, ".flac")) {
    TagLib::FLAC::File f(path.c_str(), false);
    if (f.isValid() && f.hasXiphComment()) t = FromXiph(f.xiphComment());
  } else if (EndsWith(path, ".ogg")) {
    TagLib::Ogg::Vorbis::File f(path.c_str(), false);
    if (f.isValid()) t = FromXiph(f.tag());
  } else if (EndsWith(path, ".opus")) {
    TagLib::Ogg::Opus::File f(path.c_str(), false);
    if (f.isValid()) t = FromXiph(f.tag());
  } else if (EndsWith(path, ".mp3")) {
    TagLib::MPEG::File f(path.c_str(), false);
    if (!f.isValid() || !f.hasID3v2Tag()) return t;
    t.read = true;
    TagLib::ID3v2::Tag* tag = f.ID3v2Tag();
    t.id3Version = static_cast<int>(tag->header()->majorVersion());
    t.id3v1 = f.hasID3v1Tag();
    t.id3Utf8 = true;
    auto text = [&](const char* id) {
      const TagLib::ID3v2::FrameList& frames = tag->frameListMap()[id];
      if (frames.isEmpty()) return std::string();
      auto* frame = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(frames.front());
      if (!frame) return std::string();
      if (frame->textEncoding() != TagLib::String::UTF8) t.id3Utf8 = false;
      return Utf8(frame->toString());
    };
    t.title = text("TIT2");
    t.software = text("TSSE");
  }
  return t;
}

}  // namespace tagr

#endif
