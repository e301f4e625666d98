// What the programs wait for in the profile layer: the composer's settings
// load (one read of quavlet.ini, then every key it knows), its settings
// save (all edits in one replacement of the file) and a single lookup of
// the kind the language step makes in WIN.INI.
//
//   cmake --build build -j 6 --target platform_profile_bench
//   build/bench/platform_profile_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/profile/profile.h"

namespace fs = platform::fs;
namespace profile = platform::profile;

namespace {

// The shipped settings file as a save leaves it.
constexpr const char* kSettings =
    "; Settings of the Quavlet composer, shipped beside the program.\r\n"
    "; Relative paths are taken from the program's directory; an empty\r\n"
    "; HomePath means the program's directory itself. Song documents live in\r\n"
    "; the \"qvldata\" folder of HomePath.\r\n"
    "[Settings]\r\n"
    "HomePath=/home/someone/Music/Quavlet\r\n"
    "DataPath=/usr/share/quavlet/phrases\r\n"
    "ModuleInit=/usr/share/quavlet/phrases/kt_reset.mid\r\n"
    "DefaultTempo=120\r\n"
    "TPQN=480\r\n"
    "RepeatPlayFlag=0\r\n"
    "SaveDatFlag=1\r\n"
    "Window=96 64 640 480\r\n"
    "AudioPath=/home/someone/Music\r\n"
    "\r\n"
    "[User]\r\n"
    "Name=Someone\r\n"
    "Organization=Somewhere\r\n"
    "\r\n"
    "[Sound]\r\n"
    "SoundFont=/usr/share/sounds/sf2/default-GM.sf2\r\n"
    "Audio=\r\n"
    "MidiPort=\r\n";

// The keys of a settings load, in its order.
const std::vector<std::pair<const char*, const char*>> kKeys = {
    {"Settings", "Window"},       {"Settings", "HomePath"},    {"Settings", "DataPath"},
    {"Settings", "ModuleInit"},   {"Settings", "DefaultTempo"}, {"Settings", "TPQN"},
    {"Settings", "RepeatPlayFlag"}, {"Settings", "SaveDatFlag"}, {"User", "Name"},
    {"User", "Organization"},     {"Sound", "SoundFont"},      {"Sound", "Audio"},
    {"Sound", "MidiPort"},        {"Settings", "AudioPath"},
};

std::string g_dir;

std::string SettingsPath() { return g_dir + "/quavlet.ini"; }

void BM_SettingsLoad(benchmark::State& state) {
  const std::string path = SettingsPath();
  fs::WriteFile(path, kSettings);
  for (auto _ : state) {
    profile::PrivateProfileReader reader(path);
    for (const auto& [section, key] : kKeys) benchmark::DoNotOptimize(reader.GetString(section, key, "", 4096));
  }
}
BENCHMARK(BM_SettingsLoad)->Unit(benchmark::kMicrosecond);

void BM_SettingsSave(benchmark::State& state) {
  const std::string path = SettingsPath();
  fs::WriteFile(path, kSettings);
  std::vector<profile::ProfileEdit> edits;
  for (const auto& [section, key] : kKeys)
    edits.push_back({section, key, profile::GetPrivateProfileString(section, key, "", 4096, path)});
  // Every pass writes the file: the window moved.
  int step = 0;
  for (auto _ : state) {
    edits[0].value = std::to_string(96 + (step++ & 1)) + " 64 640 480";
    benchmark::DoNotOptimize(profile::WritePrivateProfileStrings(edits, path));
  }
}
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMicrosecond);

void BM_WinIniLookup(benchmark::State& state) {
  fs::WriteFile(profile::WinIniPath(),
                "[windows]\r\nload=\r\nrun=\r\n\r\n[Desktop]\r\nWallpaper=(None)\r\n\r\n"
                "[Extensions]\r\nqvl=/usr/bin/quavlet1 ^.qvl\r\n\r\n[intl]\r\niCountry=81\r\nsLanguage=jpn\r\n");
  for (auto _ : state) benchmark::DoNotOptimize(profile::GetProfileInt("intl", "iCountry", 1));
}
BENCHMARK(BM_WinIniLookup)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/profile_bench.XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  g_dir = tmpl;
  ::setenv("QUAVLET_WINDIR", g_dir.c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return std::system(("rm -rf '" + g_dir + "'").c_str()) == 0 ? 0 : 1;
}
