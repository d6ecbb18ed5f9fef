#include "client/net/inbox.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

#include "common/testing/wait.h"

namespace net {
namespace {

protocol::Envelope numbered(int64_t seq) {
  return {"N", seq, ""};
}

TEST(Inbox, FullQueueKeepsTheEnvelopeAndWakesTheReaderAtHalf) {
  Inbox in(4);
  int wakes = 0;
  auto wake = [&] { ++wakes; };
  for (int64_t i = 1; i <= 4; ++i) {
    auto e = numbered(i);
    ASSERT_TRUE(in.PutOrWait(e, wake));
  }
  auto fifth = numbered(5);
  EXPECT_FALSE(in.PutOrWait(fifth, wake));
  EXPECT_EQ(fifth.Seq, 5);  // still the reader's
  EXPECT_EQ(in.Size(), 4u);

  protocol::Envelope out;
  ASSERT_EQ(in.TryTake(out), Take::Envelope);
  EXPECT_EQ(out.Seq, 1);
  EXPECT_EQ(wakes, 0);  // three left: not yet
  ASSERT_EQ(in.TryTake(out), Take::Envelope);
  EXPECT_EQ(wakes, 1);  // half empty
  ASSERT_EQ(in.TryTake(out), Take::Envelope);
  EXPECT_EQ(wakes, 1);  // one wake per wait
  ASSERT_TRUE(in.PutOrWait(fifth, wake));
  for (int64_t want : {4, 5}) {
    ASSERT_EQ(in.TryTake(out), Take::Envelope);
    EXPECT_EQ(out.Seq, want);
  }
  EXPECT_EQ(in.TryTake(out), Take::Empty);
}

TEST(Inbox, ReportsClosedOnlyAfterTheLastEnvelope) {
  Inbox in(4);
  int wakes = 0;
  for (int64_t i = 1; i <= 4; ++i) {
    auto e = numbered(i);
    ASSERT_TRUE(in.PutOrWait(e, [] {}));
  }
  auto waiting = numbered(5);
  ASSERT_FALSE(in.PutOrWait(waiting, [&] { ++wakes; }));
  in.Close();
  auto late = numbered(6);
  EXPECT_TRUE(in.PutOrWait(late, [] {}));  // accepted and dropped
  protocol::Envelope out;
  for (int64_t want = 1; want <= 4; ++want) {
    ASSERT_EQ(in.TryTake(out), Take::Envelope);
    EXPECT_EQ(out.Seq, want);
  }
  EXPECT_EQ(in.TryTake(out), Take::Closed);
  EXPECT_EQ(in.TryTake(out), Take::Closed);
  EXPECT_EQ(wakes, 0);  // a closed queue wakes nobody
}

// A reader thread that waits whenever the queue is full, against a taker that
// now and then stops until the reader is turned away: nothing is lost, the
// order holds and the queue never overfills.
TEST(Inbox, BackPressureAcrossThreads) {
  constexpr int64_t count = 5000;
  constexpr size_t capacity = 16;
  Inbox in(capacity);
  std::thread reader([&] {
    std::mutex mu;
    std::condition_variable cv;
    bool woken = false;
    for (int64_t i = 1; i <= count; ++i) {
      auto e = numbered(i);
      while (!in.PutOrWait(e, [&] {
        std::lock_guard lock(mu);
        woken = true;
        cv.notify_one();
      })) {
        std::unique_lock lock(mu);
        cv.wait(lock, [&] { return woken; });
        woken = false;
      }
    }
    in.Close();
  });
  int64_t next = 1;
  size_t most = 0;
  int pauses = 0;
  protocol::Envelope out;
  for (;;) {
    most = std::max(most, in.Size());
    Take t = in.TryTake(out);
    if (t == Take::Closed) break;
    if (t == Take::Empty) {
      std::this_thread::yield();
      continue;
    }
    if (out.Seq != next) break;  // checked below, after the reader is joined
    ++next;
    // A long frame, while more than a queue's worth is still to come.
    if (next % 500 == 0 && next + int64_t(capacity) <= count) {
      pauses += common::testing::Eventually([&] { return in.ReaderWaiting(); });
      most = std::max(most, in.Size());
    }
  }
  // Drain whatever is left so that a reader stopped early can finish.
  while (in.TryTake(out) != Take::Closed) {
  }
  reader.join();
  EXPECT_EQ(next, count + 1);
  EXPECT_LE(most, capacity);
  EXPECT_EQ(pauses, 9);  // at 500, 1000, … 4500 the reader filled the queue and waited
  EXPECT_EQ(most, capacity);
}

}  // namespace
}  // namespace net
