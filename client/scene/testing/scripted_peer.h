#pragma once
// A scripted WebSocket peer on loopback for scene tests: it plays its side of
// a conversation step by step (wait for a message type from the client, or
// send a text) and records everything the client sent.

#include <atomic>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "client/net/testing/ws_server.h"
#include "common/protocol/envelope.h"
#include "common/protocol/messages.h"

namespace scene::testing {

// One step of the peer's script: wait for a message of a type from the
// client, or send a text.
struct Step {
  std::string expect;
  std::string send;
};

inline Step expect(std::string type) {
  return {std::move(type), ""};
}
template <typename T>
Step send(const char* type, const T& payload) {
  return {"", *protocol::Encode(type, 0, payload)};
}
inline Step send(const char* type) {
  return {"", *protocol::Encode(type, 0)};
}

// One connection's side of the talk: its steps, and whether the peer then
// closes the connection itself (a server going away) or reads on until the
// client leaves.
struct Conversation {
  std::vector<Step> script;
  bool closeAtEnd = false;
};

class ScriptedPeer {
 public:
  explicit ScriptedPeer(std::vector<Step> script, bool closeAtEnd = false)
      : ScriptedPeer(std::vector<Conversation>{{std::move(script), closeAtEnd}}) {}
  // One conversation per connection, in order: a client that comes back
  // after the peer closed is served by the next one.
  explicit ScriptedPeer(std::vector<Conversation> talks)
      : talks_(std::move(talks)),
        server_(net::testing::PeerOptions{false, int(talks_.size())},
                [this](net::testing::PlainStream& ws) { serve(ws); }) {}

  std::string URL() const { return server_.URL(); }
  // The last conversation has played its script.
  bool Done() const { return done_; }
  // Connections accepted so far.
  int Connections() const { return connections_; }
  std::vector<std::pair<std::string, std::string>> Received() {
    std::lock_guard<std::mutex> lock(mu_);
    return got_;
  }
  std::string LastPayloadOf(const std::string& type) {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto it = got_.rbegin(); it != got_.rend(); ++it)
      if (it->first == type) return it->second;
    return "";
  }

 private:
  void record(const std::string& type, const std::string& payload) {
    std::lock_guard<std::mutex> lock(mu_);
    got_.emplace_back(type, payload);
  }
  void serve(net::testing::PlainStream& ws) {
    const size_t index = size_t(connections_++);
    const Conversation& talk = talks_[index];
    for (const Step& s : talk.script) {
      if (!s.send.empty()) {
        net::testing::SendText(ws, s.send);
        continue;
      }
      while (true) {
        boost::beast::flat_buffer buf;
        ws.read(buf);
        auto e = protocol::DecodeEnvelope(boost::beast::buffers_to_string(buf.data()));
        if (!e) continue;
        record(e->Type, e->Payload);
        if (e->Type == s.expect) break;
      }
    }
    if (index + 1 == talks_.size()) done_ = true;
    if (talk.closeAtEnd) {
      ws.close(boost::beast::websocket::close_code::going_away);
      return;
    }
    while (true) {
      boost::beast::flat_buffer buf;
      ws.read(buf);
      auto e = protocol::DecodeEnvelope(boost::beast::buffers_to_string(buf.data()));
      if (e) record(e->Type, e->Payload);
    }
  }

  std::mutex mu_;
  std::vector<std::pair<std::string, std::string>> got_;
  std::atomic<bool> done_{false};
  std::atomic<int> connections_{0};
  // Before the server: its sessions read the conversations.
  const std::vector<Conversation> talks_;
  net::testing::WsServer server_;
};

// A game of the browser's list, open with one of six seats taken.
inline protocol::LobbyGameInfo gameInfo(const char* id) {
  protocol::LobbyGameInfo g;
  g.GameID = id;
  g.GameName = id;
  g.Creator = "x";
  g.Players = 1;
  g.MaxPlayers = 6;
  return g;
}

}  // namespace scene::testing
