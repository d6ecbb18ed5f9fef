#pragma once
// What lies flat on the ground between the terrain and the standing things:
// the border flags of each territory, the road network as one smooth ribbon,
// the decks of bridges (finished and being built), and the two placement
// previews under the pointer.

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "client/render/world_frame.h"
#include "common/protocol/entities.h"

namespace render {

// The marks of one frame's ground, indexed once per frame: the road network
// (every road hex with the hexes it joins) and the flags on territory borders.
class GroundMarks {
 public:
  void Build(const state::Game& g);
  // The hexes a road hex is joined to; nullptr when no road passes h.
  const std::vector<hexmap::Hex>* RoadNeighbours(hexmap::Hex h) const;
  // The flag colour of a border hex; nullptr when h carries no flag.
  const platform::Color* FlagAt(hexmap::Hex h) const;

  struct Flag {
    hexmap::Hex hex;
    platform::Color color;
  };
  // Owners in table order, each owner's border hexes in list order.
  const std::vector<Flag>& Flags() const { return flags_; }
  // Road hexes in the order they were first met.
  const std::vector<hexmap::Hex>& RoadNodes() const { return nodes_; }

 private:
  std::unordered_map<hexmap::Hex, std::vector<hexmap::Hex>> links_;
  std::vector<hexmap::Hex> nodes_;
  std::vector<Flag> flags_;
  std::unordered_map<hexmap::Hex, platform::Color> flagAt_;
  std::unordered_set<hexmap::Hex> owned_;
};

// drawTerritoryFlags flies a flag on every border hex of every territory
// (not below hex size 20). Flags on hexes raised above flat land are left to
// drawRaisedOverlays, so that the raised ground does not cover them.
void drawTerritoryFlags(const WorldFrame& f, const GroundMarks& marks);
void drawFlag(platform::Image& dst, platform::Color c, double cx, double cy, double hexSize);

// drawRoads draws the road ribbon on every visible road hex at flat-land
// height or below; raised road hexes are drawn by drawRaisedOverlays.
void drawRoads(const WorldFrame& f, const GroundMarks& marks);
// drawRaisedOverlays draws the road piece and the border flag of one raised
// hex right after its top face.
void drawRaisedOverlays(const WorldFrame& f, const GroundMarks& marks, hexmap::Hex h);

void strokeQuadratic(platform::Image& dst, platform::Color c, double width, hexmap::Point p0,
                     hexmap::Point p1, hexmap::Point p2);

void drawBridges(const WorldFrame& f);
// A bridge still being built: a half-transparent deck and a progress bar.
void drawBridgeBuilding(const WorldFrame& f, const protocol::Building& b);
// The direction a bridge at h lies in: along the road that crosses it.
std::pair<double, bool> bridgeCrossAngle(const state::Game& g, const hexmap::Layout& l,
                                         hexmap::Hex h);
void drawDeck(platform::Image& dst, double cx, double cy, double hexSize, double alpha,
              double angle);

// Placement previews, green when valid and red otherwise.
void DrawGhost(platform::Image& dst, const Camera& cam, hexmap::Hex h, bool valid);
void DrawRoadGhost(platform::Image& dst, const Camera& cam, const std::vector<hexmap::Hex>& path,
                   bool valid);
// The build help: a small green hexagon on each of the hexes, at the height
// the ghost is drawn at, so that the ghost covers the mark it stands on.
void DrawBuildHelp(platform::Image& dst, const Camera& cam, const std::vector<hexmap::Hex>& hexes);

}  // namespace render
