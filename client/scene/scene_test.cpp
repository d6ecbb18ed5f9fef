#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "client/i18n/i18n.h"
#include "client/net/testing/ws_server.h"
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
struct Harness {
  Config cfg;
  std::unique_ptr<Game> game;
  TestRuntime rt;
  Clock::time_point t = Clock::now();
  std::vector<std::string> sounds;

  explicit Harness(Config c = {}) : cfg(std::move(c)) {
    game = std::make_unique<Game>(cfg, nullptr);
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
  h.game->SetLangPersister([&](const std::string& l) { langs.push_back(l); });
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

TEST(SceneCore, ErrorScreenReturnsToTheNameScreenOnEnter) {
  Config c;
  c.Name = "Ada";
  c.ServerURL = "ws://127.0.0.1:" + std::to_string(net::testing::ClosedPort()) + "/ws";
  Harness h(c);
  std::string persisted;
  h.game->SetNamePersister([&](const std::string& n) { persisted = n; });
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
  h.game->SetNamePersister([&](const std::string& n) { persisted = n; });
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
  EXPECT_EQ(h.game->Settings().Name, "Bo");
  EXPECT_EQ(h.game->NameBuffer(), "  Bo  ");
}

}  // namespace
}  // namespace scene
