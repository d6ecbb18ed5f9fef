/*
 * Ranks the players of a world in steps that build on each other: one entry per player in seat
 * order, then the finished buildings counted onto their owners, then the scores, then the sort.
 * The scores need the building counts, and the sort needs the scores.
 */
#include "server/world/standings.h"

#include <algorithm>

namespace server {

protocol::GameEnded Standings(const World& w) {
  protocol::GameEnded out;
  out.Seconds = static_cast<int32_t>(std::min<int64_t>(w.Tick / TickHz, INT32_MAX));
  for (const protocol::Player& p : w.Players) {
    protocol::Standing s;
    s.PlayerID = p.ID;
    s.Name = p.Name;
    s.Color = p.Color;
    s.IsBot = p.IsBot;
    s.Population = p.Population;
    if (auto it = w.Territory.find(p.ID); it != w.Territory.end())
      s.Land = static_cast<int32_t>(it->second.size());
    out.Standings.push_back(std::move(s));
  }
  for (const auto& [id, b] : w.Buildings) {
    if (!b.Done() || b.Type.Name == types::BuildingHeadquarters) continue;
    for (protocol::Standing& s : out.Standings) {
      if (s.PlayerID != b.OwnerID) continue;
      ++s.Buildings;
      if (b.Type.Name == types::BuildingSchloss) s.Schloss = true;
    }
  }
  // Land is divided as whole numbers, so 39 tiles give 3 points. With 20 people, 2 buildings, 61
  // tiles and a Schloss the score is 20 + 4 + 6 + 25 = 55.
  for (protocol::Standing& s : out.Standings)
    s.Score = s.Population * ScorePerSettler + s.Buildings * ScorePerBuilding +
              s.Land / LandTilesPerPoint + (s.Schloss ? ScoreForSchloss : 0);
  std::stable_sort(out.Standings.begin(), out.Standings.end(),
                   [](const protocol::Standing& a, const protocol::Standing& b) {
                     if (a.Score != b.Score) return a.Score > b.Score;
                     return a.Population > b.Population;
                   });
  // Without players there is no front entry to read, so WinnerID keeps its initial value.
  if (!out.Standings.empty()) out.WinnerID = out.Standings.front().PlayerID;
  return out;
}

}  // namespace server
