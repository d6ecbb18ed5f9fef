#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "client/i18n/i18n.h"
#include "client/net/testing/closed_port.h"
#include "client/scene/game.h"
#include "client/scene/testing/test_runtime.h"
#include "common/protocol/envelope.h"
#include "common/testing/wait.h"

namespace scene {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using testing::TestRuntime;

// A scene with a controllable clock: each Step advances it by dt seconds.
// A launch whose server address has nobody listening behind it.
Launch nobodyListening() {
  Launch l;
  l.ServerURL = "ws://127.0.0.1:" + std::to_string(net::testing::ClosedPort()) + "/ws";
  return l;
}

struct Harness {
  std::unique_ptr<Game> game;
  TestRuntime rt;
  Clock::time_point t = Clock::now();
  std::vector<std::string> sounds;

  explicit Harness(settings::LocalConfig prefs = {}, Launch launch = {}) {
    game = std::make_unique<Game>(std::move(prefs), std::move(launch), nullptr);
    game->now = [this] { return t; };
    game->sounds.play = [this](const std::string& s) { sounds.push_back(s); };
    game->Layout(1280, 720);
  }
  void Step(double dt = 1.0 / 30) {
    t += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
    rt.in.BeginUpdate();
    game->Update(rt);
  }
  // Steps until pred holds or the patience runs out.
  template <typename F>
  bool StepUntil(F pred) {
    return common::testing::Eventually([&] {
      Step();
      return pred();
    });
  }
};

TEST(SceneCore, StallsGiveOneQuarterSecondAndTabTogglesTheLanguage) {
  Harness h;
  std::vector<std::string> langs;
  h.game->SetPreferencesSaver([&](const settings::LocalConfig& p) { langs.push_back(p.Language); });
  h.Step(0.1);
  const double before = h.game->Clock();
  h.Step(0.1);
  EXPECT_NEAR(h.game->Clock() - before, 0.1, 1e-9);
  h.Step(5.0);  // the window was dragged for five seconds
  EXPECT_NEAR(h.game->Clock() - before, 0.35, 1e-9);
  EXPECT_EQ(i18n::Current(), "de");
  h.rt.key(SDL_SCANCODE_TAB);
  h.Step();
  h.rt.key(SDL_SCANCODE_TAB);
  h.Step();
  EXPECT_EQ(langs, (std::vector<std::string>{"en", "de"}));
  EXPECT_EQ(i18n::Current(), "de");
  EXPECT_EQ(h.sounds, (std::vector<std::string>{"click", "click"}));
}

TEST(SceneCore, TheWorldIsDrawnWithTheSavedEffectsFromTheStart) {
  for (const auto& [weatherOff, reducedFx] :
       {std::pair{false, false}, {true, false}, {false, true}}) {
    settings::LocalConfig c;
    c.WeatherOff = weatherOff;
    c.ReducedFx = reducedFx;
    Harness h(c);
    EXPECT_EQ(h.game->Effects().Weather, !weatherOff) << weatherOff << reducedFx;
    EXPECT_EQ(h.game->Effects().ReducedDetail, reducedFx) << weatherOff << reducedFx;
  }
}

TEST(SceneCore, ErrorScreenReturnsToTheNameScreenOnEnter) {
  settings::LocalConfig c;
  c.Name = "Ada";
  Harness h(c, nobodyListening());
  std::string persisted;
  h.game->SetPreferencesSaver([&](const settings::LocalConfig& p) { persisted = p.Name; });
  h.rt.key(SDL_SCANCODE_RETURN);  // the selection starts on OK
  h.Step();
  EXPECT_EQ(persisted, "Ada");
  EXPECT_EQ(h.game->CurrentPhase(), PhaseConnecting);
  ASSERT_TRUE(h.StepUntil([&] { return h.game->CurrentPhase() == PhaseError; }));
  EXPECT_EQ(h.game->ErrorMessage().rfind("connection failed: ", 0), 0u) << h.game->ErrorMessage();
  h.rt.key(SDL_SCANCODE_RETURN);
  h.Step();
  EXPECT_EQ(h.game->CurrentPhase(), PhaseName);
}

TEST(NameScreen, KeyboardGeometryOn1280x720) {
  Harness h;
  auto cells = h.game->nameCells();
  ASSERT_EQ(cells.size(), 39u);
  EXPECT_DOUBLE_EQ(cells[0].y, 336);
  EXPECT_DOUBLE_EQ(cells.back().y, 536);
  EXPECT_DOUBLE_EQ(cells[0].x, 393);
  EXPECT_DOUBLE_EQ(cells[9].x + cells[9].w - cells[0].x, 494);
  const auto& leer = cells[36];
  EXPECT_EQ(leer.label, "Leer");
  EXPECT_NEAR(cells[38].x + cells[38].w - leer.x, 276, 1e-9);
}

TEST(NameScreen, NavigationLimitsAndTyping) {
  Harness h;
  // From "P" (row 0, column 9) four steps down: L, M, 7, OK.
  for (int i = 0; i < 4; ++i) {
    h.rt.key(SDL_SCANCODE_UP);
    h.Step();
  }
  for (int i = 0; i < 12; ++i) {
    h.rt.key(SDL_SCANCODE_RIGHT);
    h.Step();
  }
  EXPECT_EQ(h.game->NameSelection(), std::make_pair(0, 9));  // no wrap-around
  const std::pair<int, int> want[] = {{1, 8}, {2, 6}, {3, 6}, {4, 2}};
  for (const auto& w : want) {
    h.rt.key(SDL_SCANCODE_DOWN);
    h.Step();
    EXPECT_EQ(h.game->NameSelection(), w);
  }
  // Typed text is cut at 24 characters; the on-screen keys add nothing more.
  h.rt.type("ÄÖÜäöüßabcdefghijklmnopqrstuvwxyz");
  h.Step();
  EXPECT_EQ(h.game->NameBuffer(), "ÄÖÜäöüßabcdefghijklmnopq");
  h.rt.key(SDL_SCANCODE_LEFT);
  h.rt.key(SDL_SCANCODE_LEFT);  // one step per update: only the first counts
  h.Step();
  h.rt.key(SDL_SCANCODE_LEFT);
  h.Step();
  EXPECT_EQ(h.game->NameSelection(), std::make_pair(4, 0));  // "Leer"
  h.rt.key(SDL_SCANCODE_RETURN);
  h.Step();
  EXPECT_EQ(h.game->NameBuffer().size(), std::string("ÄÖÜäöüßabcdefghijklmnopq").size());
  // Escape in the same update as typing quits without appending.
  h.rt.key(SDL_SCANCODE_BACKSPACE);
  h.rt.type("z");
  h.rt.key(SDL_SCANCODE_ESCAPE);
  h.Step();
  EXPECT_EQ(h.game->NameBuffer(), "ÄÖÜäöüßabcdefghijklmnopq");
  h.rt.in.BeginUpdate();
  EXPECT_EQ(h.game->Update(h.rt), platform::UpdateResult::Terminate);
}

TEST(NameScreen, NameIsTrimmedForSendingButTheBufferKeepsItsSpaces) {
  Harness h;
  std::string persisted;
  h.game->SetPreferencesSaver([&](const settings::LocalConfig& p) { persisted = p.Name; });
  h.rt.type("   ");
  h.rt.key(SDL_SCANCODE_RETURN);
  h.Step();
  EXPECT_EQ(h.game->CurrentPhase(), PhaseName);  // only spaces: refused
  EXPECT_TRUE(persisted.empty());
  h.rt.key(SDL_SCANCODE_BACKSPACE);
  h.Step();
  h.rt.key(SDL_SCANCODE_BACKSPACE);
  h.Step();
  h.rt.key(SDL_SCANCODE_BACKSPACE);
  h.Step();
  EXPECT_EQ(h.game->NameBuffer(), "");
  h.rt.type("  Bo  ");
  h.rt.key(SDL_SCANCODE_RETURN);
  h.Step();
  EXPECT_EQ(persisted, "Bo");
  EXPECT_EQ(h.game->Preferences().Name, "Bo");
  EXPECT_EQ(h.game->NameBuffer(), "  Bo  ");
}

// On 1280 × 720 the top row runs from y = 336 to 380 with "Q" from x = 393 to
// 437 and "W" from 443; the bottom row holds "Leer" from x = 502 to 616.4,
// "<-" from 622.4 to 697.2 and "OK" from 703.2 to 778, y = 536 to 580.
TEST(NameScreen, MouseSelectsWhatItHoversAndTheReleasePressesTheKeyUnderIt) {
  struct Case {
    const char* what;
    int downX, downY, upX, upY;  // press in one update, release in the next
    const char* want;
    std::pair<int, int> sel;
    Phase phase = PhaseName;
  };
  const Case cases[] = {
      {"Q", 415, 358, 415, 358, "AdaQ", {0, 0}},
      {"Q's top-left corner", 393, 336, 393, 336, "AdaQ", {0, 0}},
      {"Q's bottom-right corner", 437, 380, 437, 380, "AdaQ", {0, 0}},
      {"the gap between Q and W", 440, 358, 440, 358, "Ada", {4, 2}},
      {"below the bottom row", 560, 581, 560, 581, "Ada", {4, 2}},
      {"pressed on Q, released on W", 415, 358, 465, 358, "AdaW", {0, 1}},
      {"pressed on Q, released in the gap", 415, 358, 440, 358, "Ada", {0, 0}},
      {"Leer", 560, 558, 560, 558, "Ada ", {4, 0}},
      {"<-", 660, 558, 660, 558, "Ad", {4, 1}},
      {"OK", 740, 558, 740, 558, "Ada", {4, 2}, PhaseConnecting},
  };
  for (const Case& c : cases) {
    settings::LocalConfig cfg;
    cfg.Name = "Ada";
    // No server: the dial that OK starts fails, after this test has looked.
    Harness h(cfg, nobodyListening());
    std::string persisted;
    h.game->SetPreferencesSaver([&](const settings::LocalConfig& p) { persisted = p.Name; });
    h.rt.mouseButton(SDL_BUTTON_LEFT, true, c.downX, c.downY);
    h.Step();
    EXPECT_EQ(h.game->NameBuffer(), "Ada") << c.what << ": the press alone";
    h.rt.mouseButton(SDL_BUTTON_LEFT, false, c.upX, c.upY);
    h.Step();
    EXPECT_EQ(h.game->NameBuffer(), c.want) << c.what;
    EXPECT_EQ(h.game->NameSelection(), c.sel) << c.what;
    EXPECT_EQ(h.game->CurrentPhase(), c.phase) << c.what;
    EXPECT_EQ(persisted, c.phase == PhaseConnecting ? "Ada" : "") << c.what;
  }
}

TEST(NameScreen, TheHoveredKeyOverridesTheArrowsAndEnterTypesIt) {
  settings::LocalConfig cfg;
  cfg.Name = "Ada";
  Harness h(cfg);
  h.rt.mouseMove(465, 358);  // over "W"
  h.rt.key(SDL_SCANCODE_UP);
  h.rt.key(SDL_SCANCODE_RETURN);
  h.Step();
  EXPECT_EQ(h.game->NameSelection(), std::make_pair(0, 1));
  EXPECT_EQ(h.game->NameBuffer(), "AdaW");
  // The pointer rests there: each update selects "W" again.
  h.rt.key(SDL_SCANCODE_LEFT);
  h.Step();
  EXPECT_EQ(h.game->NameSelection(), std::make_pair(0, 1));
  // Away from the keys the arrows move the selection from where it was.
  h.rt.mouseMove(10, 10);
  h.rt.key(SDL_SCANCODE_LEFT);
  h.Step();
  EXPECT_EQ(h.game->NameSelection(), std::make_pair(0, 0));
  EXPECT_EQ(h.game->CurrentPhase(), PhaseName);
}

}  // namespace
}  // namespace scene
