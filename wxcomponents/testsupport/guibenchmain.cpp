// Main of the GUI benchmarks: runs in the resource tree, starts wx like the
// GUI tests, then Google Benchmark runs.
#include "guistartup.h"

#include <benchmark/benchmark.h>
#include <wx/filefn.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (!wxSetWorkingDirectory(KVO_RESOURCE_DIR)) {
    std::fprintf(stderr, "cannot enter the resource tree %s\n", KVO_RESOURCE_DIR);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (!guitest::startGui(argc, argv, guitest::AssertMode::Print)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  guitest::stopGui();
  return 0;
}
