// hlpbuild: joins help sources into one help file and checks it.
//
//   hlpbuild -o OUT [--languages en,ja] [--require N,N,...] SOURCE...
//
// Each source is a help file of its own (its first line "@quavlet-help 1");
// their topics are joined in the order given. The result must parse, every
// "topic:N" link must lead to a topic of the same language, each language
// of --languages must be present with a title, and each context number of
// --require must have a topic in every language. Nothing is written when a
// check fails.
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/help/helpfile.h"

using platform::help::HelpFile;

namespace {

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

int Usage() {
  std::fprintf(stderr, "usage: hlpbuild -o OUT [--languages en,ja] [--require N,N,...] SOURCE...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::vector<std::string> languages;
  std::vector<std::string> required;
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--languages" && i + 1 < argc) {
      languages = SplitCommas(argv[++i]);
    } else if (arg == "--require" && i + 1 < argc) {
      required = SplitCommas(argv[++i]);
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      sources.push_back(arg);
    }
  }
  if (out.empty() || sources.empty()) return Usage();

  std::string joined = "@quavlet-help 1\n";
  for (const std::string& source : sources) {
    std::string text;
    if (!platform::fs::ReadFile(source, text)) {
      std::fprintf(stderr, "%s: cannot read\n", source.c_str());
      return 1;
    }
    std::string error;
    if (!HelpFile::Parse(text, &error)) {
      std::fprintf(stderr, "%s: %s\n", source.c_str(), error.c_str());
      return 1;
    }
    std::size_t firstLineEnd = text.find('\n');
    joined += "@# from " + platform::fs::EntryName(source) + "\n";
    if (firstLineEnd != std::string::npos) joined += text.substr(firstLineEnd + 1);
    if (!joined.empty() && joined.back() != '\n') joined += '\n';
  }

  std::string error;
  auto file = HelpFile::Parse(joined, &error);
  if (!file) {
    std::fprintf(stderr, "%s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  int problems = 0;
  for (const auto& topic : file->all_topics()) {
    for (std::uint32_t target : platform::help::LinkedContexts(topic.html)) {
      if (!file->FindExact(target, topic.language)) {
        std::fprintf(stderr, "topic %u (%s): link to topic %u, which does not exist in that language\n",
                     topic.context, topic.language.c_str(), target);
        ++problems;
      }
    }
  }
  for (const std::string& language : languages) {
    if (!file->HasLanguage(language)) {
      std::fprintf(stderr, "language %s is missing\n", language.c_str());
      ++problems;
    } else if (file->Title(language).empty()) {
      std::fprintf(stderr, "language %s has no @title\n", language.c_str());
      ++problems;
    }
  }
  for (const std::string& number : required) {
    auto context = platform::help::ParseContextNumber(number);
    if (!context) {
      std::fprintf(stderr, "--require: %s is not a context number\n", number.c_str());
      return 2;
    }
    for (const std::string& language : file->languages()) {
      if (!file->FindExact(*context, language)) {
        std::fprintf(stderr, "context number %u has no topic in language %s\n", *context, language.c_str());
        ++problems;
      }
    }
  }
  if (problems) return 1;
  int number = 0;
  if (!platform::fs::WriteFileAtomic(out, joined, platform::fs::Target::kAsGiven, &number)) {
    std::fprintf(stderr, "%s: cannot write (error %d)\n", out.c_str(), number);
    return 1;
  }
  return 0;
}
