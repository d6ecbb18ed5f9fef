/*
 * Shows the standings of an ended game and leads back to the game list. Each draw computes a
 * layout from the screen size and the number of players, and the panel, plots and help line take
 * their places from it. The result lives in the context, not in the screen; confirming clears it,
 * asks for the list and switches to the browser.
 */
#include "client/scene/result_screen.h"

#include <algorithm>

#include "client/i18n/i18n.h"
#include "client/render/palette.h"
#include "client/scene/screens.h"
#include "client/scene/stats_plot.h"
#include "client/scene/ui.h"
#include "platform/vector.h"

namespace scene {
namespace {

constexpr double kPanelTop = 96;
constexpr double kPanelWidth = 800;
constexpr double kRowPitch = 30;
constexpr double kPad = 12;
constexpr double kTextSize = 16;

// Column starts within the panel: rank, colour, name, then the figures.
constexpr double kRankX = 14, kSwatchX = 42, kNameX = 70, kNameW = 250;
// One start per figure, matched by index with the headings and the figures in DrawStandings; a new
// column needs an entry in all three.
constexpr double kFigureX[] = {340, 430, 540, 650, 720};

// Negative times count as zero; 3600 seconds passes 60 and 0 to the translated text.
std::string clockText(const char* key, int32_t seconds) {
  seconds = std::max(seconds, 0);
  return i18n::T(key, seconds / 60, seconds % 60);
}

// Falls back to the first standing when no row carries the winner's id, and to null only when
// there are no standings. The pointer is into `r`, so it must not outlive it.
const protocol::Standing* winnerOf(const protocol::GameEnded& r) {
  for (const auto& s : r.Standings)
    if (s.PlayerID == r.WinnerID) return &s;
  return r.Standings.empty() ? nullptr : &r.Standings.front();
}

}  // namespace

ResultLayout LayoutResult(int w, int h, size_t players) {
  ResultLayout l;
  l.X = 40;
  l.Y = kPanelTop;
  l.W = std::min(kPanelWidth, std::max(0.0, w - 2 * l.X));
  // One row more than there are players, for the heading: three players give 24 + 30 * 4 = 144.
  l.H = 2 * kPad + kRowPitch * double(players + 1);
  l.HelpY = h - 34;
  l.PlotX = l.X;
  l.PlotY = l.Y + l.H + 20;
  l.PlotW = std::max(0.0, w - 2 * l.X);
  // What remains between the panel and the help line, never negative. At a height of 720 three
  // players leave 686 - 16 - 260 = 410, and seventeen leave 0.
  l.PlotH = std::max(0.0, l.HelpY - 16 - l.PlotY);
  return l;
}

double StandingsRowY(const ResultLayout& at, size_t i) {
  return at.Y + kPad + kRowPitch * double(i);
}

void DrawStandings(UiFonts& fonts, platform::Image& ui, const protocol::GameEnded& result,
                   const std::string& you, const ResultLayout& at) {
  panel(ui, at.X, at.Y, at.W, at.H);
  const double head = StandingsRowY(at, 0) + 4;
  uiText(fonts, ui, i18n::T("result.col.player"), true, hudDim, at.X + kNameX, head, kTextSize);
  const char* columns[] = {"result.col.score", "result.col.people", "result.col.buildings",
                           "result.col.land", "result.col.schloss"};
  for (size_t c = 0; c < std::size(columns); ++c)
    uiText(fonts, ui, i18n::T(columns[c]), true, hudDim, at.X + kFigureX[c], head, kTextSize);
  for (size_t i = 0; i < result.Standings.size(); ++i) {
    const protocol::Standing& s = result.Standings[i];
    // Row 0 is the heading, so standing i sits one row lower.
    const double top = StandingsRowY(at, i + 1);
    // An empty `you` marks no row, even if a standing has an empty id.
    const bool own = !you.empty() && s.PlayerID == you;
    if (own)
      platform::FillRect(ui, float(at.X + 4), float(top), float(at.W - 8), float(kRowPitch - 2),
                         hudSelBG);
    const double y = top + 4;
    // The accent follows the order of the standings, not WinnerID.
    const platform::Color rankColor = i == 0 ? hudAccent : hudText;
    uiText(fonts, ui, std::to_string(i + 1), true, rankColor, at.X + kRankX, y, kTextSize);
    platform::FillRect(ui, float(at.X + kSwatchX), float(top + 5), 18, 18,
                       render::PlayerColor(s.Color));
    platform::StrokeRect(ui, float(at.X + kSwatchX), float(top + 5), 18, 18, 1, hudPanelEdge);
    std::string name = s.Name;
    if (s.IsBot) name += i18n::T("game.tag.bot");
    if (own) name += i18n::T("game.tag.you");
    // The tags are already appended, so they count towards the 250 units the name may take before
    // the figures.
    uiText(fonts, ui, fitText(fonts, name, i == 0, kTextSize, kNameW), i == 0, hudText,
           at.X + kNameX, y, kTextSize);
    const std::string figures[] = {std::to_string(s.Score), std::to_string(s.Population),
                                   std::to_string(s.Buildings), std::to_string(s.Land),
                                   s.Schloss ? "✓" : "–"};
    for (size_t c = 0; c < std::size(figures); ++c)
      uiText(fonts, ui, figures[c], c == 0, c == 0 ? hudAccent : hudText, at.X + kFigureX[c], y,
             kTextSize);
  }
}

void ResultScreen::Update(Context& ctx, const input::Actions& a, double) {
  if (!a.Confirm && !a.Submit) return;
  ctx.playSound("click");
  // No LeaveGame: the server forgets the player's place in an ended game by
  // itself, when the game goes or the player joins another, and a LeaveGame
  // after the game went would only earn an error note in the list.
  ctx.result.reset();
  ctx.lobby.reset();
  ctx.playingGame.clear();
  BrowserScreen browser;
  // The list is requested right here, so the browser starts with the present time as its last
  // refresh.
  browser.lastLobbyRefresh = ctx.clock;
  ctx.send("ListGames");
  ctx.Go({browser});
}

void ResultScreen::Draw(Context& ctx, platform::Image&, platform::Image& ui) {
  ui.Fill(menuBG);
  // Once Update has cleared the result, only the background is drawn.
  if (!ctx.result) return;
  const protocol::GameEnded& r = *ctx.result;
  UiFonts& fonts = ctx.fonts;
  uiText(fonts, ui, i18n::T("result.title"), true, hudText, 40, 24, 24);
  std::string line = clockText("result.time", r.Seconds);
  if (const protocol::Standing* w = winnerOf(r))
    line = i18n::T("result.winner", w->Name) + "  ·  " + line;
  uiText(fonts, ui, line, false, hudAccent, 40, 60, 16);
  const ResultLayout at = LayoutResult(ctx.screenW, ctx.screenH, r.Standings.size());
  DrawStandings(fonts, ui, r, ctx.world.YouID, at);
  if (!course.empty())
    DrawStatsPlots(fonts, ui, course, ctx.world, good, {at.PlotX, at.PlotY, at.PlotW, at.PlotH});
  uiText(fonts, ui, ctx.hint("result.help", "result.help.pad"), false, hudDim, 40, at.HelpY, 14);
}

}  // namespace scene
