// The trading post's panel: whom a post sends to and how much of each good.
// It edits a copy of the post's configuration; nothing reaches the server
// until the player applies it, and closing the panel otherwise drops the
// edits.

#include "client/scene/trade_panel.h"

#include "client/i18n/i18n.h"
#include "client/scene/game.h"
#include "client/scene/in_game_rules.h"
#include "client/scene/ui.h"
#include "platform/vector.h"

namespace scene {
namespace {

bool inside(int v, int lo, int hi) {
  return v >= lo && v <= hi;
}

}  // namespace

TradeHit tradeHitAt(int screenW, int screenH, int mx, int my) {
  const int x0 = tradeLeft(screenW), y0 = tradeTop(screenH);
  if (inside(mx, x0 + 440, x0 + 464) && inside(my, y0 + 6, y0 + 30)) return {TradeHit::Close};
  if (inside(mx, x0 + 165, x0 + 305) && inside(my, y0 + 512, y0 + 546)) return {TradeHit::Apply};
  if (mx < x0 || mx >= x0 + kTradeW || my < y0 + 36) return {};
  // The target row and the goods' rows are 26 pixels each, one below the other.
  const int row = (my - (y0 + 36)) / 26;
  if (row >= kTradeApplyRow) return {};
  if (inside(mx, x0 + 348, x0 + 384)) return {TradeHit::Minus, row};
  if (inside(mx, x0 + 418, x0 + 454)) return {TradeHit::Plus, row};
  return {TradeHit::Row, row};
}

void Game::openTradePanel(hexmap::Hex h) {
  const protocol::Building* b = buildingAt(world, h);
  if (!b || b->Type.Name != "TradingPost" || b->OwnerID != world.YouID || !b->Done()) return;
  // The post's own hex: the clicked one may be any hex of its footprint.
  tradeHex = b->Hex;
  // Players sorted by id, which is the world's own order.
  tradeTgts.clear();
  for (const auto& [id, p] : world.Players)
    if (id != world.YouID) tradeTgts.push_back(id);
  tradeTgtIdx = 0;
  for (size_t i = 0; i < tradeTgts.size(); ++i)
    if (tradeTgts[i] == b->TradeTarget) tradeTgtIdx = int(i);
  tradeAmt = b->TradeSend;
  tradeRow = 0;
  tradePressed = false;
  tradeOpen = true;
  playSound("click");
}

void Game::tradeAdjust(int d) {
  if (tradeRow == 0) {
    const int m = int(tradeTgts.size());
    if (m > 0) tradeTgtIdx = ((m + tradeTgtIdx + d) % m + m) % m;
  } else if (tradeRow < kTradeApplyRow) {
    int& amount = tradeAmt[size_t(tradeRow - 1)];
    amount = std::clamp(amount + d, 0, kTradeMaxAmount);
  }
}

void Game::updateTradePanel(const input::Actions& a) {
  // A click counts only when its press also came while the panel was open:
  // the release of the click that opened the panel lands wherever the post
  // stood on screen, which may be a button of the panel.
  if (!controllerActive() && raw) {
    if (raw->MousePressed(platform::MouseButton::Left)) tradePressed = true;
    if (raw->MouseReleased(platform::MouseButton::Left) && tradePressed) {
      tradePressed = false;
      tradeClick(uiMouseX(), uiMouseY());
      return;
    }
  }
  if (a.Cancel) {
    tradeOpen = false;
    return;
  }
  if (a.NavUp) tradeRow = (tradeRow + kTradeRows - 1) % kTradeRows;
  if (a.NavDown) tradeRow = (tradeRow + 1) % kTradeRows;
  if (a.NavLeft) tradeAdjust(-1);
  if (a.NavRight) tradeAdjust(+1);
  if (a.Submit) {
    if (tradeRow == kTradeApplyRow)
      sendTrade();
    else
      tradeAdjust(+1);
  }
}

void Game::tradeClick(int mx, int my) {
  const TradeHit hit = tradeHitAt(screenW, screenH, mx, my);
  switch (hit.kind) {
    case TradeHit::Close:
      tradeOpen = false;
      break;
    case TradeHit::Apply:
      sendTrade();
      break;
    case TradeHit::Minus:
    case TradeHit::Plus:
      tradeRow = hit.row;
      tradeAdjust(hit.kind == TradeHit::Plus ? +1 : -1);
      break;
    case TradeHit::Row:
      // The band of the target row outside its buttons does nothing.
      if (hit.row > 0) tradeRow = hit.row;
      break;
    case TradeHit::None:
      break;
  }
}

void Game::sendTrade() {
  if (net) {
    protocol::ConfigureTrade m;
    m.Hex = tradeHex;
    // A target that has left the world is still sent as chosen; the server
    // decides what becomes of it.
    if (tradeTgtIdx >= 0 && tradeTgtIdx < int(tradeTgts.size()))
      m.Target = tradeTgts[size_t(tradeTgtIdx)];
    m.Send = tradeAmt;
    send("ConfigureTrade", m);
  }
  playSound("confirm");
  tradeOpen = false;
}

void Game::drawTradeMini(platform::Image& screen, double x, double y, std::string_view label) {
  platform::FillRect(screen, float(x), float(y), 36, 20, hudPanelBG);
  platform::StrokeRect(screen, float(x), float(y), 36, 20, 1.2f, hudPanelEdge);
  uiTextCentered(fonts, screen, label, true, hudText, x + 18, y + 1, 16);
}

void Game::drawTradePanel(platform::Image& screen) {
  const double x0 = tradeLeft(screenW), y0 = tradeTop(screenH);
  platform::FillRect(screen, 0, 0, float(screenW), float(screenH), {0, 0, 0, 150}, false);
  platform::FillRect(screen, float(x0), float(y0), kTradeW, kTradeH, hudPanelBG);
  platform::StrokeRect(screen, float(x0), float(y0), kTradeW, kTradeH, 2, hudPanelEdge);
  uiText(fonts, screen, i18n::T("trade.title"), true, hudText, x0 + 14, y0 + 9, 20);
  uiText(fonts, screen, "×", true, hudDim, x0 + 444, y0 + 7, 20);

  auto row = [&](int index, double ry, const std::string& label) {
    if (index == tradeRow)
      platform::FillRect(screen, float(x0 + 4), float(ry), kTradeW - 8, 26, hudSelBG);
    uiText(fonts, screen, label, false, hudText, x0 + 14, ry + 4, 16);
    drawTradeMini(screen, x0 + 348, ry + 3, "‹");
    drawTradeMini(screen, x0 + 418, ry + 3, "›");
  };

  // The target's name is a player's and may be long: it stands left of the
  // buttons, right-aligned against them, and gives way before the label.
  const std::string targetLabel = i18n::T("trade.target");
  row(0, y0 + 36, targetLabel);
  std::string target = i18n::T("trade.none");
  if (tradeTgtIdx >= 0 && tradeTgtIdx < int(tradeTgts.size())) {
    const auto it = world.Players.find(tradeTgts[size_t(tradeTgtIdx)]);
    if (it != world.Players.end()) target = it->second.Name;
  }
  const double nameLeft = x0 + 14 + uiTextW(fonts, targetLabel, false, 16) + 16;
  target = fitText(fonts, target, true, 16, x0 + 340 - nameLeft);
  uiText(fonts, screen, target, true, hudText, x0 + 340 - uiTextW(fonts, target, true, 16), y0 + 40,
         16);

  const protocol::Player* you = world.You();
  const auto& all = types::AllResources();
  for (size_t i = 0; i < all.size(); ++i) {
    const double ry = y0 + 62 + 26 * double(i);
    int stock = 0;
    if (you) {
      const auto it = you->Stock.find(all[i]);
      if (it != you->Stock.end()) stock = it->second;
    }
    // Built up piece by piece: g++ 12 at -O3 misreads "(" + std::string as an
    // overlapping copy.
    std::string have(1, '(');
    have += std::to_string(stock);
    have += ')';
    uiText(fonts, screen, have, false, hudDim, x0 + 150, ry + 4, 14);
    row(int(i) + 1, ry, i18n::ResourceName(all[i]));
    // The amount sits centred between the two buttons.
    uiTextCentered(fonts, screen, std::to_string(tradeAmt[i]), true, hudText, x0 + 401, ry + 4, 16);
  }

  const double ax = x0 + 165, ay = y0 + 512;
  platform::FillRect(screen, float(ax), float(ay), 140, 34,
                     tradeRow == kTradeApplyRow ? hudSelBG : hudPanelBG);
  platform::StrokeRect(screen, float(ax), float(ay), 140, 34, 1.5f, hudPanelEdge);
  uiTextCentered(fonts, screen, i18n::T("trade.send"), true, hudText, x0 + 235, y0 + 520, 16);
  uiText(fonts, screen, hint("trade.help", "trade.help.pad"), false, hudDim, x0 + 14, y0 + 562, 13);
}

}  // namespace scene
