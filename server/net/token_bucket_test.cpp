#include "server/net/token_bucket.h"

#include <gtest/gtest.h>

namespace server {
namespace {

using namespace std::chrono_literals;
using Clock = TokenBucket::Clock;

const Clock::time_point t0{1h};

TEST(TokenBucket, ABurstPassesThenEachMessageWaitsForItsToken) {
  TokenBucket bucket(100, 200, t0);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(bucket.Take(t0), Clock::duration::zero()) << i;
  // The message that finds no token is still read; the next read waits for
  // the token it used up to grow back.
  EXPECT_EQ(bucket.Take(t0), 10ms);
  EXPECT_EQ(bucket.Take(t0 + 10ms), 10ms);
  // Arriving late pays off the debt first.
  EXPECT_EQ(bucket.Take(t0 + 40ms), Clock::duration::zero());
  EXPECT_EQ(bucket.Take(t0 + 40ms), Clock::duration::zero());
  EXPECT_EQ(bucket.Take(t0 + 40ms), 10ms);
}

TEST(TokenBucket, AQuietClientSavesUpNoMoreThanTheBurst) {
  struct Case {
    Clock::duration quiet;
    int free;  // messages read at once after the quiet time
  };
  const Case cases[] = {{500ms, 50}, {2s, 200}, {24h, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.quiet / 1ms) << " ms");
    TokenBucket bucket(100, 200, t0);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(bucket.Take(t0), Clock::duration::zero());
    const Clock::time_point t = t0 + c.quiet;
    for (int i = 0; i < c.free; ++i) ASSERT_EQ(bucket.Take(t), Clock::duration::zero()) << i;
    EXPECT_GT(bucket.Take(t), Clock::duration::zero());
  }
}

// A client that sends as fast as it is let through: in ten seconds it gets
// the burst and then the rate, nothing more.
TEST(TokenBucket, AFloodIsHeldToTheBurstAndTheRate) {
  TokenBucket bucket(100, 200, t0);
  int read = 0;
  for (Clock::time_point t = t0; t <= t0 + 10s; t += bucket.Take(t)) ++read;
  // The burst, 100 a second for ten seconds, and the one read on credit.
  EXPECT_EQ(read, 200 + 1000 + 1);
}

// A bucket of bytes: large messages use up the burst sooner and then wait
// for their size to grow back, small ones hardly count.
TEST(TokenBucket, ABucketOfBytesChargesEachMessageItsSize) {
  TokenBucket bytes(1000, 4000, t0);
  EXPECT_EQ(bytes.Take(t0, 3000), Clock::duration::zero());
  EXPECT_EQ(bytes.Take(t0, 1000), Clock::duration::zero());
  // Over the burst by 2000 bytes: two seconds before the next read.
  EXPECT_EQ(bytes.Take(t0, 2000), 2s);
  // Ten seconds later the burst is whole again, and forty small messages
  // of 100 bytes pass at once.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(bytes.Take(t0 + 10s, 100), Clock::duration::zero()) << i;
  EXPECT_GT(bytes.Take(t0 + 10s, 100), Clock::duration::zero());
}

}  // namespace
}  // namespace server
