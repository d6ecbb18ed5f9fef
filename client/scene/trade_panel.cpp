// The trading post's panel: whom a post sends to and how much of each good.
// It edits a copy of the post's configuration; nothing reaches the server
// until the player applies it, and closing the panel otherwise drops the
// edits.

#include "client/scene/trade_panel.h"

#include "client/i18n/i18n.h"
#include "client/scene/in_game_rules.h"
#include "client/scene/in_game_screen.h"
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

void InGameScreen::openTrade(Context& ctx, hexmap::Hex h) {
  const state::Game& world = ctx.world;
  const protocol::Building* b = buildingAt(world, h);
  if (!b || b->Type.Name != "TradingPost" || b->OwnerID != world.YouID || !b->Done()) return;
  TradePanel p;
  // The post's own hex: the clicked one may be any hex of its footprint.
  p.hex = b->Hex;
  // Players sorted by id, which is the world's own order.
  for (const auto& [id, player] : world.Players)
    if (id != world.YouID) p.tgts.push_back(id);
  for (size_t i = 0; i < p.tgts.size(); ++i)
    if (p.tgts[i] == b->TradeTarget) p.tgtIdx = int(i);
  p.amt = b->TradeSend;
  Open(std::move(p));
  ctx.playSound("click");
}

void TradePanel::adjust(int d) {
  if (row == 0) {
    const int m = int(tgts.size());
    if (m > 0) tgtIdx = ((m + tgtIdx + d) % m + m) % m;
  } else if (row < kTradeApplyRow) {
    int& amount = amt[size_t(row - 1)];
    amount = std::clamp(amount + d, 0, kTradeMaxAmount);
  }
}

bool TradePanel::Update(Context& ctx, InGameScreen& game, const input::Actions& a) {
  // A click counts only when its press also came while the panel was open:
  // the release of the click that opened the panel lands wherever the post
  // stood on screen, which may be a button of the panel.
  if (!a.PadConnected) {
    if (a.MouseLeftPressed) pressed = true;
    if (a.MouseLeftReleased && pressed) {
      pressed = false;
      return click(ctx, game, ctx.uiMouseX(), ctx.uiMouseY());
    }
  }
  if (a.Cancel) return false;
  if (a.NavUp) row = (row + kTradeRows - 1) % kTradeRows;
  if (a.NavDown) row = (row + 1) % kTradeRows;
  if (a.NavLeft) adjust(-1);
  if (a.NavRight) adjust(+1);
  if (a.Submit) {
    if (row == kTradeApplyRow) {
      sendTrade(ctx, game);
      return false;
    }
    adjust(+1);
  }
  return true;
}

bool TradePanel::click(Context& ctx, InGameScreen& game, int mx, int my) {
  const TradeHit hit = tradeHitAt(ctx.screenW, ctx.screenH, mx, my);
  switch (hit.kind) {
    case TradeHit::Close:
      return false;
    case TradeHit::Apply:
      sendTrade(ctx, game);
      return false;
    case TradeHit::Minus:
    case TradeHit::Plus:
      row = hit.row;
      adjust(hit.kind == TradeHit::Plus ? +1 : -1);
      break;
    case TradeHit::Row:
      // The band of the target row outside its buttons does nothing.
      if (hit.row > 0) row = hit.row;
      break;
    case TradeHit::None:
      break;
  }
  return true;
}

void TradePanel::sendTrade(Context& ctx, InGameScreen& game) {
  // A refusal of the configuration belongs to this post.
  game.lastCommandAt = hex;
  if (ctx.net) {
    protocol::ConfigureTrade m;
    m.Hex = hex;
    // A target that has left the world is still sent as chosen; the server
    // decides what becomes of it.
    if (tgtIdx >= 0 && tgtIdx < int(tgts.size())) m.Target = tgts[size_t(tgtIdx)];
    m.Send = amt;
    ctx.send("ConfigureTrade", m);
  }
  ctx.playSound("confirm");
}

namespace {

void drawTradeMini(UiFonts& fonts, platform::Image& screen, double x, double y,
                   std::string_view label) {
  platform::FillRect(screen, float(x), float(y), 36, 20, hudPanelBG);
  platform::StrokeRect(screen, float(x), float(y), 36, 20, 1.2f, hudPanelEdge);
  uiTextCentered(fonts, screen, label, true, hudText, x + 18, y + 1, 16);
}

}  // namespace

void TradePanel::Draw(Context& ctx, const InGameScreen&, platform::Image& screen) const {
  UiFonts& fonts = ctx.fonts;
  const state::Game& world = ctx.world;
  const int screenW = ctx.screenW, screenH = ctx.screenH;
  const double x0 = tradeLeft(screenW), y0 = tradeTop(screenH);
  platform::FillRect(screen, 0, 0, float(screenW), float(screenH), {0, 0, 0, 150}, false);
  platform::FillRect(screen, float(x0), float(y0), kTradeW, kTradeH, hudPanelBG);
  platform::StrokeRect(screen, float(x0), float(y0), kTradeW, kTradeH, 2, hudPanelEdge);
  uiText(fonts, screen, i18n::T("trade.title"), true, hudText, x0 + 14, y0 + 9, 20);
  uiText(fonts, screen, "×", true, hudDim, x0 + 444, y0 + 7, 20);

  auto drawRow = [&](int index, double ry, const std::string& label) {
    if (index == row)
      platform::FillRect(screen, float(x0 + 4), float(ry), kTradeW - 8, 26, hudSelBG);
    uiText(fonts, screen, label, false, hudText, x0 + 14, ry + 4, 16);
    drawTradeMini(fonts, screen, x0 + 348, ry + 3, "‹");
    drawTradeMini(fonts, screen, x0 + 418, ry + 3, "›");
  };

  // The target's name is a player's and may be long: it stands left of the
  // buttons, right-aligned against them, and gives way before the label.
  const std::string targetLabel = i18n::T("trade.target");
  drawRow(0, y0 + 36, targetLabel);
  std::string target = i18n::T("trade.none");
  if (tgtIdx >= 0 && tgtIdx < int(tgts.size())) {
    const auto it = world.Players.find(tgts[size_t(tgtIdx)]);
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
    // After the row, whose highlight would otherwise cover the stock.
    drawRow(int(i) + 1, ry, i18n::ResourceName(all[i]));
    uiText(fonts, screen, have, false, hudDim, x0 + 150, ry + 4, 14);
    // The amount sits centred between the two buttons.
    uiTextCentered(fonts, screen, std::to_string(amt[i]), true, hudText, x0 + 401, ry + 4, 16);
  }

  const double ax = x0 + 165, ay = y0 + 512;
  platform::FillRect(screen, float(ax), float(ay), 140, 34,
                     row == kTradeApplyRow ? hudSelBG : hudPanelBG);
  platform::StrokeRect(screen, float(ax), float(ay), 140, 34, 1.5f, hudPanelEdge);
  uiTextCentered(fonts, screen, i18n::T("trade.send"), true, hudText, x0 + 235, y0 + 520, 16);
  uiText(fonts, screen, ctx.hint("trade.help", "trade.help.pad"), false, hudDim, x0 + 14, y0 + 562,
         13);
}

}  // namespace scene
