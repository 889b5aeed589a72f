#pragma once
// The main of a benchmark that draws Qt widgets: offscreen unless a platform is chosen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>

namespace fw::bench {

// `beforeQuit` releases what must go while the application still exists.
inline int RunWithQt(int argc, char** argv, const std::function<void()>& beforeQuit = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (beforeQuit) beforeQuit();
  return 0;
}

}  // namespace fw::bench
