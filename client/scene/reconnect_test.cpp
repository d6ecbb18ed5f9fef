// The reconnect schedule and the banner it drives, stepped on a clock of the
// test's own: no test here waits for real time to pass.

#include "client/scene/reconnect.h"

#include <gtest/gtest.h>

#include "client/i18n/i18n.h"

namespace scene {
namespace {

TEST(Reconnect, DelaysDoubleFromHalfASecondUpToEight) {
  const double want[] = {0.5, 1, 2, 4, 8, 8, 8};
  for (int attempt = 1; attempt <= 7; ++attempt)
    EXPECT_DOUBLE_EQ(RedialDelay(attempt), want[attempt - 1]) << attempt;
  // However long the server stays away, the wait never grows past the cap.
  EXPECT_DOUBLE_EQ(RedialDelay(1000), 8);
}

// A server that refuses every dial at once: the dials fall due at the drop
// plus the running sum of the delays, each timed from the last failure, and
// at no other time.
TEST(Reconnect, DialsFallDueOnTheBackoffScheduleAndOnlyOnce) {
  Reconnect r;
  r.Start(100, "g1", "disconnected from server");
  std::vector<double> dials;
  // Steps of an eighth of a second add up exactly in binary, so every
  // due time is met on the step it falls on.
  for (double now = 100; now < 140; now += 0.125) {
    if (!r.DialDue(now)) continue;
    dials.push_back(now - 100);
    EXPECT_EQ(r.Current(), Reconnect::Step::Dialling);
    EXPECT_FALSE(r.DialDue(now + 60)) << "a second dial while one runs";
    r.Failed(now, "connection refused");
  }
  const double want[] = {0.5, 1.5, 3.5, 7.5, 15.5, 23.5, 31.5, 39.5};
  ASSERT_EQ(dials.size(), std::size(want));
  for (size_t i = 0; i < dials.size(); ++i) EXPECT_DOUBLE_EQ(dials[i], want[i]) << i;
  EXPECT_EQ(r.Attempts(), 8);
}

TEST(Reconnect, ADropAfterConnectingWaitsLongerAndStopEndsIt) {
  Reconnect r;
  r.Start(0, "g1", "disconnected from server");
  ASSERT_TRUE(r.DialDue(0.5));
  r.Connected();
  EXPECT_EQ(r.Current(), Reconnect::Step::Rejoining);
  // The server went away again before sending the game: the second attempt
  // waits the second delay, counted from that drop.
  r.Failed(3, "disconnected from server");
  EXPECT_EQ(r.Current(), Reconnect::Step::Waiting);
  EXPECT_DOUBLE_EQ(r.NextIn(3), 1);
  EXPECT_FALSE(r.DialDue(3.9));
  EXPECT_TRUE(r.DialDue(4));
  EXPECT_EQ(r.GameID(), "g1");
  EXPECT_EQ(r.Reason(), "disconnected from server");
  r.Stop();
  EXPECT_FALSE(r.Active());
  EXPECT_FALSE(r.DialDue(1000));
  // A failure reported after the end does not start it again.
  r.Failed(1000, "late");
  EXPECT_FALSE(r.Active());
}

TEST(Reconnect, BannerCountsAttemptsAndSecondsInBothLanguages) {
  Reconnect r;
  r.Start(10, "g1", "disconnected from server");
  ASSERT_TRUE(r.DialDue(10.5));
  r.Failed(10.6, "connection refused");  // attempt 2 due at 11.6
  struct Case {
    double now;
    bool dialled;  // the dial due by then has started
    bool connected;
    std::vector<std::string> de, en;
  };
  const Case cases[] = {
      {10.6,
       false,
       false,
       {"Verbindung zum Server unterbrochen", "Versuch 2 in 1 s …", "Grund: connection refused"},
       {"Connection to the server lost", "Attempt 2 in 1 s …", "Reason: connection refused"}},
      {11.7,
       true,
       false,
       {"Verbindung zum Server unterbrochen", "Versuch 2: verbinde …", "Grund: connection refused"},
       {"Connection to the server lost", "Attempt 2: connecting …", "Reason: connection refused"}},
      {11.8,
       true,
       true,
       {"Verbindung zum Server unterbrochen", "Versuch 2: verbunden, zurück ins Spiel …",
        "Grund: connection refused"},
       {"Connection to the server lost", "Attempt 2: connected, back to the game …",
        "Reason: connection refused"}},
  };
  for (const Case& c : cases) {
    if (c.dialled && r.Current() == Reconnect::Step::Waiting) {
      ASSERT_TRUE(r.DialDue(c.now));
    }
    if (c.connected) r.Connected();
    i18n::Set("de");
    EXPECT_EQ(BannerLines(r, c.now), c.de) << c.now;
    i18n::Set("en");
    EXPECT_EQ(BannerLines(r, c.now), c.en) << c.now;
  }
  i18n::Set("de");

  // The count of seconds rounds up, so it never shows 0 before the dial.
  Reconnect fresh;
  fresh.Start(0, "g1", "disconnected from server");
  EXPECT_EQ(BannerLines(fresh, 0.49),
            (std::vector<std::string>{"Verbindung zum Server unterbrochen", "Versuch 1 in 1 s …"}));
  fresh.Stop();
  EXPECT_TRUE(BannerLines(fresh, 1).empty());
}

}  // namespace
}  // namespace scene
