/*
 * Plays bots against one another on a generated map with no client attached, then prints what each
 * achieved. RunLeague seats the bots, sets their strengths and runs the tick loop; at each full
 * game minute it copies the world's state into one BotResult per seat and feeds that seat's
 * StallWatch. Results, watches and seats share one index, so their order must stay the same.
 * PrintLeagueTable works from the finished LeagueResult alone and needs no world.
 */
#include "server/bots/league.h"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "server/bots/bot.h"
#include "server/bots/view.h"
#include "server/world/economy.h"
#include "server/world/simulation.h"
#include "server/world/standings.h"
#include "server/world/world_gen.h"

namespace server {
namespace {

constexpr int64_t TicksPerMinute = 60 * TickHz;

// The goods whose first production the closing table shows.
constexpr std::string_view Milestones[] = {"Bread", "Ham", "Fish", "Tools", "Jewelry"};

// A short name per building kind for the minute lines: its first three
// letters, which tell every kind apart.
std::string shortKind(const std::string& kind) {
  return kind.substr(0, 3);
}

// Free land of its own where the bot could put a building: as the bot
// itself counts it, without the ring it keeps for roads around its
// headquarters and without ground it cannot walk to. A bot whose only free
// tiles lie there has run out of room, not stalled.
bool hasRoom(const World& w, const std::string& playerId) {
  return bots::Look(w, playerId).freeLand > 0;
}

}  // namespace

// Compares with the highest values so far, not with the minute before, so regaining lost people is
// no progress: 20, 18, 20 people counts as two quiet minutes. The highs start at -1, which makes
// the first call progress for any count from zero up.
void StallWatch::Minute(int32_t buildings, int32_t finished, int32_t population, bool room) {
  // Must be worked out before the highs below are raised, or nothing would ever exceed them.
  bool progress = buildings > buildings_ || finished > finished_ || population > population_;
  buildings_ = std::max(buildings_, buildings);
  finished_ = std::max(finished_, finished);
  population_ = std::max(population_, population);
  // A minute without room sets the run back to zero instead of pausing it: two equal minutes, one
  // without room and four more equal ones give a longest run of 4, not 5.
  quiet_ = progress || !room ? 0 : quiet_ + 1;
  longest_ = std::max(longest_, quiet_);
}

LeagueResult RunLeague(const LeagueOptions& options, std::FILE* log) {
  std::vector<Seat> seats;
  for (int32_t i = 0; i < options.Bots; ++i)
    seats.push_back({"b" + std::to_string(i + 1), "Bot " + std::to_string(i + 1), i, true});
  // A radius of 0 leaves the size to the generator, so the result takes its radius from the world
  // and not from the options.
  World w = GenerateWorld(options.Seed, seats, "League", options.Radius);
  LeagueResult result;
  result.Radius = w.Radius;
  for (int32_t i = 0; i < options.Bots; ++i) {
    BotResult r;
    r.Name = seats[static_cast<size_t>(i)].Name;
    // Strengths wrap around by seat: with three of them, the fourth bot gets the first again. An
    // empty list keeps the default of BotResult and avoids a remainder by zero.
    if (!options.Strengths.empty())
      r.Strength = options.Strengths[static_cast<size_t>(i) % options.Strengths.size()];
    w.BotStrengths[seats[static_cast<size_t>(i)].PlayerID] = r.Strength;
    result.Bots.push_back(std::move(r));
  }
  std::vector<StallWatch> watches(seats.size());

  const int64_t total = int64_t{options.Minutes} * TicksPerMinute;
  auto started = std::chrono::steady_clock::now();
  // Counting from 1 makes the last tick a full minute, so the closing state is always recorded
  // when at least one minute is played.
  for (int64_t tick = 1; tick <= total; ++tick) {
    auto before = std::chrono::steady_clock::now();
    // The bots decide before the world steps, so their commands are already in place for this
    // tick's step.
    RunBots(w);
    auto thought = std::chrono::steady_clock::now();
    Step(w);
    TakeChanges(w);
    double bots = std::chrono::duration<double>(thought - before).count();
    result.BotSeconds += bots;
    result.LongestBotTick = std::max(result.LongestBotTick, bots);
    // Covers the bots, the step and the taking of changes, but not the minute's bookkeeping below.
    result.LongestTick =
        std::max(result.LongestTick,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
    if (tick % TicksPerMinute != 0) continue;
    const int32_t minute = static_cast<int32_t>(tick / TicksPerMinute);
    for (size_t i = 0; i < seats.size(); ++i) {
      const std::string& id = seats[i].PlayerID;
      const protocol::Player* p = w.FindPlayer(id);
      BotResult& r = result.Bots[i];
      // Buildings and sites are counted afresh each minute, so one that was lost drops out of the
      // result. SchlossMinute and FirstMade, in contrast, keep their first value.
      r.Finished.clear();
      r.Sites = 0;
      for (const auto& [bid, b] : w.Buildings) {
        if (b.OwnerID != id) continue;
        if (b.Done())
          ++r.Finished[b.Type.Name];
        else
          ++r.Sites;
        if (b.Done() && b.Type == types::BuildingSchloss && r.SchlossMinute < 0)
          r.SchlossMinute = minute;
      }
      r.Population = p->Population;
      r.PopulationCap = p->PopulationCap;
      const Tally& tally = w.Tallies[id];
      r.Produced = tally.Produced;
      r.Sent = r.Received = 0;
      for (const auto& [partner, n] : tally.SentTo) r.Sent += n;
      for (const auto& [partner, n] : tally.ReceivedFrom) r.Received += n;
      // Production is looked at only on full minutes, so a good first made during the seventh
      // minute is entered as 7. try_emplace leaves an earlier entry alone.
      for (std::string_view good : Milestones)
        if (AmountOf(r.Produced, types::ResourceType(good)) > 0)
          r.FirstMade.try_emplace(std::string(good), minute);

      int32_t finished = 0;
      for (const auto& [kind, n] : r.Finished) finished += n;
      // Sites count among the buildings, so completing one leaves that sum unchanged and shows
      // only in the second figure: 3 finished and 2 sites become 4 and 1, still 5 in all, yet 4
      // beats 3 and is progress.
      watches[i].Minute(finished + r.Sites, finished, r.Population, hasRoom(w, id));
      r.LongestQuiet = watches[i].LongestQuiet();

      // Everything the result needs is stored above this point, so a run without a log returns the
      // same figures.
      if (!log) continue;
      int32_t made = 0;
      for (const auto& [good, n] : r.Produced) made += n;
      std::string kinds;
      for (const auto& [kind, n] : r.Finished)
        if (kind != types::BuildingHeadquarters) kinds += " " + shortKind(kind) + std::to_string(n);
      auto stock = [&](std::string_view good) {
        return AmountOf(p->Stock, types::ResourceType(good));
      };
      int32_t food = 0;
      for (const auto& kind : FoodKinds()) food += AmountOf(p->Stock, kind);
      std::fprintf(log,
                   "min %3d  %-7s pop %3d/%-3d built %3d sites %d made %5d traded %3d/%-3d "
                   "wood/planks/stone %d/%d/%d food %d %s\n",
                   minute, r.Name.c_str(), r.Population, r.PopulationCap, finished - 1, r.Sites,
                   made, r.Sent, r.Received, stock(types::ResourceWood),
                   stock(types::ResourcePlanks), stock(types::ResourceStone), food, kinds.c_str());
    }
    // Flushed once a minute so that a long run can be followed while it plays.
    if (log) std::fflush(log);
  }
  result.Ticks = total;
  result.End = Standings(w);
  result.End.GameID = "League";
  result.Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return result;
}

void PrintLeagueTable(const LeagueResult& result, std::FILE* out) {
  std::fprintf(out, "\n%-7s %-6s %9s %5s %5s %6s %7s %5s %5s %5s %5s %5s %7s %6s\n", "bot", "level",
               "pop/cap", "built", "sites", "made", "traded", "bread", "ham", "fish", "tools",
               "jewel", "schloss", "quiet");
  // Returns a string by value; the temporaries whose c_str() goes to fprintf below live until that
  // call ends.
  auto when = [](const BotResult& r, const char* good) {
    auto it = r.FirstMade.find(good);
    return it == r.FirstMade.end() ? std::string("-") : std::to_string(it->second);
  };
  for (const auto& r : result.Bots) {
    int32_t built = -1;  // the headquarters is not built
    for (const auto& [kind, n] : r.Finished) built += n;
    int32_t made = 0;
    for (const auto& [good, n] : r.Produced) made += n;
    std::string pop = std::to_string(r.Population) + "/" + std::to_string(r.PopulationCap);
    std::string traded = std::to_string(r.Sent) + "/" + std::to_string(r.Received);
    std::fprintf(out, "%-7s %-6s %9s %5d %5d %6d %7s %5s %5s %5s %5s %5s %7s %5d%s\n",
                 r.Name.c_str(), StrengthName(r.Strength), pop.c_str(), built, r.Sites, made,
                 traded.c_str(), when(r, "Bread").c_str(), when(r, "Ham").c_str(),
                 when(r, "Fish").c_str(), when(r, "Tools").c_str(), when(r, "Jewelry").c_str(),
                 r.SchlossMinute < 0 ? "-" : std::to_string(r.SchlossMinute).c_str(),
                 r.LongestQuiet, r.Stalled() ? " STALLED" : "");
  }
  std::fprintf(out, "\nstandings at the end:");
  for (const auto& s : result.End.Standings) std::fprintf(out, "  %s %d", s.Name.c_str(), s.Score);
  std::fprintf(out, "\n\ngoods made:\n");
  // Goods follow the fixed order of AllResources, so the bots' lines compare easily, and goods
  // never made are left out.
  for (const auto& r : result.Bots) {
    std::string list;
    for (const auto& good : types::AllResources())
      if (int32_t n = AmountOf(r.Produced, good); n > 0)
        list += " " + good.Name + " " + std::to_string(n);
    std::fprintf(out, "%-7s%s\n", r.Name.c_str(), list.c_str());
  }
  // Game time comes from the ticks played. The speed is game seconds over wall seconds: 30 minutes
  // played in 10 s print as 180x, and a measured time of zero prints 0x instead of dividing by it.
  double minutes = static_cast<double>(result.Ticks) / (60.0 * TickHz);
  std::fprintf(out,
               "\n%.0f game minutes on a radius-%d map in %.1f s of wall time (%.0fx real time)\n",
               minutes, result.Radius, result.Seconds,
               result.Seconds > 0 ? minutes * 60.0 / result.Seconds : 0.0);
  std::fprintf(out, "bots thought for %.1f s in all; longest tick %.2f ms, of which bots %.2f ms\n",
               result.BotSeconds, result.LongestTick * 1000, result.LongestBotTick * 1000);
}

}  // namespace server
