// How long the composer takes from the start of its start-up sequence until
// the main window is on the screen, and until the whole start is done
// (palette filled, document chosen, timer running), on the shipped
// settings, phrase database and reset file of the built tree.
//
//   QT_QPA_PLATFORM=offscreen build/bench/composer_startup_bench
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "composer/app/composer_app.h"
#include "composer/app/core_engines.h"
#include "data/pictures/pictures.h"
#include "platform/fs/fs.h"
#include "platform/widgets/classic_look.h"
#include "platform/widgets/message_box.h"

namespace {

std::string g_bin;

void BM_StartUp(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double toWindow = 0, toDone = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    Clock::time_point shown;
    {
      composer::app::Composer composer;
      composer::app::CoreEngines engines = composer::app::MakeCoreEngines(composer);
      composer.SetEngines(engines.Get());
      composer.onStep = [&](const char* step) {
        if (std::string(step) == "main window") shown = Clock::now();
      };
      composer.StartUp({}, g_bin);
      auto done = Clock::now();
      toWindow += std::chrono::duration<double, std::milli>(shown - start).count();
      toDone += std::chrono::duration<double, std::milli>(done - start).count();
      state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
      // Tidy up as closing the window would, without writing the settings.
      engines.playback->ClosePlayDevice();
      composer::core::DeleteWorkFiles(composer.play);
    }
    QApplication::processEvents();
  }
  state.counters["window_ms"] = toWindow / static_cast<double>(state.iterations());
  state.counters["done_ms"] = toDone / static_cast<double>(state.iterations());
}
// The first start of the process also starts the synthesizer and its
// SoundFont load (which goes on in the background); later ones find it.
BENCHMARK(BM_StartUp)->Name("BM_FirstStartUp")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  // What the program does before its start-up sequence: the application,
  // the pictures and the look.
  auto begin = std::chrono::steady_clock::now();
  QApplication app(argc, argv);
  InitQuavletPictures();
  platform::widgets::ApplyClassicLook(app);
  std::printf("application ready: %.1f ms\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  // Any message box (a missing file, say) is answered at once.
  platform::widgets::SetMessageBoxAnswerProvider([](const platform::widgets::MessageBoxRequest&) { return 1; });
  g_bin = platform::fs::ExecutableDirectory() + "/../bin";
  // Work in a scratch current directory with a Windows directory of its own.
  QTemporaryDir scratch;
  QDir::setCurrent(scratch.path());
  std::string windir = scratch.path().toStdString() + "/windows";
  ::setenv("QUAVLET_WINDIR", windir.c_str(), 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
