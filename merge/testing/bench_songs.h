// Song files for the benchmarks, written as by hand: a long song map over
// a few hundred small phrase files, its names in double quotes or not; and
// a song of as many entries as a song file holds, all naming one long
// phrase.
#pragma once

#include <string>
#include <string_view>

namespace songweld::testing {

// The small phrase files a written-out song map names.
inline constexpr int kFormPhrases = 240;

// The k-th small phrase file's name and bytes (about 1 KB, on the channel
// of its track).
std::string FormPhraseName(int k);
std::string FormPhrase(int k);

// A song file of `entries` entries along the song map (six to a frame),
// the k-th naming FormPhraseName(k % kFormPhrases) in `folder` (a folder
// path, or empty for the bare name), in double quotes or not.
std::string FormScript(int entries, bool quoted, const std::string& folder);

// A phrase of 2.4 MB, and a song file of 32,767 entries naming `name`.
std::string LongPhrase();
std::string ManyEntriesScript(std::string_view name);

}  // namespace songweld::testing
