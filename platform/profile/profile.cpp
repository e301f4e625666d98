#include "platform/profile/profile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/fs/fs.h"
#include "platform/text/ascii.h"
#include "platform/text/byte_scan.h"

namespace platform::profile {

namespace {

using platform::text::AsciiLower;
using platform::text::EqualsIgnoringAsciiCase;
using platform::text::HashIgnoringAsciiCase;
using platform::text::IsBlank;
using platform::text::TrimBlanks;
using platform::text::TrimBlanksRight;

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

using platform::text::scan::LoadTail;
using platform::text::scan::LoadWord;

// The bytes of `word` that are CR or LF, each marked by its high bit.
std::uint64_t LineEndBytes(std::uint64_t word) {
  return platform::text::scan::Marks(word, '\n') | platform::text::scan::Marks(word, '\r');
}

// How many CR and LF bytes, '[' and '=' a text holds (a word at a time):
// bounds for its lines, headings and keys.
struct ByteCounts {
  std::size_t lineEnds = 0;
  std::size_t brackets = 0;
  std::size_t equals = 0;
};
ByteCounts CountBytes(const char* p, std::size_t n) {
  ByteCounts counts;
  const auto add = [&counts](std::uint64_t word) {
    const auto marked = [](std::uint64_t marks) { return static_cast<std::size_t>(__builtin_popcountll(marks)); };
    counts.lineEnds += marked(LineEndBytes(word));
    counts.brackets += marked(platform::text::scan::Marks(word, '['));
    counts.equals += marked(platform::text::scan::Marks(word, '='));
  };
  const std::size_t whole = n - n % 8;
  add(LoadTail(p + whole, n - whole));
  std::size_t at = 0;
  // Four words a step, then the rest one at a time.
  for (; whole - at >= 32; at += 32) {
    add(LoadWord(p + at));
    add(LoadWord(p + at + 8));
    add(LoadWord(p + at + 16));
    add(LoadWord(p + at + 24));
  }
  for (; at < whole; at += 8) add(LoadWord(p + at));
  return counts;
}

// Calls line(begin, end) for each line of the text in order, until it
// returns false. Lines end at CR LF, LF or CR; a last line without an end
// counts, an end at the very end of the text opens no further line. The
// text is walked a word of eight bytes at a time, whose CR and LF bytes
// are found at once; the LF of a CR LF is told apart by arithmetic on the
// marks rather than by looking at bytes, so that a line costs a step, not
// a handful of tests.
template <typename Line>
void CutLines(const char* p, std::size_t n, Line line) {
  std::size_t start = 0;
  // The mark of the first byte of a word (its high bit) when the byte
  // before the word was a CR.
  std::uint64_t crBefore = 0;
  // False when `line` asked to stop.
  const auto cutWord = [&](std::uint64_t word, std::size_t base) {
    const std::uint64_t cr = platform::text::scan::Marks(word, '\r');
    const std::uint64_t lf = platform::text::scan::Marks(word, '\n');
    const std::uint64_t lfAfterCr = lf & ((cr << 8) | crBefore);
    // An LF that follows a CR ends no line; one that opens this word
    // follows the line that the word before ended, so the next line starts
    // past it.
    start += static_cast<std::size_t>((lfAfterCr & crBefore) >> 7);
    crBefore = cr >> 56;
    std::uint64_t ends = cr | (lf & ~lfAfterCr);
    for (; ends != 0; ends &= ends - 1) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctzll(ends));
      const std::size_t end = base + bit / 8;
      if (!line(start, end)) return false;
      // Past the end, and past the LF of a CR LF.
      start = end + 1 + static_cast<std::size_t>(((lfAfterCr >> bit) >> 8) & 1);
    }
    return true;
  };
  const std::size_t whole = n - n % 8;
  for (std::size_t base = 0; base < whole; base += 8)
    if (!cutWord(LoadWord(p + base), base)) return;
  if (whole < n && !cutWord(LoadTail(p + whole, n - whole), whole)) return;
  if (start < n) line(start, n);
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";
bool HasBom(std::string_view text) { return text.substr(0, kBom.size()) == kBom; }

std::string Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool IsInWindowsDirectory(const std::string& path) {
  return fs::FolderOf(path) == WindowsDirectory() || fs::FolderOf(path) == SystemDirectory();
}

std::string Cut(std::string text, std::size_t size) {
  if (size == 0) return {};
  if (text.size() > size - 1) text.resize(size - 1);
  return text;
}

bool IsCountryEntry(std::string_view section, std::string_view key) {
  return EqualsIgnoringAsciiCase(TrimBlanks(section), "intl") && EqualsIgnoringAsciiCase(TrimBlanks(key), "iCountry");
}

}  // namespace

std::string WindowsDirectory() {
  std::string dir = EnvOrEmpty("QUAVLET_WINDIR");
  if (dir.empty()) {
    std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
    if (config.empty() || !fs::IsAbsolute(config)) config = fs::PathIn(fs::HomeDirectory(), ".config");
    dir = fs::PathIn(fs::PathIn(config, "quavlet"), "windows");
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string SystemDirectory() { return fs::PathIn(WindowsDirectory(), "system"); }

std::string WinIniPath() { return fs::PathIn(WindowsDirectory(), "win.ini"); }

std::string ProfilePath(std::string_view file) {
  if (file.find_first_of("/\\") == std::string_view::npos)
    return fs::PathIn(WindowsDirectory(), file);
  return fs::ToNative(file);
}

std::optional<std::string> CountryFromLocale() {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = EnvOrEmpty(name);
    if (!locale.empty()) break;
  }
  std::string_view l = locale;
  std::string_view language = l.substr(0, l.find_first_of("_.@"));
  if (l.empty() || language == "C" || language == "POSIX") return std::nullopt;
  std::size_t underscore = l.find('_');
  if (underscore != std::string_view::npos) {
    std::string_view territory = l.substr(underscore + 1);
    territory = territory.substr(0, territory.find_first_of(".@"));
    if (EqualsIgnoringAsciiCase(territory, "JP")) return "81";
  }
  return "1";
}

IniDocument IniDocument::Parse(std::string_view bytes) {
  // Room for the lines of a few edits, which are added at the end.
  std::string text;
  text.reserve(bytes.size() + 64);
  text.assign(bytes);
  return Parse(std::move(text));
}

IniDocument IniDocument::Parse(std::string&& bytes) {
  IniDocument doc;
  doc.text_ = std::move(bytes);
  // A byte-order mark (as some editors write UTF-8) is kept but not read
  // as part of the first line.
  if (HasBom(doc.text_)) {
    doc.bom_ = true;
    doc.text_.erase(0, kBom.size());
  }
  const char* p = doc.text_.data();
  const std::size_t n = doc.text_.size();
  // Counted first, so that the lines are stored without growing; room for
  // a section added at the end (a blank line, its heading, a key).
  const ByteCounts counts = CountBytes(p, n);
  const std::size_t lines = counts.lineEnds + 1;
  doc.info_.reserve(lines + 3);
  // Each line is indexed as it is cut, so that the lines are walked once:
  // the tables have room for as many headings as the text has '[' and as
  // many keys as it has '=' (and never more than lines).
  doc.PrepareIndex(std::min(lines, counts.brackets), std::min(lines, counts.equals));
  std::int32_t group = -1;
  bool indexed = true;
  CutLines(p, n, [&](std::size_t begin, std::size_t end) {
    LineInfo& info = doc.info_.emplace_back();
    info.begin = begin;
    info.size = end - begin;
    Describe(info, p + begin);
    info.group = group;
    if (info.kind != LineInfo::kOther) indexed &= doc.IndexLine(doc.info_.size() - 1, group);
    return true;
  });
  // (The tables cannot fill up; should they, the index is made anew.)
  if (!indexed) doc.Rebuild();
  return doc;
}

std::vector<std::string> IniDocument::lines() const {
  std::vector<std::string> out;
  out.reserve(info_.size());
  for (std::size_t i = 0; i < info_.size(); ++i) out.emplace_back(LineOf(i));
  return out;
}

namespace {

// The size of an open-addressing table for `count` entries: a power of
// two, at least twice as many slots.
std::size_t SlotsFor(std::size_t count) {
  std::size_t size = 8;
  while (size < 2 * count) size *= 2;
  return size;
}

}  // namespace

IniDocument::LineInfo IniDocument::AddLine(std::string_view a, std::string_view b, std::string_view c) {
  LineInfo info;
  info.begin = text_.size();
  info.size = a.size() + b.size() + c.size();
  text_.append(a).append(b).append(c);
  Describe(info, text_.data() + info.begin);
  return info;
}

std::size_t IniDocument::GroupSlot(std::string_view name) const {
  const std::int32_t* slots = slots_.data();
  const std::size_t mask = groupSlotCount_ - 1;
  std::size_t slot = HashIgnoringAsciiCase(name, 0) & mask;
  for (std::int32_t group = slots[slot]; group >= 0; group = slots[slot]) {
    if (EqualsIgnoringAsciiCase(NameOf(groups_.data()[group].heading), name)) break;
    slot = (slot + 1) & mask;
  }
  return slot;
}

std::size_t IniDocument::KeySlot(std::int32_t group, std::string_view name) const {
  const std::int32_t* slots = slots_.data() + groupSlotCount_;
  const std::size_t mask = keySlotCount_ - 1;
  std::size_t slot = HashIgnoringAsciiCase(name, static_cast<std::uint64_t>(group) + 1) & mask;
  const LineInfo* infos = info_.data();
  for (std::int32_t line = slots[slot]; line >= 0; line = slots[slot]) {
    const LineInfo& other = infos[line];
    if (other.group == group && EqualsIgnoringAsciiCase(NameOf(other), name)) break;
    slot = (slot + 1) & mask;
  }
  return slot;
}

std::int32_t IniDocument::FindGroup(std::string_view name) const {
  if (slots_.empty()) return -1;
  return slots_.data()[GroupSlot(name)];
}

std::int32_t IniDocument::FindKey(std::int32_t group, std::string_view name) const {
  if (slots_.empty()) return -1;
  return slots_.data()[groupSlotCount_ + KeySlot(group, name)];
}

void IniDocument::Describe(LineInfo& info, const char* raw) {
  // (Plain pointer walks: every line of every profile read goes through
  // here, also in unoptimised builds.)
  info.kind = LineInfo::kOther;
  info.nameBegin = info.nameSize = info.valueBegin = info.valueSize = 0;
  const char* begin = raw;
  const char* end = raw + info.size;
  while (begin < end && IsBlank(*begin)) ++begin;
  if (begin == end || *begin == ';') return;
  // The first byte is not a blank, so trimming the end stops there.
  while (IsBlank(end[-1])) --end;
  const std::size_t size = static_cast<std::size_t>(end - begin);
  const auto offset = [raw](const char* at) { return static_cast<std::uint32_t>(at - raw); };
  if (*begin == '[') {
    if (const char* close = static_cast<const char*>(std::memchr(begin, ']', size))) {
      const char* name = begin + 1;
      const char* nameEnd = close;
      while (name < nameEnd && IsBlank(*name)) ++name;
      while (nameEnd > name && IsBlank(nameEnd[-1])) --nameEnd;
      info.kind = LineInfo::kSection;
      info.nameBegin = offset(name);
      info.nameSize = offset(nameEnd) - info.nameBegin;
      return;
    }
  }
  const char* eq = static_cast<const char*>(std::memchr(begin, '=', size));
  if (!eq) return;
  // The key is trimmed only at its end and the value only at its start:
  // the line is trimmed at both ends already.
  const char* keyEnd = eq;
  while (keyEnd > begin && IsBlank(keyEnd[-1])) --keyEnd;
  if (keyEnd == begin) return;
  const char* value = eq + 1;
  while (value < end && IsBlank(*value)) ++value;
  info.kind = LineInfo::kKey;
  info.nameBegin = offset(begin);
  info.nameSize = offset(keyEnd) - info.nameBegin;
  info.valueBegin = offset(value);
  info.valueSize = offset(end) - info.valueBegin;
}

void IniDocument::Rebuild() {
  std::size_t headings = 0;
  std::size_t keys = 0;
  for (const LineInfo& info : info_) {
    headings += info.kind == LineInfo::kSection;
    keys += info.kind == LineInfo::kKey;
  }
  Rebuild(headings, keys);
}

void IniDocument::PrepareIndex(std::size_t headings, std::size_t keys) {
  indexPending_ = false;
  groups_.clear();
  keyEntries_ = 0;
  // Room for one more section and key, so that an entry added at the end
  // is indexed without a rebuild.
  groups_.reserve(std::min<std::size_t>(headings + 1, 64));
  groupSlotCount_ = SlotsFor(headings + 1);
  keySlotCount_ = SlotsFor(keys + 1);
  slots_.assign(groupSlotCount_ + keySlotCount_, -1);
}

void IniDocument::Rebuild(std::size_t headings, std::size_t keys) {
  PrepareIndex(headings, keys);
  Index(0);
}

bool IniDocument::Index(std::size_t from) {
  if (slots_.empty()) return false;  // a document made empty, never indexed
  const std::size_t count = info_.size();
  LineInfo* infos = info_.data();
  std::int32_t group = from > 0 ? infos[from - 1].group : -1;
  for (std::size_t i = from; i < count; ++i) {
    LineInfo& info = infos[i];
    // Most lines of a file are neither headings nor keys.
    if (info.kind == LineInfo::kOther) {
      info.group = group;
      continue;
    }
    if (!IndexLine(i, group)) return false;
  }
  return true;
}

bool IniDocument::IndexLine(std::size_t i, std::int32_t& group) {
  LineInfo* infos = info_.data();
  LineInfo& info = infos[i];
  if (info.kind == LineInfo::kSection) {
    // The slot of the name's group, or the free one where it goes.
    std::int32_t* groupSlots = slots_.data();
    const std::size_t slot = GroupSlot(NameOf(info));
    group = groupSlots[slot];
    if (group < 0) {
      if (2 * (groups_.size() + 1) > groupSlotCount_) return false;
      group = static_cast<std::int32_t>(groups_.size());
      groups_.push_back(Group{static_cast<std::uint32_t>(i), -1, -1, 0});
      groupSlots[slot] = group;
    }
    info.group = group;
    return true;
  }
  info.group = group;
  if (group < 0) return true;  // keys before the first heading belong to no section
  info.nextKey = -1;
  info.firstOfName = false;
  std::int32_t* keySlots = slots_.data() + groupSlotCount_;
  const std::size_t slot = KeySlot(group, NameOf(info));
  const bool first = keySlots[slot] < 0;
  if (first && 2 * (keyEntries_ + 1) > keySlotCount_) return false;
  Group& g = groups_.data()[group];
  if (g.lastKey >= 0) infos[g.lastKey].nextKey = static_cast<std::int32_t>(i);
  else g.firstKey = static_cast<std::int32_t>(i);
  g.lastKey = static_cast<std::int32_t>(i);
  if (first) {
    info.firstOfName = true;
    ++g.names;
    keySlots[slot] = static_cast<std::int32_t>(i);
    ++keyEntries_;
  }
  return true;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  std::optional<std::string> value;
  if (indexPending_) {
    // Read the lines as Find reads a file, rather than index them for one
    // lookup.
    bool inSection = false;
    const char* text = text_.data();
    for (const LineInfo& info : info_)
      if (info.kind != LineInfo::kOther && LookAt(info, text + info.begin, section, key, inSection, value)) break;
    return value;
  }
  std::int32_t group = FindGroup(section);
  if (group < 0) return value;
  std::int32_t line = FindKey(group, key);
  if (line < 0) return value;
  const LineInfo& info = info_[static_cast<std::size_t>(line)];
  value = Unquote(std::string_view(text_.data() + (info.begin + info.valueBegin), info.valueSize));
  return value;
}

bool IniDocument::LookAt(const LineInfo& info, const char* line, std::string_view section, std::string_view key,
                         bool& inSection, std::optional<std::string>& value) {
  const std::string_view name(line + info.nameBegin, info.nameSize);
  if (info.kind == LineInfo::kSection) {
    inSection = EqualsIgnoringAsciiCase(name, section);
  } else if (info.kind == LineInfo::kKey && inSection && EqualsIgnoringAsciiCase(name, key)) {
    value = Unquote(std::string_view(line + info.valueBegin, info.valueSize));
    return true;
  }
  return false;
}

std::optional<std::string> IniDocument::Find(std::string_view bytes, std::string_view section,
                                             std::string_view key) {
  if (HasBom(bytes)) bytes.remove_prefix(kBom.size());
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  // The first key of that name in file order that lies in a section of
  // that name, as the index of a parsed document finds it.
  std::optional<std::string> value;
  bool inSection = false;
  const char* p = bytes.data();
  CutLines(p, bytes.size(), [&](std::size_t begin, std::size_t end) {
    if (!inSection) {
      // Outside the section only a heading can matter, and a heading
      // starts with '[' after its blanks.
      const char* at = p + begin;
      const char* const stop = p + end;
      while (at < stop && IsBlank(*at)) ++at;
      if (at == stop || *at != '[') return true;
    }
    LineInfo info;
    info.size = end - begin;
    Describe(info, p + begin);
    return info.kind == LineInfo::kOther || !LookAt(info, p + begin, section, key, inSection, value);
  });
  return value;
}

std::vector<std::string> IniDocument::SectionNames() const {
  FinishIndex();
  std::vector<std::string> names;
  names.reserve(groups_.size());
  for (const Group& g : groups_) names.emplace_back(NameOf(g.heading));
  return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  FinishIndex();
  std::vector<std::string> names;
  std::int32_t group = FindGroup(TrimBlanks(section));
  if (group < 0) return names;
  names.reserve(groups_[static_cast<std::size_t>(group)].names);
  for (std::int32_t line = groups_[static_cast<std::size_t>(group)].firstKey; line >= 0;
       line = info_[static_cast<std::size_t>(line)].nextKey) {
    if (info_[static_cast<std::size_t>(line)].firstOfName) names.emplace_back(NameOf(info_[static_cast<std::size_t>(line)]));
  }
  return names;
}

bool IniDocument::IsStorableSection(std::string_view section) {
  section = TrimBlanks(section);
  return !section.empty() && !HasLineBreak(section) && section.find(']') == std::string_view::npos;
}

bool IniDocument::IsStorableKey(std::string_view key) {
  key = TrimBlanks(key);
  return !key.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos &&
         key.front() != ';' && key.front() != '[';
}

bool IniDocument::IsStorableValue(std::string_view value) { return !HasLineBreak(value); }

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  if (!IsStorableSection(section) || !IsStorableKey(key) || !IsStorableValue(value)) return false;
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  FinishIndex();
  const std::int32_t group = FindGroup(section);
  // An existing key takes the value in place: the first of its name in the
  // first section of that name that has it.
  if (group >= 0) {
    std::int32_t found = FindKey(group, key);
    if (found >= 0) {
      std::size_t i = static_cast<std::size_t>(found);
      const LineInfo line = AddLine(NameOf(i), "=", value);
      LineInfo& info = info_[i];
      if (line.kind == LineInfo::kKey && line.nameBegin == 0 && line.nameSize == info.nameSize) {
        // The line keeps its name, so only its value moved.
        info.begin = line.begin;
        info.size = line.size;
        info.nameBegin = 0;
        info.valueBegin = line.valueBegin;
        info.valueSize = line.valueSize;
      } else {
        info = line;
        Rebuild();
      }
      return true;
    }
  }
  if (group >= 0) {
    // After the last non-blank line of the first heading of that name and
    // of the headings of that name that directly follow it.
    std::size_t firstSectionEnd = groups_[static_cast<std::size_t>(group)].heading + 1;
    for (std::size_t i = firstSectionEnd; i < info_.size(); ++i) {
      if (info_[i].kind == LineInfo::kSection) {
        if (info_[i].group != group) break;
      } else if (!TrimBlanks(LineOf(i)).empty()) {
        firstSectionEnd = i + 1;
      }
    }
    info_.insert(info_.begin() + static_cast<std::ptrdiff_t>(firstSectionEnd), AddLine(key, "=", value));
    Rebuild();
    return true;
  }
  const std::size_t from = info_.size();
  if (!info_.empty() && !TrimBlanks(LineOf(info_.size() - 1)).empty()) info_.push_back(AddLine({}));
  info_.push_back(AddLine("[", section, "]"));
  info_.push_back(AddLine(key, "=", value));
  if (!Index(from)) Rebuild();
  return true;
}

// Drops the lines of `section` (its heading included), or only its keys
// named `key`; every other line stays as it was.
void IniDocument::DropLines(std::string_view section, bool keysOnly, std::string_view key) {
  // The lines of a section are those after a heading of that name up to
  // the next heading; they are found by name, so that a drop needs no
  // index. The kept lines close up in place; nothing moves before the
  // first drop. An index that is there says at once whether anything is
  // to drop, and where the first heading of the section lies: no line
  // before it can be dropped.
  std::size_t from = 0;
  if (!indexPending_) {
    const std::int32_t group = FindGroup(section);
    if (group < 0 || (keysOnly && FindKey(group, key) < 0)) return;
    from = groups_[static_cast<std::size_t>(group)].heading;
  }
  std::size_t kept = from;
  const std::size_t count = info_.size();
  bool inSection = false;
  for (std::size_t i = from; i < count; ++i) {
    const LineInfo& info = info_[i];
    if (info.kind == LineInfo::kSection) inSection = EqualsIgnoringAsciiCase(NameOf(info), section);
    bool drop = inSection &&
                (!keysOnly || (info.kind == LineInfo::kKey && EqualsIgnoringAsciiCase(NameOf(info), key)));
    if (drop) continue;
    if (kept != i) info_[kept] = info;
    ++kept;
  }
  if (kept == count) return;
  info_.resize(kept);
  // The kept lines are what they were; the index is made again when a
  // lookup needs it (a single Get reads the lines instead).
  indexPending_ = true;
}

void IniDocument::FinishIndex() const {
  // Only a document an edit changed has a pending index, so it is not a
  // const object.
  if (indexPending_) const_cast<IniDocument*>(this)->Rebuild();
}

void IniDocument::RemoveKey(std::string_view section, std::string_view key) {
  DropLines(TrimBlanks(section), true, TrimBlanks(key));
}

void IniDocument::RemoveSection(std::string_view section) { DropLines(TrimBlanks(section), false, {}); }

std::string IniDocument::Serialize() const {
  std::size_t total = 0;
  for (const LineInfo& l : info_) total += l.size + 2;
  std::string out = bom_ ? "\xEF\xBB\xBF" : "";
  std::size_t at = out.size();
  out.resize(at + total);
  char* p = out.data();
  const char* text = text_.data();
  for (const LineInfo& l : info_) {
    std::memcpy(p + at, text + l.begin, l.size);
    at += l.size;
    p[at++] = '\r';
    p[at++] = '\n';
  }
  return out;
}

IniDocument ReadProfileFile(std::string_view path) {
  std::string bytes;
  if (!fs::ReadFile(path, bytes)) return {};
  return IniDocument::Parse(std::move(bytes));
}

namespace {

// The value of an entry of WIN.INI (with the locale's answer for the
// country) or of a private profile file.
std::optional<std::string> LookUp(std::string_view section, std::string_view key,
                                  std::optional<std::string_view> privateFile) {
  std::string path = privateFile ? ProfilePath(*privateFile) : WinIniPath();
  std::optional<std::string> value;
  std::string bytes;
  if (fs::ReadFile(path, bytes)) value = IniDocument::Find(bytes, section, key);
  if (!value && !privateFile && IsCountryEntry(section, key)) value = CountryFromLocale();
  return value;
}

std::string StringOr(std::optional<std::string>&& value, std::string_view def, std::size_t size) {
  return Cut(value ? std::move(*value) : std::string(TrimBlanksRight(def)), size);
}

int NumberOr(const std::optional<std::string>& value, int def) {
  if (!value || value->empty()) return def;
  return ProfileNumber(*value);
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, std::size_t size,
                                    std::string_view file) {
  return StringOr(LookUp(section, key, file), def, size);
}

PrivateProfileReader::PrivateProfileReader(std::string_view file) : doc_(ReadProfileFile(ProfilePath(file))) {}

std::string PrivateProfileReader::GetString(std::string_view section, std::string_view key, std::string_view def,
                                            std::size_t size) const {
  return StringOr(doc_.Get(section, key), def, size);
}

std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view def, std::size_t size) {
  return StringOr(LookUp(section, key, std::nullopt), def, size);
}

int ProfileNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (IsBlank(text[i]) || text[i] == '\r' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  long long value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && AsciiLower(c) >= 'a' && AsciiLower(c) <= 'f') digit = AsciiLower(c) - 'a' + 10;
    else break;
    value = value * base + digit;
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

namespace {

bool Storable(const ProfileEdit& edit) {
  return IniDocument::IsStorableSection(edit.section) && (!edit.key || IniDocument::IsStorableKey(*edit.key)) &&
         (!edit.value || IniDocument::IsStorableValue(*edit.value));
}

// Applies the edits in order to the file's text and writes the result once.
// An edit that cannot be stored ends the list: what the edits before it
// made is still written, as single writes would have left the file.
bool WriteDocument(const std::string& path, const std::vector<ProfileEdit>& edits, int* error) {
  auto fail = [&](int number) {
    if (error) *error = number;
    return false;
  };
  std::size_t storable = 0;
  while (storable < edits.size() && Storable(edits[storable])) ++storable;
  const int editError = storable < edits.size() ? kErrIllegalFunctionCall : fs::kErrNone;
  if (storable == 0) return fail(editError);

  std::string before;
  int readError = 0;
  if (!fs::ReadFile(path, before, &readError)) {
    // Only a file that is not there yet may be written from scratch.
    if (fs::Exists(path) || (readError != fs::kErrFileNotFound && readError != fs::kErrPathNotFound))
      return fail(readError ? readError : fs::kErrIoError);
    before.clear();
  }
  IniDocument doc = IniDocument::Parse(before);
  for (std::size_t i = 0; i < storable; ++i) {
    const ProfileEdit& edit = edits[i];
    if (!edit.key) doc.RemoveSection(edit.section);
    else if (!edit.value) doc.RemoveKey(edit.section, *edit.key);
    else doc.Set(edit.section, *edit.key, *edit.value);
  }
  std::string after = doc.Serialize();
  if (after == before && fs::Exists(path)) {
    if (error) *error = editError;
    return editError == fs::kErrNone;
  }
  if (IsInWindowsDirectory(path)) {
    int mkError = 0;
    if (!fs::MakeDirectories(fs::FolderOf(path), fs::Target::kAsFound, &mkError)) return fail(mkError);
  }
  int writeError = 0;
  if (!fs::WriteFileAtomic(path, after, fs::Target::kAsFound, &writeError)) return fail(writeError);
  if (error) *error = editError;
  return editError == fs::kErrNone;
}

std::vector<ProfileEdit> OneEdit(std::string_view section, std::optional<std::string_view> key,
                                 std::optional<std::string_view> value) {
  ProfileEdit edit;
  edit.section = std::string(section);
  if (key) edit.key = std::string(*key);
  if (value) edit.value = std::string(*value);
  return {std::move(edit)};
}

}  // namespace

int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                         std::string_view file) {
  return NumberOr(LookUp(section, key, file), def);
}

int GetProfileInt(std::string_view section, std::string_view key, int def) {
  return NumberOr(LookUp(section, key, std::nullopt), def);
}

std::vector<std::string> GetPrivateProfileKeys(std::string_view section, std::string_view file) {
  return ReadProfileFile(ProfilePath(file)).KeyNames(section);
}

std::vector<std::string> GetPrivateProfileSections(std::string_view file) {
  return ReadProfileFile(ProfilePath(file)).SectionNames();
}

bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, std::string_view file,
                               int* error) {
  return WriteDocument(ProfilePath(file), OneEdit(section, key, value), error);
}

bool WritePrivateProfileStrings(const std::vector<ProfileEdit>& edits, std::string_view file, int* error) {
  return WriteDocument(ProfilePath(file), edits, error);
}

bool WriteProfileString(std::string_view section, std::optional<std::string_view> key,
                        std::optional<std::string_view> value, int* error) {
  return WriteDocument(WinIniPath(), OneEdit(section, key, value), error);
}

}  // namespace platform::profile
