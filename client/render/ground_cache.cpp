#include "client/render/ground_cache.h"

#include <algorithm>
#include <cmath>

#include "platform/context_cache.h"

namespace render {
namespace {

constexpr int kSide = GroundCache::kTile + 2 * GroundCache::kApron;
constexpr int kCells = GroundCache::kTile / GroundCache::kCell;
static_assert(kCells * kCells <= 64, "a tile's cells are bits of one word");
static_assert(kCells * GroundCache::kCell == GroundCache::kTile, "cells fill a tile");
constexpr int kAtlasCols = 8;

uint64_t mixIn(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

uint64_t hexBits(hexmap::Hex h) {
  return uint64_t(uint32_t(h.Q)) << 32 | uint32_t(h.R);
}

// What the kept ground of hex h shows besides its neighbours' ground.
uint64_t signatureOf(const state::Game& g, const GroundMarks& gm, hexmap::Hex h, bool far,
                     const GroundCache::Covered& covered) {
  uint64_t s = mixIn(0, uint64_t(g.GroundAt(h)) + 1);
  if (const auto* roads = gm.RoadNeighbours(h)) {
    s = mixIn(s, 0x5151);
    for (hexmap::Hex n : *roads) s = mixIn(s, hexBits(n));
  }
  if (const platform::Color* c = gm.FlagAt(h))
    s = mixIn(s, 0x10000000ull | uint64_t(c->r) << 24 | uint64_t(c->g) << 16 | c->b << 8 | c->a);
  if (g.Bridges.count(h)) s = mixIn(s, 0xb41d);
  if (far) {
    auto t = g.Trees.find(h);
    s = mixIn(s, t == g.Trees.end() ? 0 : uint64_t(t->second) + 1);
    s = mixIn(s, covered(h) ? 0xc0 : 0x0c);
  }
  return s;
}

}  // namespace

uint64_t GroundCache::Cover::cellsOf(const WorldFrame& f, hexmap::Hex h, double side, double up) {
  // The land of a hex stays within 1.3 hex sizes of its centre to the sides
  // and below, and a tree on it reaches up to 2.4; a road, a flag or a deck
  // stays within one hex size.
  const hexmap::Point c = f.l.ToPixel(h);
  const double x0 = c.X - kApron - side * f.hs - 3, x1 = c.X - kApron + side * f.hs + 3;
  const double y0 = c.Y - kApron - up * f.hs - 3, y1 = c.Y - kApron + side * f.hs + 3;
  if (x1 < 0 || y1 < 0 || x0 >= kTile || y0 >= kTile) return 0;
  const int cx0 = std::clamp(int(std::floor(x0 / kCell)), 0, kCells - 1);
  const int cx1 = std::clamp(int(std::floor(x1 / kCell)), 0, kCells - 1);
  const int cy0 = std::clamp(int(std::floor(y0 / kCell)), 0, kCells - 1);
  const int cy1 = std::clamp(int(std::floor(y1 / kCell)), 0, kCells - 1);
  uint64_t bits = 0;
  for (int y = cy0; y <= cy1; ++y)
    for (int x = cx0; x <= cx1; ++x) bits |= uint64_t(1) << (y * kCells + x);
  return bits;
}

void GroundCache::Clear() {
  tiles_.clear();
  freeSlots_.clear();
  for (int s = slots_ - 1; s >= 0; --s) freeSlots_.push_back(s);
}

int GroundCache::TilesKept() const {
  int n = 0;
  for (const auto& [k, t] : tiles_) n += t.slot >= 0;
  return n;
}

bool GroundCache::ensureAtlas(int screenW, int screenH) {
  // Every tile the screen can touch, with a row and a column to spare for
  // the tiles that come into view while the others are still kept.
  const int need = (screenW / kTile + 3) * (screenH / kTile + 3);
  std::shared_ptr<void>& token = platform::ContextCacheSlot("render.groundCache");
  if (!token) token = std::make_shared<int>(0);
  if (!context_.expired() && context_.lock() == token && slots_ >= need) return true;
  context_ = token;
  int rows = kAtlasCols;
  while (rows * kAtlasCols < need) rows *= 2;
  landAtlas_ = platform::Image::New(kAtlasCols * kSide, rows * kSide);
  marksAtlas_ = platform::Image::New(kAtlasCols * kSide, rows * kSide);
  cols_ = kAtlasCols;
  slots_ = rows * kAtlasCols;
  Clear();
  return true;
}

platform::Image GroundCache::slotImage(const platform::Image& atlas, int slot) const {
  return atlas.SubImage({(slot % cols_) * kSide, (slot / cols_) * kSide, kSide, kSide});
}

int GroundCache::takeSlot(uint64_t frame) {
  if (!freeSlots_.empty()) {
    const int s = freeSlots_.back();
    freeSlots_.pop_back();
    return s;
  }
  // The tile seen longest ago gives up its picture; none the screen shows
  // this frame can, and the atlas has room for all of those.
  auto oldest = tiles_.end();
  for (auto it = tiles_.begin(); it != tiles_.end(); ++it)
    if (it->second.slot >= 0 && it->second.lastUsed < frame &&
        (oldest == tiles_.end() || it->second.lastUsed < oldest->second.lastUsed))
      oldest = it;
  if (oldest == tiles_.end()) return -1;
  const int s = oldest->second.slot;
  tiles_.erase(oldest);
  return s;
}

void GroundCache::markStale(hexmap::Hex h) {
  // A hex's picture follows its neighbours' ground (walls, seams, shores), so
  // a change reaches as far as what its neighbours draw.
  const double hs = look_.hexSize;
  const hexmap::Point p = hexmap::Layout{hs, 0, 0}.ToPixel(h);
  const double x0 = p.X - 3.2 * hs - 4 + fracX_ - kApron, x1 = p.X + 3.2 * hs + 4 + fracX_ + kApron;
  const double y0 = p.Y - 4.2 * hs - 4 + fracY_ - kApron, y1 = p.Y + 3.2 * hs + 4 + fracY_ + kApron;
  const int i0 = int(std::floor(x0 / kTile)), i1 = int(std::floor(x1 / kTile));
  const int j0 = int(std::floor(y0 / kTile)), j1 = int(std::floor(y1 / kTile));
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i)
      if (auto it = tiles_.find({i, j}); it != tiles_.end()) it->second.stale = true;
}

void GroundCache::checkWorld(const WorldFrame& f, const GroundMarks& gm, const Covered& covered) {
  const state::Game& g = f.g;
  size_t territory = 0;
  for (const auto& [owner, hexes] : g.Territory) territory += hexes.size();
  size_t roads = 0;
  for (const auto& [owner, paths] : g.Roads)
    for (const auto& path : paths) roads += path.size();
  const WorldKey key{
      &g,        g.Revision,       g.TileRevision(), g.Snapshots,        roads,
      territory, g.Bridges.size(), g.Trees.size(),   g.Buildings.size(), g.Players.size()};
  if (key == worldKey_) return;
  worldKey_ = key;
  size_t changed = 0;
  std::vector<hexmap::Hex> stale;
  for (const auto& [h, t] : g.Tiles) {
    const uint64_t s = signatureOf(g, gm, h, look_.far, covered);
    auto [it, added] = signatures_.try_emplace(h, s);
    if (!added && it->second == s) continue;
    it->second = s;
    ++changed;
    if (stale.size() < g.Tiles.size() / 8) stale.push_back(h);
  }
  // Hexes that left the map changed too.
  if (signatures_.size() > g.Tiles.size()) {
    for (auto it = signatures_.begin(); it != signatures_.end();)
      if (!g.Tiles.count(it->first)) {
        if (stale.size() < g.Tiles.size() / 8) stale.push_back(it->first);
        ++changed;
        it = signatures_.erase(it);
      } else {
        ++it;
      }
  }
  if (changed == 0) return;
  // A new map, or most of one, is painted afresh rather than hex by hex.
  if (changed > stale.size()) {
    for (auto& [k, t] : tiles_) t.stale = true;
    return;
  }
  for (hexmap::Hex h : stale) markStale(h);
}

void GroundCache::paintTile(const WorldFrame& f, TileKey k, Tile& t, const Paint& paint) {
  if (t.slot < 0) t.slot = takeSlot(frame_);
  t.stale = false;
  t.lastUsed = frame_;
  if (t.slot < 0) return;
  // The tile's own camera puts the world where the tile's picture holds it:
  // its core starts kApron pixels in, on the grid of fracX_ and fracY_.
  Camera cam;
  cam.HexSize = f.hs;
  cam.SetScreen(kSide, kSide);
  cam.OffsetX = -k.i * double(kTile) + kApron + fracX_ - kSide * 0.5;
  cam.OffsetY = -k.j * double(kTile) + kApron + fracY_ - kSide * 0.5;
  platform::Image land = slotImage(landAtlas_, t.slot);
  platform::Image marks = slotImage(marksAtlas_, t.slot);
  land.Clear();
  marks.Clear();
  // The frame's own switches: small as the screen's frame has it (its hex
  // size is the same, so reduced detail alone decides the rest).
  const Effects fx{true, f.small};
  WorldFrame lf(land, f.g, cam, f.sp, fx, f.showGrid);
  WorldFrame mf(marks, f.g, cam, f.sp, fx, f.showGrid);
  lf.staticOnly = mf.staticOnly = true;
  t.cover = {};
  paint(lf, mf, t.cover);
  ++painted_;
  if (t.cover.land == 0 && t.cover.marks == 0) {
    freeSlots_.push_back(t.slot);
    t.slot = -1;
  }
}

void GroundCache::Draw(const WorldFrame& f, platform::Image& land, platform::Image& marks,
                       const GroundMarks& gm, const Covered& covered, const Paint& paint) {
  ++frame_;
  ensureAtlas(f.cam.ScreenW, f.cam.ScreenH);
  const Look look{f.hs, f.small, f.far, f.showGrid};
  if (look != look_) {
    Clear();
    look_ = look;
    fracX_ = f.l.OriginX - std::floor(f.l.OriginX);
    fracY_ = f.l.OriginY - std::floor(f.l.OriginY);
    // The signatures of plants depend on the zoom; all are taken afresh.
    signatures_.clear();
    worldKey_ = {};
  }
  checkWorld(f, gm, covered);

  // Where tile (0, 0)'s core starts on the screen; whole pixels from the
  // origin when the camera stands on the grid the tiles were painted on.
  const double baseX = f.l.OriginX - fracX_, baseY = f.l.OriginY - fracY_;
  const int i0 = int(std::floor(-baseX / kTile)),
            i1 = int(std::floor((f.cam.ScreenW - baseX) / kTile));
  const int j0 = int(std::floor(-baseY / kTile)),
            j1 = int(std::floor((f.cam.ScreenH - baseY) / kTile));
  landQuads_.clear();
  marksQuads_.clear();
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      Tile& t = tiles_[{i, j}];
      if (t.lastUsed == 0 || t.stale) paintTile(f, {i, j}, t, paint);
      t.lastUsed = frame_;
      if (t.slot < 0) continue;
      const float sx = float((t.slot % cols_) * kSide + kApron);
      const float sy = float((t.slot / cols_) * kSide + kApron);
      const double dx = baseX + i * double(kTile), dy = baseY + j * double(kTile);
      for (int c = 0; c < kCells * kCells; ++c) {
        const uint64_t bit = uint64_t(1) << c;
        if (!((t.cover.land | t.cover.marks) & bit)) continue;
        const int cx = (c % kCells) * kCell, cy = (c / kCells) * kCell;
        const float x0 = float(dx + cx), y0 = float(dy + cy);
        const float x1 = x0 + kCell, y1 = y0 + kCell;
        const float u0 = sx + float(cx), v0 = sy + float(cy);
        const float u1 = u0 + kCell, v1 = v0 + kCell;
        for (auto* quads : {&landQuads_, &marksQuads_}) {
          if (!((quads == &landQuads_ ? t.cover.land : t.cover.marks) & bit)) continue;
          quads->push_back({x0, y0, u0, v0});
          quads->push_back({x1, y0, u1, v0});
          quads->push_back({x1, y1, u1, v1});
          quads->push_back({x0, y1, u0, v1});
        }
      }
    }
  const size_t most = std::max(landQuads_.size(), marksQuads_.size()) / 4;
  for (size_t q = indices_.size() / 6; q < most; ++q)
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(uint32_t(4 * q) + k);
  // On the grid the tiles were painted on, every pixel takes one texel, and
  // the nearest one is the same as a filtered one but far cheaper to sample
  // on a software rasteriser; off it the pictures are resampled.
  const bool onGrid = f.l.OriginX - std::floor(f.l.OriginX) == fracX_ &&
                      f.l.OriginY - std::floor(f.l.OriginY) == fracY_;
  const platform::Filter filter = onGrid ? platform::Filter::Nearest : platform::Filter::Linear;
  if (!landQuads_.empty())
    land.DrawTriangles(landQuads_, std::span(indices_).first(landQuads_.size() / 4 * 6), landAtlas_,
                       filter);
  if (!marksQuads_.empty())
    marks.DrawTriangles(marksQuads_, std::span(indices_).first(marksQuads_.size() / 4 * 6),
                        marksAtlas_, filter);
}

}  // namespace render
