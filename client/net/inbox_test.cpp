#include "client/net/inbox.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/wait.h"

namespace net {
namespace {

// A byte bound no test of the count bound comes near.
constexpr size_t kRoomy = 1 << 20;

protocol::Envelope numbered(int64_t seq) {
  return {"N", seq, ""};
}

// An envelope that counts `bytes` against the byte bound: a one-letter type
// and the rest as payload.
protocol::Envelope sized(int64_t seq, size_t bytes) {
  return {"N", seq, std::string(bytes - 1, 'x')};
}

TEST(Inbox, FullQueueKeepsTheEnvelopeAndWakesTheReaderAtHalf) {
  Inbox in(4, kRoomy);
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
  Inbox in(4, kRoomy);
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
  Inbox in(capacity, kRoomy);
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

// The queue holds `queued` (sizes in bytes), then the reader offers one more
// under a byte bound of 100 and a count bound no case reaches. A turned-away
// reader is woken on the take that leaves half the bytes free and room for its
// envelope, and its retry then succeeds. An empty queue takes any size.
TEST(Inbox, ByteBoundTurnsTheReaderAwayUntilItsEnvelopeFits) {
  struct Case {
    std::vector<size_t> queued;
    size_t offered;
    int takesToWake;  // 0: stored at once
  };
  const Case cases[] = {
      {{40, 40}, 20, 0},          // exactly full
      {{40, 40}, 21, 1},          // one byte over; one take frees half
      {{30, 30, 30}, 60, 2},      // 60 left after one take is above half
      {{10, 10, 10, 10}, 80, 2},  // 30 left is below half, but 80 more does not fit
      {{}, 250, 0},               // larger than the bound, into an empty queue
      {{10}, 250, 1},             // larger than the bound: waits for the queue to empty
      {{250}, 1, 1},              // nothing joins an envelope larger than the bound
  };
  for (const Case& c : cases) {
    std::string name;
    for (size_t q : c.queued) name += std::to_string(q) + " ";
    name += "+ " + std::to_string(c.offered);
    SCOPED_TRACE(name);
    Inbox in(64, 100);
    int64_t seq = 0;
    size_t sum = 0;
    for (size_t q : c.queued) {
      auto e = sized(++seq, q);
      ASSERT_TRUE(in.PutOrWait(e, [] {}));
      sum += q;
    }
    EXPECT_EQ(in.Bytes(), sum);
    int wakes = 0;
    auto offered = sized(++seq, c.offered);
    const bool stored = in.PutOrWait(offered, [&] { ++wakes; });
    EXPECT_EQ(stored, c.takesToWake == 0);
    if (stored) {
      EXPECT_EQ(in.Bytes(), sum + c.offered);
      continue;
    }
    EXPECT_EQ(offered.Payload.size(), c.offered - 1);  // still the reader's
    EXPECT_TRUE(in.ReaderWaiting());
    protocol::Envelope out;
    int takes = 0;
    while (wakes == 0 && in.TryTake(out) == Take::Envelope) {
      ++takes;
      sum -= EnvelopeBytes(out);
      EXPECT_EQ(in.Bytes(), sum);
    }
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(takes, c.takesToWake);
    EXPECT_TRUE(in.PutOrWait(offered, [&] { ++wakes; }));
    EXPECT_EQ(in.Bytes(), sum + c.offered);
    // The envelopes come out in order, the offered one last.
    while (in.TryTake(out) == Take::Envelope) EXPECT_EQ(out.Seq, ++takes);
    EXPECT_EQ(out.Seq, seq);
    EXPECT_EQ(in.Bytes(), 0u);
    EXPECT_EQ(wakes, 1);
  }
}

// Envelope sizes that vary with the sequence number, with now and then one
// larger than the whole byte bound of the test below.
size_t sizeOf(int64_t seq) {
  return seq % 97 == 0 ? 700 : 1 + size_t(seq * 37 % 60);
}

// The threaded back-pressure of the byte bound: the count bound is far away,
// so only the bytes turn the reader away. Whenever the reader waits, the queue
// holds exactly the envelopes after the last one taken, their bytes are
// counted right and within the bound, and the reader has not missed its wake:
// half the bytes are not yet free, or its envelope does not fit.
TEST(Inbox, ByteBackPressureAcrossThreads) {
  constexpr int64_t count = 5000;
  constexpr size_t byteCapacity = 256;
  Inbox in(1000, byteCapacity);
  std::thread reader([&] {
    std::mutex mu;
    std::condition_variable cv;
    bool woken = false;
    for (int64_t i = 1; i <= count; ++i) {
      auto e = sized(i, sizeOf(i));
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
  int pauses = 0, wrongPauses = 0, wrongSizes = 0;
  protocol::Envelope out;
  for (;;) {
    Take t = in.TryTake(out);
    if (t == Take::Closed) break;
    if (t == Take::Empty) {
      std::this_thread::yield();
      continue;
    }
    if (out.Seq != next) break;  // checked below, after the reader is joined
    if (EnvelopeBytes(out) != sizeOf(next)) ++wrongSizes;
    ++next;
    // A long frame, while far more than the bound's worth is still to come.
    if (next % 250 == 0 && next + 400 <= count) {
      if (!common::testing::Eventually([&] { return in.ReaderWaiting(); })) continue;
      ++pauses;
      // The reader is stopped, so the queue stands still while it is read.
      const size_t queued = in.Size();
      size_t bytes = 0;
      for (int64_t s = next; s < next + int64_t(queued); ++s) bytes += sizeOf(s);
      const size_t waiting = sizeOf(next + int64_t(queued));
      const bool stillOwedNoWake =
          queued > 0 && (bytes > byteCapacity / 2 || bytes + waiting > byteCapacity);
      const bool withinBound = bytes <= byteCapacity || queued == 1;
      if (in.Bytes() != bytes || !stillOwedNoWake || !withinBound) {
        ++wrongPauses;
        ADD_FAILURE() << "at " << next << ": " << queued << " queued, " << in.Bytes()
                      << " bytes counted, " << bytes << " expected, " << waiting << " waiting";
      }
    }
  }
  while (in.TryTake(out) != Take::Closed) {
  }
  reader.join();
  EXPECT_EQ(next, count + 1);
  EXPECT_EQ(wrongSizes, 0);
  EXPECT_EQ(wrongPauses, 0);
  EXPECT_EQ(pauses, 18);  // at 250, 500, … 4500 the reader filled the bytes and waited
}

}  // namespace
}  // namespace net
