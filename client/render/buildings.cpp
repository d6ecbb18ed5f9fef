#include "client/render/buildings.h"

#include <algorithm>
#include <cmath>

#include "client/render/building_props.h"
#include "client/render/figures.h"
#include "client/render/goods_icons.h"
#include "client/render/ground_overlays.h"
#include "client/render/hash.h"
#include "client/render/palette.h"
#include "client/state/buildings.h"
#include "platform/vector.h"

namespace render {
namespace {

using platform::Color;

// Delivered materials show as at most this many cubes, five to a row.
constexpr int kMaxSiteCubes = 12;
// Food counts come from the server unbounded; a row of this many loaves still
// fits over a building, and more would run across its neighbours.
constexpr int kMaxLoaves = 5;
constexpr int kMaxGoodsPiles = 3;

void disc(platform::Image& dst, double x, double y, double r, Color c) {
  fillDisc(dst, x, y, r, c);
}

// The picture of a site: the whole building as an 18 % ghost, and the built
// share of it solid from the ground up, at least one row once work started.
void drawSitePicture(platform::Image& dst, const platform::Image& img, int construction, double cx,
                     double anchorY, double targetH) {
  drawPicture(dst, img, cx, anchorY, targetH, {0.18f, 0.18f, 0.18f, 0.18f});
  if (construction <= 0) return;
  const int revealH = std::max(1, int(construction / 100.0 * img.Height()));
  const platform::Image part = img.SubImage({0, img.Height() - revealH, img.Width(), revealH});
  const double k = targetH / img.Height();
  platform::DrawImageOptions o;
  o.geom.Translate(-img.Width() / 2.0, -revealH);
  o.geom.Scale(k, k);
  o.geom.Translate(cx, anchorY);
  o.filter = platform::Filter::Linear;
  dst.DrawImage(part, o);
}

void drawScaffold(platform::Image& dst, double cx, double groundY, double targetH, double frac) {
  if (targetH < 8) return;
  const double w = std::max(0.045 * targetH, 1.0);
  const double poleH = (0.45 + 0.5 * frac) * targetH, half = 0.34 * targetH;
  const double xl = cx - half, xr = cx + half, yb = groundY, yt = groundY - poleH,
               ymid = groundY - 0.55 * poleH;
  const Color wood{156, 116, 72, 235};
  auto line = [&](double x0, double y0, double x1, double y1, double width, Color c) {
    platform::StrokeLine(dst, float(x0), float(y0), float(x1), float(y1), float(width), c);
  };
  line(xl, yb, xl, yt, w, wood);
  line(xr, yb, xr, yt, w, wood);
  line(xl, yt, xr, yt, 0.8 * w, wood);
  line(xl, ymid, xr, ymid, 0.8 * w, wood);
  line(xl, yb, xr, ymid, 0.7 * w, {156, 116, 72, 170});
}

// Three puffs of dust rise from a site being worked on, each fading over a
// two-second cycle, a little more than a third of a cycle apart.
void drawDust(const WorldFrame& f, const protocol::Building& b, double cx, double groundY,
              double targetH) {
  const uint32_t h = hashStr(b.ID);
  for (uint32_t k = 0; k < 3; ++k) {
    const double cyc = std::fmod(0.5 * f.g.AnimTime + (h % 97) / 97.0 + 0.37 * k, 1.0);
    const double c = cyc < 0 ? cyc + 1 : cyc;
    disc(f.dst, cx + (jitter(7 * h + 131 * k) - 0.5) * 0.5 * targetH,
         groundY - (0.4 * c + 0.05) * targetH, (0.08 * c + 0.05) * targetH,
         scaleAlpha({205, 198, 185, 255}, int((1 - c) * 70)));
  }
}

// The delivered materials as cubes in the colours of their resources, taken in
// catalogue order, so that the first resources of the order win the places.
void drawSiteMaterials(const WorldFrame& f, double cx, double groundY,
                       const protocol::Building& b) {
  const double s = std::max(0.16 * f.hs, 3.0);
  const auto& all = types::AllResources();
  int idx = 0;
  for (size_t i = 0; i < all.size() && idx < kMaxSiteCubes; ++i) {
    const int n = std::min(b.Build[i], kMaxSiteCubes - idx);
    if (n <= 0) continue;
    const Color c = ResourceColor(all[i].Name);
    for (int k = 0; k < n; ++k, ++idx) {
      const int row = idx / 5, col = idx % 5;
      const float x = float(cx - 5 * s * 0.55 + col * s * 1.1);
      const float y = float(groundY + 0.12 * f.hs - row * s * 1.05 - s);
      // The dark edge as a square a pixel larger under the cube's colour
      // a pixel smaller: the same pixels as a one-pixel outline over the
      // fill, in two rectangles instead of a fill and four strokes.
      platform::FillRect(f.dst, x - 0.5f, y - 0.5f, float(s) + 1, float(s) + 1, {30, 25, 20, 255},
                         false);
      platform::FillRect(f.dst, x + 0.5f, y + 0.5f, float(s) - 1, float(s) - 1, c, false);
    }
  }
}

void drawSite(const WorldFrame& f, const protocol::Building& b, const BuildingGeom& g) {
  const int construction = std::clamp(b.Construction, 0, 99);
  drawScaffold(f.dst, g.cx, g.groundY, g.targetH, construction / 100.0);
  if (construction > 0 && !f.small) drawDust(f, b, g.cx, g.groundY, g.targetH);
  drawSiteMaterials(f, g.cx, g.groundY, b);
  const double barW = 1.2 * f.hs, left = g.cx - 0.5 * barW, top = g.groundY + 4;
  platform::FillRect(f.dst, float(left), float(top), float(barW), 4, {30, 30, 30, 210}, false);
  if (construction > 0)
    platform::FillRect(f.dst, float(left), float(top), float(construction * barW / 100), 4,
                       {240, 220, 80, 255}, false);
  if (b.Priority)
    drawStar(f.dst, g.cx, g.groundY - 0.7 * g.targetH, 0.28 * f.hs, {250, 220, 80, 255});
}

// Six puffs on a flattened ring that widens and fades for 0.8 s after the
// building was seen to finish.
void drawCompletionBurst(const WorldFrame& f, const protocol::Building& b, const BuildingGeom& g) {
  if (f.small) return;
  auto it = f.g.Completions.find(b.ID);
  if (it == f.g.Completions.end()) return;
  const double p = (f.g.AnimTime - it->second) / 0.8;
  if (p < 0 || p >= 1) return;
  const Color c = scaleAlpha({215, 208, 195, 255}, int((1 - p) * 150));
  for (int k = 0; k < 6; ++k) {
    const double ang = 0.7 * p + k * M_PI / 3, r = (0.12 + 0.5 * p) * g.targetH;
    disc(f.dst, g.cx + std::cos(ang) * r, g.groundY - 0.06 * g.targetH + std::sin(ang) * r * 0.35,
         (1 - 0.4 * p) * 0.09 * g.targetH, c);
  }
}

void drawNightLights(const WorldFrame& f, const protocol::Building& b, const BuildingGeom& g) {
  const double night = f.night;
  if (night <= 0.08 || f.hs < 20) return;
  if (b.Occupied) {
    drawGlow(f.dst, g.cx, g.groundY - 0.32 * g.targetH, 0.5 * g.targetH, 0.34 * g.targetH,
             0.7 * night);
    // A window keeps the size it has on a one-hex building: scaled with a
    // castle's height it grew into a pale disc as wide as a tower.
    const double wr = 0.035 * std::min(g.targetH, 1.9 * f.hs), wy = g.groundY - 0.3 * g.targetH;
    const Color lamp{255, 226, 150, uint8_t(200 * night)};
    disc(f.dst, g.cx - 0.1 * g.targetH, wy, wr, lamp);
    disc(f.dst, g.cx + 0.12 * g.targetH, wy + 2 * wr, wr, lamp);
  }
  if (b.Type != "Headquarters" && b.Type != "TradingPost") return;
  const double hs = f.hs, foot = g.groundY + 0.06 * hs, top = foot - 0.55 * hs;
  const double phase = (hashStr(b.ID) % 628) / 100.0;
  for (int ti = 0; ti < 2; ++ti) {
    const double x = g.cx + (ti ? 0.85 : -0.85) * g.ringR;
    platform::StrokeLine(f.dst, float(x), float(foot), float(x), float(top),
                         float(std::max(0.045 * hs, 1.2)), {92, 66, 40, 255});
    const double fl = (1 + 0.22 * std::sin(13 * f.g.AnimTime + 2.4 * ti + phase)) * 0.09 * hs;
    drawGlow(f.dst, x, top, 4.5 * fl, 3.6 * fl, 0.75 * night);
    disc(f.dst, x, top, fl, {255, 150, 60, uint8_t(230 * night)});
    disc(f.dst, x, top - 0.5 * fl, 0.55 * fl, {255, 226, 140, uint8_t(240 * night)});
  }
}

// A row of loaves, one per unit of food, over a building that needs a worker;
// a worker without food shows an empty ring instead.
void drawFoodStatus(const WorldFrame& f, double cx, double y, const protocol::Building& b) {
  if (!b.Type.Props().NeedsWorker) return;
  if (b.Food > 0) {
    const int n = std::min(b.Food, kMaxLoaves);
    const double s = std::max(0.14 * f.hs, 3.0);
    for (int i = 0; i < n; ++i) {
      const double x = cx - (n - 1) * s * 0.8 + i * s * 1.6;
      disc(f.dst, x, y, 0.55 * s, ResourceColor("Bread"));
      strokeRing(f.dst, x, y, 0.55 * s, 1, {60, 40, 20, 255});
    }
  } else if (b.Occupied) {
    strokeRing(f.dst, cx, y, 0.15 * f.hs, 1.5, {120, 110, 95, 150});
  }
}

// Up to three piles of a good beside the building. Wood and planks lie as log
// piles, planks tinted lighter; every other good shows its own icon, so that
// a bakery's bread does not look like a woodpile.
void drawGoodsStacks(const WorldFrame& f, double cx, double cy, std::string_view res, int count,
                     double baseX) {
  if (count < 1) return;
  const platform::Image pile = f.sp.Object("logPile");
  const bool logs = res == "Wood" || res == "Planks";
  for (int i = 0; i < std::min(count, kMaxGoodsPiles); ++i) {
    const double x = baseX + cx + i * 0.24 * f.hs, y = cy + 0.6 * f.hs;
    if (logs && pile.Valid() && pile.Height() > 0) {
      const double k = f.hs / 70 * 0.5;
      platform::DrawImageOptions o;
      o.geom.Translate(-pile.Width() / 2.0, -pile.Height());
      o.geom.Scale(k, k);
      o.geom.Translate(x, y);
      o.filter = platform::Filter::Linear;
      if (res == "Planks") o.colorScale = platform::ColorScale::FromColor({210, 185, 130, 255});
      f.dst.DrawImage(pile, o);
    } else if (logs) {
      platform::FillRect(f.dst, float(x - 0.1 * f.hs), float(y - 0.2 * f.hs), float(0.2 * f.hs),
                         float(0.2 * f.hs), ResourceColor(res));
    } else {
      DrawGoodIcon(f.dst, res, x, y - 0.1 * f.hs, 0.2 * f.hs);
    }
  }
}

void drawFinished(const WorldFrame& f, const protocol::Building& b, const BuildingGeom& g) {
  drawCompletionBurst(f, b, g);
  drawNightLights(f, b, g);
  drawBuildingProps(f, g.cx, g.groundY, b.Type.Name);
  drawBuildingActivity(f, b, g.cx, g.groundY, g.targetH, b.Occupied && !state::BuildingStarved(b));
  drawFoodStatus(f, g.cx, g.groundY - 0.95 * g.targetH, b);
  const types::BuildingProps& p = b.Type.Props();
  if (!p.Produce.Name.empty() && b.Output > 0)
    drawGoodsStacks(f, g.cx, g.cy, p.Produce.Name, b.Output, 0.18 * f.hs);
  if (p.ConsumeAmount > 0 && b.Input > 0)
    drawGoodsStacks(f, g.cx, g.cy, p.Consume.Name, b.Input, -0.7 * f.hs);
}

}  // namespace

BuildingGeom buildingGeom(const WorldFrame& f, const protocol::Building& b) {
  // The layout is affine, so the mean of the footprint's centres is the
  // centre of the point halfway along the square's diagonal: no need to list
  // the hexes each frame.
  const int side = state::FootprintSide(b.Type);
  const double half = (side - 1) / 2.0;
  const hexmap::Point c = interpPixel(f.l, {double(b.Hex.Q) + half, double(b.Hex.R) + half});
  BuildingGeom g;
  g.cx = c.X;
  g.cy = c.Y - liftOf(f.g, b.Hex, f.hs);
  const bool big = side > 1;
  g.ringR = (big ? 0.95 : 0.45) * f.hs;
  g.groundY = g.cy + (big ? 0.55 : 0.42) * f.hs;
  g.targetH = (big ? 4.2 : 1.9) * f.hs;
  g.anchorY = g.groundY + 0.14 * g.targetH;
  return g;
}

void drawBuilding(const WorldFrame& f, const protocol::Building& b) {
  if (b.Type == "Bridge") {
    drawBridgeBuilding(f, b);
    return;
  }
  const BuildingGeom g = buildingGeom(f, b);
  const Color oc = ownerColor(f.g, b.OwnerID);
  drawShadow(f.dst, g.cx, g.groundY, 1.15 * g.ringR, 0.45 * g.ringR);
  strokeRing(f.dst, g.cx, g.groundY, g.ringR, 3, {oc.r, oc.g, oc.b, 230});

  platform::Image img = f.sp.BuildingObject(b.Type.Name);
  platform::Image nrm = f.sp.NormalForBuilding(b.Type.Name);
  if (b.Type == "Mill" && millUsesWind(f, b.Hex)) {
    if (platform::Image wind = f.sp.Object("windmill"); wind.Valid()) {
      img = wind;
      nrm = f.sp.NormalObject("windmill");
    }
  }
  if (!img.Valid() || img.Height() == 0) {
    // Kinds without a picture of their own stand as a block in the owner's colour.
    platform::FillRect(f.dst, float(g.cx - 0.5 * f.hs), float(g.cy - 0.5 * f.hs), float(f.hs),
                       float(f.hs), oc);
  } else if (!b.Done()) {
    // A site shows the building as it will look, from the same relit picture
    // as the finished one: the plain original lies on a later atlas page, and
    // drawing from it would cost two draw calls per site.
    const platform::Image lit = f.sp.LitPicture(img, nrm);
    drawSitePicture(f.dst, lit.Valid() ? lit : img, b.Construction, g.cx, g.anchorY, g.targetH);
  } else if (!f.sp.drawLitSprite(f.dst, img, nrm, g.cx, g.anchorY, g.targetH)) {
    drawPicture(f.dst, img, g.cx, g.anchorY, g.targetH);
  }

  // Far away a building is its picture in its owner's ring; its goods, lights
  // and workers' marks would be specks.
  if (f.far) return;
  if (b.Occupied) disc(f.dst, g.cx + g.ringR, g.groundY - 0.5 * g.targetH, 3, {255, 255, 255, 255});
  if (b.Done())
    drawFinished(f, b, g);
  else
    drawSite(f, b, g);
}

}  // namespace render
