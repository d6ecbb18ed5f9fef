// How many envelopes per second the connection hands to the game thread when
// a loopback server sends as fast as it can: a small movement order (the most
// frequent message in game) and a delta-sized message of 16 KiB. The game
// thread takes envelopes in a tight loop, so the figure is the reader's rate.

#include <benchmark/benchmark.h>

#include <atomic>
#include <boost/beast/core.hpp>
#include <string>

#include "client/net/client.h"
#include "client/net/testing/ws_server.h"
#include "common/protocol/envelope.h"

namespace {

std::string message(int64_t size) {
  protocol::MovementOrder m{"settler-000123", {12, -7}, {13, -7}, 184467, 184470};
  std::string small = protocol::Encode("MovementOrder", 0, m).value();
  if (size <= static_cast<int64_t>(small.size())) return small;
  protocol::Error filler{"filler", std::string(static_cast<size_t>(size) - 60, 'x')};
  return protocol::Encode("Filler", 0, filler).value();
}

void BM_LoopbackDelivery(benchmark::State& state) {
  const std::string text = message(state.range(0));
  std::atomic<bool> stop{false};
  net::testing::WsServer server([&](net::testing::PlainStream& ws) {
    ws.text(true);
    boost::beast::error_code ec;
    while (!stop && !ec) ws.write(boost::asio::buffer(text), ec);
  });
  auto client = net::Client::Dial(server.URL());
  if (!client) {
    state.SkipWithError(client.error().message.c_str());
    return;
  }
  net::Client& c = **client;
  protocol::Envelope e;
  for (auto _ : state) {
    net::Take t;
    while ((t = c.TryTake(e)) == net::Take::Empty) {
    }
    if (t == net::Take::Closed) {
      state.SkipWithError("connection closed");
      break;
    }
    benchmark::DoNotOptimize(e);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  stop = true;
}
BENCHMARK(BM_LoopbackDelivery)->Arg(0)->Arg(16 << 10)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
