// Feeds arbitrary bytes to the help file reader and walks what it accepts
// the way the viewer does; also decodes the bytes as a viewer request.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/help/channel.h"
#include "platform/help/helpfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto file = platform::help::HelpFile::Parse(bytes, &error);
  if (file) {
    for (const std::string& language : file->languages()) {
      (void)file->Title(language);
      (void)file->Contents(language);
      for (const auto* topic : file->Topics(language)) {
        (void)platform::help::LinkedContexts(topic->html);
        (void)file->Find(topic->context, "xx");
      }
      auto index = file->Index(language);
      if (!index.empty()) (void)file->FindKeywords(index.front().keyword.substr(0, 2), language);
    }
  }
  (void)platform::help::DecodeRequest(bytes);
  (void)platform::help::FoldCase(bytes);
  return 0;
}
