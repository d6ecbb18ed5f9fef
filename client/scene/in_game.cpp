// The in-game screen as a world viewer: the camera follows the player's pans
// and zooms, and the map is drawn as flat hexes with the buildings and
// settlers on it. The full world frame with terrain relief, water, vegetation
// and buildings replaces drawInGame's body as it is built.

#include <cmath>

#include "client/i18n/i18n.h"
#include "client/render/palette.h"
#include "client/scene/game.h"
#include "client/scene/ui.h"
#include "platform/debug_font.h"
#include "platform/vector.h"

namespace scene {

void Game::updateInGame(const input::Actions& a, double dt) {
  if (!world.Paused) world.Advance(dt);
  cam.Pan(a.PanDX, a.PanDY);
  if (a.ZoomDelta != 0) cam.Zoom(a.ZoomDelta, curX, curY);
  cam.ClampToMap(world.MapRadius);
  if (raw && raw->KeyPressed(platform::Key::G)) showGrid = !showGrid;
  if (a.Cancel) {
    // Until the in-game menu exists, Cancel leaves the game for the browser.
    send("LeaveGame");
    phase = PhaseBrowser;
    send("ListGames");
  }
}

void Game::drawInGame(platform::Image& screen) {
  screen.Fill({20, 36, 58, 255});
  const hexmap::Layout l = cam.Layout();
  const double m = 64 + 2 * cam.HexSize;
  std::vector<platform::tess::Point> pts(6);
  auto visible = [&](const hexmap::Point& p) {
    return p.X > -m && p.X < screenW + m && p.Y > -m && p.Y < screenH + m;
  };
  for (const auto& [h, t] : world.Tiles) {
    const auto c = l.ToPixel(h);
    if (!visible(c)) continue;
    const auto corners = l.Corners(h);
    for (int i = 0; i < 6; ++i)
      pts[size_t(i)] = {float(corners[size_t(i)].X), float(corners[size_t(i)].Y)};
    platform::Color col = render::TerrainColor(t.Name);
    // A little per-hex variation keeps large areas from looking flat.
    const uint32_t v = uint32_t(h.Q * 73856093) ^ uint32_t(h.R * 19349663);
    const int d = int(v % 17) - 8;
    auto shade = [d](uint8_t x) { return uint8_t(std::clamp(int(x) + d, 0, 255)); };
    col = {shade(col.r), shade(col.g), shade(col.b), 255};
    platform::FillPolygon(screen, pts, col);
    if (showGrid) {
      platform::StrokePath(screen,
                           [&] {
                             platform::Path p;
                             for (int i = 0; i < 6; ++i)
                               (i ? p.LineTo(pts[size_t(i)].x, pts[size_t(i)].y)
                                  : p.MoveTo(pts[size_t(i)].x, pts[size_t(i)].y));
                             p.Close();
                             return p;
                           }(),
                           1, {0, 0, 0, 60});
    }
    auto trees = world.Trees.find(h);
    if (trees != world.Trees.end()) {
      const int n = std::min(trees->second, 5);
      for (int i = 0; i < n; ++i) {
        const double ang = i * 2.4, r = cam.HexSize * 0.45 * (i ? 1 : 0);
        platform::FillCircle(screen, float(c.X + std::cos(ang) * r),
                             float(c.Y + std::sin(ang) * r * 0.6), float(cam.HexSize * 0.22),
                             {30, 80, 40, 255});
      }
    }
  }
  for (const auto& [id, b] : world.Buildings) {
    const auto c = l.ToPixel(b.Hex);
    if (!visible(c)) continue;
    int color = -1;
    if (auto p = world.Players.find(b.OwnerID); p != world.Players.end()) color = p->second.Color;
    const float s = float(cam.HexSize);
    const platform::Color owner = render::PlayerColor(color);
    const float rise = b.Done() ? 1.0f : 0.3f + 0.7f * float(b.Construction) / 100.0f;
    platform::FillRect(screen, float(c.X) - s * 0.45f, float(c.Y) - s * 0.7f * rise, s * 0.9f,
                       s * 0.7f * rise, {150, 120, 90, 255});
    platform::StrokeRect(screen, float(c.X) - s * 0.45f, float(c.Y) - s * 0.7f * rise, s * 0.9f,
                         s * 0.7f * rise, 2, owner);
  }
  for (const auto& [id, st] : world.Settlers) {
    const auto f = world.SettlerPos(st);
    const double x = l.OriginX + l.Size * (1.7320508075688772 * f.Q + 0.8660254037844386 * f.R);
    const double y = l.OriginY + l.Size * 1.5 * f.R;
    int color = -1;
    if (auto p = world.Players.find(st.OwnerID); p != world.Players.end()) color = p->second.Color;
    platform::FillCircle(screen, float(x), float(y), float(cam.HexSize * 0.12),
                         render::PlayerColor(color));
  }
  if (world.Paused) centerBlock(screen, {"PAUSE"}, screenW, screenH);
}

}  // namespace scene
