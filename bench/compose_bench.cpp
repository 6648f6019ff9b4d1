// The cost of one keystroke's recomposition and of one start-up read of the settings file.
#include <benchmark/benchmark.h>

#include "core/PelmoraLoaderModule.h"
#include "settings/SettingsFile.h"

namespace {

// One fixed set of settings, with two voices off and a time limit, shared by all three benchmarks
// so that they measure the same input.
pelmora::LaunchSettings Typical() {
    pelmora::LaunchSettings settings;
    settings.mainPlayerPath = "/home/someone/Programs/Pelmora/pelmora";
    settings.musicFilePath = "/home/someone/Music/SPC/Chrono Trigger/Corridors of Time.spc";
    settings.trackerPath = "/usr/bin/schismtracker";
    settings.voiceOff[1] = settings.voiceOff[4] = pelmora::CheckState::Checked;
    settings.timeLimitMinutes = "3";
    settings.timeLimitSeconds = "30";
    return settings;
}

void BM_BuildCommandLine(benchmark::State& state) {
    const pelmora::LaunchSettings settings = Typical();
    for (auto _ : state) {
        // DoNotOptimize keeps the result alive, so that the compiler cannot drop the call being
        // timed.
        benchmark::DoNotOptimize(pelmora::PelmoraLoaderModule::BuildCommandLine(settings));
    }
}
BENCHMARK(BM_BuildCommandLine);

void BM_BuildLaunchCommand(benchmark::State& state) {
    const pelmora::LaunchSettings settings = Typical();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pelmora::PelmoraLoaderModule::BuildLaunchCommand(settings));
    }
}
BENCHMARK(BM_BuildLaunchCommand);

void BM_ParseSettings(benchmark::State& state) {
    // Formatted once outside the loop, so that only parsing is timed.
    const std::string file = pelmora::FormatSettings(Typical());
    for (auto _ : state) {
        // A fresh LaunchSettings each pass, so that every parse starts from defaults rather than
        // from the previous pass's values.
        pelmora::LaunchSettings read;
        benchmark::DoNotOptimize(pelmora::ParseSettings(file, read));
    }
    // Lets the report show throughput per byte of the settings file.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ParseSettings);

}  // namespace

BENCHMARK_MAIN();
