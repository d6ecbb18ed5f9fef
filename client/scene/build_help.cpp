#include "client/scene/build_help.h"

#include <algorithm>
#include <cmath>

#include "common/hex/layout.h"
#include "common/rules/placement.h"

namespace scene {

HexSpan visibleSpan(const render::Camera& cam, int mapRadius) {
  const double s = cam.HexSize;
  if (s <= 0 || cam.ScreenW <= 0 || cam.ScreenH <= 0) return {};
  const hexmap::Layout l = cam.Layout();
  // A doubled column is half a hex wide; a hex reaches half a hex either
  // side of its centre, one size above and below it, and is drawn lifted by
  // a fifth of its size.
  const double col = s * hexmap::Sqrt3 / 2;
  HexSpan span;
  span.c0 = int64_t(std::floor((-col - l.OriginX) / col));
  span.c1 = int64_t(std::ceil((cam.ScreenW + col - l.OriginX) / col));
  span.r0 = int64_t(std::floor((-0.8 * s - l.OriginY) / (1.5 * s)));
  span.r1 = int64_t(std::ceil((cam.ScreenH + 1.2 * s - l.OriginY) / (1.5 * s)));
  if (mapRadius > 0) {
    const int64_t r = mapRadius;
    span.r0 = std::max(span.r0, -r), span.r1 = std::min(span.r1, r);
    span.c0 = std::max(span.c0, -2 * r), span.c1 = std::min(span.c1, 2 * r);
  }
  return span;
}

const std::vector<hexmap::Hex>& BuildHelp::Marks(const state::Game& world,
                                                 const render::Camera& cam,
                                                 const types::BuildingType& kind) {
  const Key key{world.Revision, kind, visibleSpan(cam, world.MapRadius)};
  if (key_ && *key_ == key) return marks_;
  key_ = key;
  ++updates_;
  if (indexRevision_ != world.Revision) {
    index_ = placementIndex(world);
    indexRevision_ = world.Revision;
  }
  marks_.clear();
  // The ghost's check is the site and the stock; the stock is the same for
  // every hex.
  if (!canAfford(world, kind)) return marks_;
  const rules::SiteRule rule(kind);
  const LocalView view(world, &index_);
  const HexSpan& sp = key.span;
  for (int64_t r = sp.r0; r <= sp.r1; ++r) {
    // Only doubled columns of the row's parity hold hexes.
    const int64_t first = sp.c0 + (((sp.c0 - r) % 2) + 2) % 2;
    for (int64_t c = first; c <= sp.c1; c += 2) {
      const hexmap::Hex h{(c - r) / 2, r};
      if (!rule.At(view, h)) marks_.push_back(h);
    }
  }
  return marks_;
}

}  // namespace scene
