// How long one update's share of music decoding takes. A five-minute track is
// made with sox (Ogg Vorbis) and lame (MP3) and decoded through the manager,
// one UpdateMusic per simulated frame, timing every update. The slowest
// update is what a player could notice as a dropped frame.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "client/audio/manager.h"

namespace {

namespace fs = std::filesystem;

// CPU time of this thread: unlike the wall clock it leaves out the time the
// thread waited for a core, which on a busy machine can dwarf the work.
double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Pink noise keeps every band busy, which is the encoders' and decoders' worst case.
fs::path makeTrack(const std::string& ext) {
  const fs::path dir =
      fs::temp_directory_path() / ("kolta-music-bench-" + std::to_string(getpid()));
  fs::create_directories(dir / "music");
  const fs::path wav = dir / "track.wav", out = dir / "music" / ("track" + ext);
  if (!fs::exists(wav)) {
    const std::string synth =
        "sox -q -n -r 44100 -c 2 '" + wav.string() + "' synth 300 pinknoise vol 0.4";
    if (std::system(synth.c_str()) != 0) return {};
  }
  const std::string encode =
      ext == ".mp3" ? "lame --quiet -b 192 '" + wav.string() + "' '" + out.string() + "'"
                    : "sox -q '" + wav.string() + "' -C 5 '" + out.string() + "'";
  if (std::system(encode.c_str()) != 0) return {};
  return dir;
}

void decodeFiveMinutes(benchmark::State& state, const std::string& ext) {
  const fs::path dir = makeTrack(ext);
  if (dir.empty()) {
    state.SkipWithError(("could not make a " + ext + " track (sox and lame needed)").c_str());
    return;
  }
  double peakMs = 0, totalMs = 0, loadMs = 0, peakCpuMs = 0;
  int updates = 0;
  for (auto _ : state) {
    audio::Manager m(platform::AudioContext::Offline(), nullptr, (dir / "music").string());
    m.SetMusicEnabled(true);
    // Reading the playlist's files happens once per run, in the first update;
    // it is timed apart from the decoding that follows in every update.
    const auto l0 = std::chrono::steady_clock::now();
    m.StartMusic();
    loadMs = std::max(
        loadMs,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - l0).count());
    while (!m.MusicPlayer()) {
      const auto t0 = std::chrono::steady_clock::now();
      const double c0 = threadCpuMs();
      m.UpdateMusic();
      peakCpuMs = std::max(peakCpuMs, threadCpuMs() - c0);
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      peakMs = std::max(peakMs, ms);
      totalMs += ms;
      ++updates;
    }
  }
  state.counters["load_ms"] = loadMs;
  state.counters["peak_update_ms"] = peakMs;
  state.counters["peak_update_cpu_ms"] = peakCpuMs;
  state.counters["mean_update_ms"] = totalMs / std::max(1, updates);
  state.counters["updates"] = double(updates) / double(state.iterations());
  fs::remove_all(dir);
}

void BM_DecodeOggFiveMinutes(benchmark::State& state) {
  decodeFiveMinutes(state, ".ogg");
}
void BM_DecodeMp3FiveMinutes(benchmark::State& state) {
  decodeFiveMinutes(state, ".mp3");
}
BENCHMARK(BM_DecodeOggFiveMinutes)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMp3FiveMinutes)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
