// The in-game controls: every update routes the player's input to whichever
// overlay is open, or else turns it into the camera's movement, the build
// choice, road drawing and the commands the server decides on.

#include "client/scene/game.h"
#include "client/scene/in_game_rules.h"
#include "common/catalog/buildings.h"

namespace scene {

void Game::updateInGame(const input::Actions& a, double dt) {
  // While paused the animation clock and the tick estimate stand still.
  if (!world.Paused) world.Advance(dt);
  if (routeOverlays(a)) return;
  if (updatePickMenu(a)) return;

  if (a.Pause) {
    playSound("click");
    togglePause();
  }
  if (a.Grid) showGrid = !showGrid;
  if (a.BuildHelp) {
    playSound("click");
    toggleBuildHelp();
  }
  if (a.Demolish) askDemolish(hexAt(curX, curY));
  if (a.Priority) togglePriority(hexAt(curX, curY));

  // Drags move the view by the distance the pointer went; keys, the stick
  // and the screen's edge by their speed over the time this update covers.
  cam.Pan(a.PanDX + a.ScrollX * dt, a.PanDY + a.ScrollY * dt);
  if (a.ZoomDelta != 0) cam.Zoom(a.ZoomDelta, curX, curY);
  // A click on the minimap shows that part of the map and goes no further:
  // the world under the minimap is hidden, so nothing is built or drawn
  // there. Enter keeps finishing roads wherever the pointer rests.
  const bool onMinimap = a.Confirm && !a.Finish && centerOnMinimap(int(curX / uiScale), int(curY / uiScale));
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
    updateRoadMode(a);
    return;
  }
  if (a.Cancel) {
    // The first Escape drops the chosen kind, the next one opens the menu.
    if (selectedBuild >= 0)
      selectedBuild = -1;
    else
      openInGameMenu();
    return;
  }
  if (a.Confirm) {
    const hexmap::Hex h = hexAt(curX, curY);
    if (selectedBuild < 0) {
      // Only an own finished trading post opens anything.
      openTradePanel(h);
      return;
    }
    // No local check holds the command back: the server has the last word,
    // and the choice stays so that several can be placed in a row.
    placeBuilding(types::PlaceableBuildings()[size_t(selectedBuild)], h);
  }
}

// Runs the open overlay's update, if any; it then owns the whole tick, so
// the arrow keys move its selection and not the camera.
bool Game::routeOverlays(const input::Actions& a) {
  if (confirmDemolish) {
    updateConfirmDemolish(a);
  } else if (tradeOpen) {
    updateTradePanel(a);
  } else if (settingsMenu) {
    updateSettingsMenu(a);
  } else if (inGameMenu) {
    updateInGameMenu(a);
  } else {
    return false;
  }
  return true;
}

void Game::togglePause() {
  // Flipped at once so the banner shows without a round trip; the server's
  // answer sets the final value.
  world.Paused = !world.Paused;
  send("Pause");
}

void Game::togglePriority(hexmap::Hex h) {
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
  if (canSetPriority(world, h)) sendPriority(h);
}

void Game::sendPriority(hexmap::Hex h) {
  playSound("click");
  protocol::SetPriority m;
  m.Hex = h;
  send("SetPriority", m);
}

void Game::chooseBuild(const input::Actions& a) {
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

void Game::placeBuilding(const types::BuildingType& bt, hexmap::Hex h) {
  playSound("click");
  protocol::PlaceBuilding m;
  m.BuildingType = bt;
  m.Hex = h;
  send("PlaceBuilding", m);
}

void Game::updateRoadMode(const input::Actions& a) {
  if (a.Create || a.Finish) {
    // A road needs two ends; a single hex is only dropped.
    if (roadPath.size() >= 2) {
      playSound("click");
      protocol::BuildRoad m;
      m.Path = roadPath;
      send("BuildRoad", m);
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
  const hexmap::Hex h = hexAt(curX, curY);
  if (roadPath.empty()) {
    roadPath.push_back(h);
  } else if (h == roadPath.back()) {
    return;
  } else if (h.Distance(roadPath.back()) == 1) {
    roadPath.push_back(h);
  } else {
    // A click away from the end starts a new road there.
    roadPath.assign(1, h);
  }
}

bool Game::centerOnMinimap(int x, int y) {
  Minimap& map = hud.Map();
  map.Sync(world);
  const std::optional<hexmap::Point> p = map.RawAt(x, y, screenW, screenH);
  if (!p) return false;
  playSound("click");
  cam.CenterOn(p->X, p->Y);
  return true;
}

hexmap::Hex Game::hexAt(int x, int y) const {
  return cam.HexAtPixel(x, y + 0.2 * cam.HexSize);
}

}  // namespace scene
