/*
 * Plays the server's side of scripted conversations, one per connection in the order they open.
 * Serve sends or awaits messages step by step and records what it decodes in the peer. After the
 * script it either closes the connection or keeps on recording.
 */
#include "client/scene/testing/scripted_peer.h"

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include "client/net/testing/ws_server.h"

namespace scene::testing {

struct PeerSession {
  static void Serve(ScriptedPeer& peer, net::testing::PlainStream& ws) {
    const size_t index = size_t(peer.connections_++);
    const Conversation& talk = peer.talks_[index];
    for (const Step& s : talk.script) {
      if (!s.send.empty()) {
        net::testing::SendText(ws, s.send);
        continue;
      }
      // Other message types are recorded and passed over until the expected one comes; text that
      // does not decode is dropped unrecorded.
      while (true) {
        boost::beast::flat_buffer buf;
        ws.read(buf);
        auto e = protocol::DecodeEnvelope(boost::beast::buffers_to_string(buf.data()));
        if (!e) continue;
        peer.record(e->Type, e->Payload);
        if (e->Type == s.expect) break;
      }
    }
    if (index + 1 == peer.talks_.size()) peer.done_ = true;
    if (talk.closeAtEnd) {
      ws.close(boost::beast::websocket::close_code::going_away);
      return;
    }
    // No condition ends this loop: read throws once the connection closes, which leaves Serve.
    while (true) {
      boost::beast::flat_buffer buf;
      ws.read(buf);
      auto e = protocol::DecodeEnvelope(boost::beast::buffers_to_string(buf.data()));
      if (e) peer.record(e->Type, e->Payload);
    }
  }
};

ScriptedPeer::ScriptedPeer(std::vector<Conversation> talks) : talks_(std::move(talks)) {
  // The count comes from talks_, since the parameter talks has already been moved from.
  server_ = std::make_unique<net::testing::WsServer>(
      net::testing::PeerOptions{false, int(talks_.size())},
      [this](net::testing::PlainStream& ws) { PeerSession::Serve(*this, ws); });
}

// The server goes first: its destructor waits for the session, which still
// reads the conversations and records into this peer.
ScriptedPeer::~ScriptedPeer() {
  server_.reset();
}

std::string ScriptedPeer::URL() const {
  return server_->URL();
}

}  // namespace scene::testing
