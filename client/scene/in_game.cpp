// The in-game controls: every update hands the player's input to the top
// overlay, if one is open, or else turns it into the camera's movement, the
// build choice, road drawing and the commands the server decides on.

#include "client/scene/in_game_rules.h"
#include "client/scene/in_game_screen.h"
#include "common/catalog/buildings.h"

namespace scene {

void InGameScreen::Open(Overlay o) {
  opening_.push_back(std::move(o));
}

void InGameScreen::Update(Context& ctx, const input::Actions& a, double dt) {
  updateInGame(ctx, a, dt);
  // Overlays opened during the update go on top only now, so that none is
  // added to the stack while one of its members runs.
  for (Overlay& o : opening_) overlays.push_back(std::move(o));
  opening_.clear();
}

void InGameScreen::updateInGame(Context& ctx, const input::Actions& a, double dt) {
  state::Game& world = ctx.world;
  render::Camera& cam = ctx.cam;
  // While paused, or while the connection is away, the animation clock and
  // the tick estimate stand still.
  if (!world.Paused && !reconnect.Active()) world.Advance(dt);
  stats.Observe(world);
  messages.Observe(world, world.GameTime());
  // The bindings open over whatever is on top, which they then hold.
  if (a.Help && !Has<HelpOverlay>()) {
    ctx.playSound("click");
    Open(HelpOverlay{});
    return;
  }
  if (!overlays.empty()) {
    // The top overlay owns the whole update, so that the arrow keys move its
    // selection and not the camera. It answers whether it stays open.
    const bool keep = std::visit([&](auto& o) { return o.Update(ctx, *this, a); }, overlays.back());
    if (!keep) overlays.pop_back();
    return;
  }
  if (updatePickMenu(ctx, a)) return;

  const int curX = ctx.curX, curY = ctx.curY;
  if (a.Pause) {
    ctx.playSound("click");
    togglePause(ctx);
  }
  if (a.Grid) ctx.showGrid = !ctx.showGrid;
  if (a.Stats) {
    ctx.playSound("click");
    Open(StatsOverlay{statsGood});
    return;
  }
  if (a.Messages) {
    openMessages(ctx);
    return;
  }
  if (a.BuildHelp) {
    ctx.playSound("click");
    ctx.toggleBuildHelp();
  }
  if (a.Demolish) askDemolish(ctx, hexAt(ctx, curX, curY));
  if (a.Priority) togglePriority(ctx, hexAt(ctx, curX, curY));

  // Drags move the view by the distance the pointer went; keys, the stick
  // and the screen's edge by their speed over the time this update covers.
  cam.Pan(a.PanDX + a.ScrollX * dt, a.PanDY + a.ScrollY * dt);
  if (a.ZoomDelta != 0) cam.Zoom(a.ZoomDelta, curX, curY);
  // A click on the minimap shows that part of the map and goes no further:
  // the world under the minimap is hidden, so nothing is built or drawn
  // there. Enter keeps finishing roads wherever the pointer rests.
  const bool onMinimap = a.Confirm && !a.Finish &&
                         centerOnMinimap(ctx, int(curX / ctx.uiScale), int(curY / ctx.uiScale));
  cam.ClampToMap(world.MapRadius);
  if (onMinimap) return;

  if (a.Road) {
    roadMode = !roadMode;
    roadPath.clear();
    if (roadMode) selectedBuild = -1;
    return;
  }
  if (a.Create && !roadMode) {
    roadMode = true;
    roadPath.clear();
    selectedBuild = -1;
    return;
  }
  chooseBuild(a);
  if (roadMode) {
    updateRoadMode(ctx, a);
    return;
  }
  if (a.Cancel) {
    // The first Escape drops the chosen kind, the next one opens the menu.
    if (selectedBuild >= 0)
      selectedBuild = -1;
    else
      openInGameMenu(ctx);
    return;
  }
  if (a.Confirm) {
    const hexmap::Hex h = hexAt(ctx, curX, curY);
    if (selectedBuild < 0) {
      // Only an own finished trading post opens anything.
      openTrade(ctx, h);
      return;
    }
    // No local check holds the command back: the server has the last word,
    // and the choice stays so that several can be placed in a row.
    placeBuilding(ctx, types::PlaceableBuildings()[size_t(selectedBuild)], h);
  }
}

void InGameScreen::togglePause(Context& ctx) {
  // Flipped at once so the banner shows without a round trip; the server's
  // answer sets the final value.
  ctx.world.Paused = !ctx.world.Paused;
  // A pause has no place: a refusal of it is not filed at the last site.
  lastCommandAt.reset();
  ctx.send("Pause");
}

void InGameScreen::togglePriority(Context& ctx, hexmap::Hex h) {
  const state::Game& world = ctx.world;
  // A bridge lies on water, where the cursor rarely rests: pointing at the
  // shore next to an own unfinished bridge means that bridge.
  if (!canSetPriority(world, h)) {
    for (int d = 0; d < 6; ++d) {
      const protocol::Building* b = buildingAt(world, h.Neighbor(d));
      if (b && b->OwnerID == world.YouID && b->Type.Name == "Bridge" && !b->Done()) {
        h = h.Neighbor(d);
        break;
      }
    }
  }
  if (canSetPriority(world, h)) sendPriority(ctx, h);
}

void InGameScreen::sendPriority(Context& ctx, hexmap::Hex h) {
  ctx.playSound("click");
  lastCommandAt = h;
  protocol::SetPriority m;
  m.Hex = h;
  ctx.send("SetPriority", m);
}

void InGameScreen::chooseBuild(const input::Actions& a) {
  const int n = int(types::PlaceableBuildings().size());
  auto choose = [&](int index) {
    selectedBuild = index;
    roadMode = false;
    roadPath.clear();
  };
  if (a.SelectSlot >= 1 && a.SelectSlot <= n) choose(a.SelectSlot - 1);
  // C++'s remainder keeps the dividend's sign, so from "none" (-1) the step
  // back lands on the last slot but one, and the step forward on the first.
  if (a.BuildNext) choose((((selectedBuild + 1) % n) + n) % n);
  if (a.BuildPrev) choose((((selectedBuild - 1) % n) + n) % n);
}

void InGameScreen::askDemolish(Context& ctx, hexmap::Hex h) {
  if (!canDemolish(ctx.world, h)) return;
  ctx.playSound("click");
  // The dialog sends the command once confirmed; it is about this hex.
  lastCommandAt = h;
  Open(DemolishDialog{h});
}

void InGameScreen::placeBuilding(Context& ctx, const types::BuildingType& bt, hexmap::Hex h) {
  ctx.playSound("click");
  lastCommandAt = h;
  protocol::PlaceBuilding m;
  m.BuildingType = bt;
  m.Hex = h;
  ctx.send("PlaceBuilding", m);
}

void InGameScreen::updateRoadMode(Context& ctx, const input::Actions& a) {
  if (a.Create || a.Finish) {
    // A road needs two ends; a single hex is only dropped.
    if (roadPath.size() >= 2) {
      ctx.playSound("click");
      protocol::BuildRoad m;
      m.Path = roadPath;
      lastCommandAt = roadPath.front();
      ctx.send("BuildRoad", m);
    }
    roadPath.clear();
    return;
  }
  if (a.Cancel) {
    if (roadPath.empty())
      roadMode = false;
    else
      roadPath.clear();
    return;
  }
  if (!a.Confirm) return;
  // The road preview shows the same path before the click.
  roadPath = roadAfterClick(std::move(roadPath), hexAt(ctx, ctx.curX, ctx.curY));
}

void InGameScreen::openInGameMenu(Context& ctx) {
  InGameMenu menu;
  menu.list.mouseX = ctx.uiMouseX();
  menu.list.mouseY = ctx.uiMouseY();
  Open(menu);
}

void InGameScreen::openMessages(Context& ctx) {
  ctx.playSound("click");
  MessageList list;
  // The newest message is selected first; with none the number is unused.
  if (messages.Told() > 0) list.selected = messages.Told() - 1;
  Open(list);
}

void InGameScreen::lookAt(Context& ctx, hexmap::Hex h) {
  render::Camera& cam = ctx.cam;
  const hexmap::Point p = cam.Layout().ToPixel(h);
  cam.OffsetX += cam.ScreenW * 0.5 - p.X;
  cam.OffsetY += cam.ScreenH * 0.5 - p.Y;
  cam.ClampToMap(ctx.world.MapRadius);
}

bool InGameScreen::centerOnMinimap(Context& ctx, int x, int y) {
  Minimap& map = hud.Map();
  map.Sync(ctx.world);
  const std::optional<hexmap::Point> p = map.RawAt(x, y, ctx.screenW, ctx.screenH);
  if (!p) return false;
  ctx.playSound("click");
  ctx.cam.CenterOn(p->X, p->Y);
  return true;
}

hexmap::Hex InGameScreen::hexAt(const Context& ctx, int x, int y) const {
  return ctx.cam.HexAtPixel(x, y + 0.2 * ctx.cam.HexSize);
}

}  // namespace scene
