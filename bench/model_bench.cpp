// Decoding and encoding of a large world snapshot, the biggest message a
// client receives. The plain simdjson parse of the same bytes runs in the same
// process as the yardstick for decoding; the summary prints both times, their
// ratio and the encoding rate.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <map>
#include <string>

#include "common/hex/hex.h"
#include "common/protocol/codec.h"
#include "common/protocol/entities.h"

namespace {

using hexmap::Hex;
using protocol::WorldSnapshot;

// A deterministic stand-in for a random generator, so every run measures
// the same document.
struct Lcg {
  uint64_t s = 0x2545F4914F6CDD1Dull;
  uint32_t next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(s >> 33);
  }
  int32_t below(int32_t n) { return static_cast<int32_t>(next() % static_cast<uint32_t>(n)); }
};

constexpr int kRadius = 45;
constexpr int kPlayers = 6;

Hex randomHex(Lcg& rng) {
  for (;;) {
    Hex h{rng.below(2 * kRadius + 1) - kRadius, rng.below(2 * kRadius + 1) - kRadius};
    if (h.Length() <= kRadius) return h;
  }
}

WorldSnapshot makeSnapshot() {
  Lcg rng;
  WorldSnapshot s;
  s.Tick = 123456;
  s.TickHz = 10;
  s.MapRadius = kRadius;
  s.YouID = "p1";
  s.GameName = "Benchmark";
  const char* terrains[] = {"Meadow", "Meadow",    "Forest",        "Field", "Hills",
                            "Desert", "Mountains", "HighMountains", "Water"};
  for (int64_t q = -kRadius; q <= kRadius; ++q) {
    for (int64_t r = -kRadius; r <= kRadius; ++r) {
      Hex h{q, r};
      if (h.Length() > kRadius) continue;
      types::Terrain t(terrains[rng.below(9)]);
      int32_t trees = t == types::TerrainForest ? 1 + rng.below(6) : 0;
      s.Tiles.push_back({h, t, trees});
    }
  }
  const auto& kinds = types::PlaceableBuildings();
  const char* roles[] = {"Carrier", "Builder", "Worker", "Worker"};
  for (int p = 1; p <= kPlayers; ++p) {
    std::string id = "p" + std::to_string(p);
    protocol::Player pl;
    pl.ID = id;
    pl.Name = "Player " + std::to_string(p);
    pl.Color = p - 1;
    pl.IsBot = p > 1;
    for (const auto& r : types::AllResources()) {
      pl.Stock[r] = rng.below(200);
      pl.Avail[r] = rng.below(150);
    }
    pl.Population = 400;
    pl.PopulationCap = 450;
    s.Players.push_back(pl);

    for (int b = 0; b < 120; ++b) {
      protocol::Building bd;
      bd.ID = "b" + std::to_string(p * 1000 + b);
      bd.OwnerID = id;
      bd.Hex = randomHex(rng);
      bd.Type = kinds[static_cast<size_t>(rng.below(static_cast<int32_t>(kinds.size())))];
      bd.Occupied = rng.below(2) == 1;
      bd.Construction = rng.below(4) == 0 ? rng.below(100) : 100;
      bd.Output = rng.below(5);
      bd.Input = rng.below(3);
      for (auto& n : bd.Build) n = rng.below(4);
      s.Buildings.push_back(bd);
    }
    for (int i = 0; i < 5300; ++i) {
      protocol::Settler st;
      st.ID = "s" + std::to_string(p * 10000 + i);
      st.OwnerID = id;
      st.Role = roles[rng.below(4)];
      st.Hex = randomHex(rng);
      if (rng.below(2) == 1) st.BuildingID = "b" + std::to_string(p * 1000 + rng.below(120));
      if (rng.below(3) == 0) {
        st.SetCarry(types::AllResources()[static_cast<size_t>(rng.below(17))],
                    kinds[static_cast<size_t>(rng.below(19))], "deliver");
      }
      st.Fed = rng.below(2) == 1;
      s.Settlers.push_back(st);
    }
    for (int d = 0; d < 10; ++d) {
      protocol::Donkey dk{"d" + std::to_string(p * 100 + d), id, randomHex(rng), {}};
      dk.Cargo.assign(3, types::ResourceType(types::ResourceFish));
      s.Donkeys.push_back(dk);
    }
    s.Kings.push_back({id, rng.below(90) - 45.5, rng.below(90) - 45.25, 1.5, {}});
    auto& territory = s.Territory[id];
    for (int i = 0; i < 1500; ++i) territory.push_back(randomHex(rng));
    auto& roads = s.Roads[id];
    for (int i = 0; i < 60; ++i) {
      std::vector<Hex> road{randomHex(rng)};
      for (int k = 0; k < 8; ++k) road.push_back(road.back().Neighbor(rng.below(6)));
      roads.push_back(road);
    }
  }
  const char* animals[] = {"deer", "hare", "boar"};
  for (int i = 0; i < 2500; ++i)
    s.Animals.push_back({"a" + std::to_string(i), randomHex(rng), animals[rng.below(3)]});
  for (int i = 0; i < 40; ++i) s.Bridges.push_back(randomHex(rng));
  for (int i = 0; i < 60; ++i)
    s.Deposits.push_back({randomHex(rng), types::ResourceType(types::ResourceIronOre)});
  return s;
}

const std::string& snapshotJson() {
  static const std::string json = [] {
    auto text = protocol::ToJson(makeSnapshot());
    if (!text) {
      std::fprintf(stderr, "model_bench: %s\n", text.error().message.c_str());
      std::abort();
    }
    return *text;
  }();
  return json;
}

void BM_PlainDomParse(benchmark::State& state) {
  const std::string& json = snapshotJson();
  simdjson::padded_string padded(json);
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    auto err = parser.parse(padded).get(root);
    if (err) state.SkipWithError(simdjson::error_message(err));
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_PlainDomParse)->Unit(benchmark::kMillisecond);

void BM_DecodeSnapshot(benchmark::State& state) {
  const std::string& json = snapshotJson();
  for (auto _ : state) {
    WorldSnapshot s;
    auto r = protocol::FromJson(json, s);
    if (!r) state.SkipWithError(r.error().message.c_str());
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_DecodeSnapshot)->Unit(benchmark::kMillisecond);

void BM_EncodeSnapshot(benchmark::State& state) {
  const WorldSnapshot s = makeSnapshot();
  size_t bytes = 0;
  for (auto _ : state) {
    auto text = protocol::ToJson(s);
    if (!text) state.SkipWithError(text.error().message.c_str());
    bytes = text->size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeSnapshot)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration (and byte rate) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1e3;  // ms -> s
      auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) rates[run.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("snapshot: %.2f MiB of JSON\n", snapshotJson().size() / (1024.0 * 1024.0));
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto parse = reporter.seconds.find("BM_PlainDomParse");
  auto decode = reporter.seconds.find("BM_DecodeSnapshot");
  if (parse != reporter.seconds.end() && decode != reporter.seconds.end()) {
    std::printf("plain simdjson DOM parse: %.2f ms\n", parse->second * 1e3);
    std::printf("decode into WorldSnapshot: %.2f ms\n", decode->second * 1e3);
    std::printf("decode / plain parse: %.2fx (goal: at most 3x)\n", decode->second / parse->second);
  }
  auto encode = reporter.rates.find("BM_EncodeSnapshot");
  if (encode != reporter.rates.end()) {
    std::printf("encode WorldSnapshot: %.0f MB/s (goal: at least 300 MB/s)\n",
                encode->second / 1e6);
  }
  return 0;
}
