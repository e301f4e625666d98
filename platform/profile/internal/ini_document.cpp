#include "platform/profile/internal/ini_document.h"

#include <algorithm>
#include <cstddef>
#include <set>

#include "platform/fs/fs.h"
#include "platform/text/ascii.h"

namespace platform::profile {

namespace {

using platform::text::AsciiLower;
using platform::text::EqualsIgnoringAsciiCase;
using platform::text::TrimBlanks;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

// Adds `name` to `names` unless a name equal to it ignoring case is there.
void AddOnce(std::vector<std::string>& names, std::set<std::string>& seen, const std::string& name) {
  if (seen.insert(AsciiLower(name)).second) names.push_back(name);
}

}  // namespace

IniDocument::Line::Line(std::string raw) : text(std::move(raw)) {
  std::string_view t = TrimBlanks(text);
  if (t.empty() || t.front() == ';') return;
  if (t.front() == '[') {
    std::size_t close = t.find(']');
    if (close != std::string_view::npos) {
      kind = kSection;
      name = TrimBlanks(t.substr(1, close - 1));
      return;
    }
  }
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return;
  std::string_view key = TrimBlanks(t.substr(0, eq));
  if (key.empty()) return;
  kind = kKey;
  name = key;
  value = TrimBlanks(t.substr(eq + 1));
}

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  if (bytes.substr(0, kBom.size()) == kBom) {
    doc.bom_ = true;
    bytes.remove_prefix(kBom.size());
  }
  // Room for every line at once (a file with CR alone as its line end
  // grows the vector as it goes).
  doc.lines_.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  const std::size_t size = bytes.size();
  std::size_t start = 0;
  while (start < size) {
    std::size_t end = start;
    while (end < size && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    doc.lines_.emplace_back(std::string(bytes.substr(start, end - start)));
    start = end + 1;
    if (end < size && bytes[end] == '\r' && start < size && bytes[start] == '\n') ++start;
  }
  return doc;
}

std::size_t IniDocument::FindKey(std::string_view section, std::string_view key) const {
  bool inSection = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Line::kSection) inSection = EqualsIgnoringAsciiCase(line.name, section);
    else if (inSection && line.kind == Line::kKey && EqualsIgnoringAsciiCase(line.name, key)) return i;
  }
  return std::string::npos;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  std::size_t found = FindKey(TrimBlanks(section), TrimBlanks(key));
  if (found == std::string::npos) return std::nullopt;
  return Unquote(lines_[found].value);
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const Line& line : lines_)
    if (line.kind == Line::kSection) AddOnce(names, seen, line.name);
  return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  section = TrimBlanks(section);
  std::vector<std::string> names;
  std::set<std::string> seen;
  bool inSection = false;
  for (const Line& line : lines_) {
    if (line.kind == Line::kSection) inSection = EqualsIgnoringAsciiCase(line.name, section);
    else if (inSection && line.kind == Line::kKey) AddOnce(names, seen, line.name);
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
  const std::string entry = std::string(key) + "=" + std::string(value);

  if (std::size_t found = FindKey(section, key); found != std::string::npos) {
    // The line keeps its name as it was spelt.
    lines_[found] = Line(lines_[found].name + "=" + std::string(value));
    return true;
  }

  // Where a new key of the section goes: after the last non-blank line of
  // the first section of that name and of those of that name right after it.
  std::size_t end = std::string::npos;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Line::kSection) {
      const bool match = EqualsIgnoringAsciiCase(line.name, section);
      if (end == std::string::npos && match) end = i + 1;
      else if (end != std::string::npos && !match) break;
    } else if (end != std::string::npos && !TrimBlanks(line.text).empty()) {
      end = i + 1;
    }
  }
  if (end != std::string::npos) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(end), Line(entry));
    return true;
  }

  if (!lines_.empty() && !TrimBlanks(lines_.back().text).empty()) lines_.emplace_back(std::string());
  // Appended rather than "[" + ...: GCC 12 takes the literal-first form
  // for an overlapping copy at -O3.
  std::string heading = "[";
  heading += section;
  heading += ']';
  lines_.emplace_back(std::move(heading));
  lines_.emplace_back(entry);
  return true;
}

void IniDocument::DropLines(std::string_view section, bool keysOnly, std::string_view key) {
  std::vector<Line> kept;
  kept.reserve(lines_.size());
  bool inSection = false;
  for (Line& line : lines_) {
    if (line.kind == Line::kSection) inSection = EqualsIgnoringAsciiCase(line.name, section);
    const bool drop =
        inSection && (!keysOnly || (line.kind == Line::kKey && EqualsIgnoringAsciiCase(line.name, key)));
    if (!drop) kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
}

void IniDocument::RemoveKey(std::string_view section, std::string_view key) {
  DropLines(TrimBlanks(section), true, TrimBlanks(key));
}

void IniDocument::RemoveSection(std::string_view section) { DropLines(TrimBlanks(section), false, {}); }

std::string IniDocument::Serialize() const {
  std::string out = bom_ ? std::string(kBom) : std::string();
  std::size_t total = out.size();
  for (const Line& line : lines_) total += line.text.size() + 2;
  out.reserve(total);
  for (const Line& line : lines_) {
    out += line.text;
    out += "\r\n";
  }
  return out;
}

std::vector<std::string> IniDocument::lines() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const Line& line : lines_) out.push_back(line.text);
  return out;
}

IniDocument ReadProfileFile(std::string_view path) {
  std::string bytes;
  if (!fs::ReadFile(path, bytes)) return {};
  return IniDocument::Parse(bytes);
}

}  // namespace platform::profile
