#pragma once
// A scripted WebSocket peer on loopback for scene tests: it plays its side of
// a conversation step by step (wait for a message type from the client, or
// send a text) and records everything the client sent.

// The peer's WebSocket side lives in scripted_peer.cpp, so that the many
// scene tests that script a server compile without Beast.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/protocol/envelope.h"
#include "common/protocol/messages.h"

namespace net::testing {
class WsServer;
}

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
  explicit ScriptedPeer(std::vector<Conversation> talks);
  ~ScriptedPeer();

  std::string URL() const;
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
  // Plays the conversations, one per connection, on the server's thread.
  friend struct PeerSession;

  std::mutex mu_;
  std::vector<std::pair<std::string, std::string>> got_;
  std::atomic<bool> done_{false};
  std::atomic<int> connections_{0};
  // Before the server: its sessions read the conversations.
  const std::vector<Conversation> talks_;
  std::unique_ptr<net::testing::WsServer> server_;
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
