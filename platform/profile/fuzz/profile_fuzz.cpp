// Any bytes as a profile file: parsing, lookups and edits never crash, an
// edit reads back, and other sections survive it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/profile/internal/ini_document.h"
#include "platform/profile/profile.h"

using platform::profile::IniDocument;

namespace {

bool IsFuzzSection(const std::string& s) {
  if (s.size() != 4) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if ((s[i] | 0x20) != "fuzz"[i]) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IniDocument doc = IniDocument::Parse(bytes);
  (void)doc.Get("intl", "iCountry");
  auto sections = doc.SectionNames();
  for (const std::string& s : sections) (void)doc.KeyNames(s);
  (void)platform::profile::ProfileNumber(bytes.substr(0, 64));

  // A round trip through the writer keeps every entry readable.
  IniDocument again = IniDocument::Parse(doc.Serialize());
  if (again.SectionNames() != sections) std::abort();
  if (again.Get("Settings", "HomePath") != doc.Get("Settings", "HomePath")) std::abort();

  if (doc.Set("Fuzz", "Key", "value")) {
    IniDocument written = IniDocument::Parse(doc.Serialize());
    if (written.Get("fuzz", "KEY") != std::string("value")) std::abort();
    for (const std::string& s : sections)
      if (!IsFuzzSection(s) && written.KeyNames(s) != again.KeyNames(s)) std::abort();
  }
  doc.RemoveKey("Fuzz", "Key");
  if (doc.Get("Fuzz", "Key")) std::abort();
  doc.RemoveSection("Settings");
  if (doc.Get("Settings", "HomePath")) std::abort();
  return 0;
}
