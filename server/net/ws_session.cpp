#include "server/net/ws_session.h"

#if __has_include(<netinet/tcp.h>)
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

#include <algorithm>
#include <boost/asio/post.hpp>

#include "server/base/log.h"

namespace server {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Clock = std::chrono::steady_clock;

WsSession::WsSession(beast::tcp_stream stream, SessionId id, SessionHub& hub, ConnectionSlot slot)
    : ws_(std::move(stream)),
      throttle_(ws_.get_executor()),
      id_(id),
      hub_(hub),
      flood_(hub.Limits.MessagesPerSecond, hub.Limits.Burst, Clock::now()),
      floodBytes_(hub.Limits.BytesPerSecond, hub.Limits.ByteBurst, Clock::now()),
      slot_(std::move(slot)) {}

void WsSession::Start(beast::http::request<beast::http::string_body> request) {
  beast::get_lowest_layer(ws_).expires_never();
  ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  // Beast checks this limit against the inflated size of a compressed
  // message as it unpacks it, so the limit holds for what we are handed.
  // A stranger gets only room for a greeting; Trust widens it.
  ws_.read_message_max(hub_.Limits.MaxGreetingBytes);
  if (hub_.Limits.Deflate) {
    websocket::permessage_deflate pmd;
    pmd.server_enable = true;
    // The sending side keeps its window from message to message: deltas and
    // movement orders repeat the same keys and ids, and the window lets each
    // message refer back to the ones before it.
    pmd.server_no_context_takeover = false;
    ws_.set_option(pmd);
  }
  ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
    if (ec) return self->finish();
    self->open_ = true;
    self->hub_.Opened(self->id_, self->weak_from_this());
    self->read();
    // Opened may already have sent, and so started the write; a second
    // async_write on the stream before the first ends would interleave
    // frames (Beast asserts this in debug builds).
    if (self->writing_) return;
    if (!self->queue_.empty()) return self->write();
    if (self->closing_) self->closeNow();
  });
}

void WsSession::read() {
  ws_.async_read(buffer_,
                 [self = shared_from_this()](beast::error_code ec, size_t) { self->onRead(ec); });
}

void WsSession::onRead(beast::error_code ec) {
  if (ec) {
    if (ec == websocket::error::message_too_big) Log("dropping a client that sent too much");
    return finish();
  }
  std::string_view text(static_cast<const char*>(buffer_.data().data()), buffer_.size());
  const size_t bytes = text.size();
  hub_.Counters.BytesIn += bytes;
  hub_.Message(id_, text);
  buffer_.consume(buffer_.size());
  if (finished_) return;
  // Flood control: every message costs a token and its size in bytes; with
  // either bucket empty, the next read waits until it has grown back, so a
  // flooding client only slows itself down (its own socket fills up) and
  // never the others. Charging bytes as well keeps a client that sends few
  // but large messages to the same share of the serving thread.
  const auto now = Clock::now();
  const auto wait = std::max(flood_.Take(now), floodBytes_.Take(now, static_cast<double>(bytes)));
  if (wait == Clock::duration::zero()) return read();
  ++hub_.Counters.ReadsDelayed;
  throttle_.expires_after(wait);
  throttle_.async_wait([self = shared_from_this()](beast::error_code ec) {
    // A closing session leaves the reading to the close handshake.
    if (ec || self->finished_ || self->closing_) return;
    self->read();
  });
}

void WsSession::Send(std::shared_ptr<const std::string> text) {
  if (finished_ || closing_ || !text) return;
  if (text->size() > hub_.Limits.MaxMessageBytes) {
    Log("message of " + std::to_string(text->size()) + " bytes not sent: over the limit");
    ++hub_.Counters.MessagesDropped;
    return;
  }
  if (queuedBytes_ + text->size() > hub_.Limits.MaxQueuedBytes ||
      queue_.size() >= hub_.Limits.MaxQueuedMessages) {
    Log("dropping a client that fell too far behind");
    ++hub_.Counters.DroppedBehind;
    ++hub_.Counters.MessagesDropped;
    return Abort();
  }
  queuedBytes_ += text->size();
  queue_.push_back(std::move(text));
  if (!open_ || writing_) return;
  // The writing starts once the caller is done: a game's tick sends its
  // delta and its movement orders in one go, and they then leave as one
  // burst, in as few segments as they fill, instead of a segment and a
  // wake-up of the reader for every message.
  writing_ = true;
  boost::asio::post(ws_.get_executor(), [self = shared_from_this()] {
    if (!self->finished_) self->write();
  });
}

void WsSession::write() {
  writing_ = true;
  if (queue_.size() > 1) cork(true);
  ws_.text(true);
  // The handler owns the message as well as the queue: the buffer given to
  // async_write must stay whole until its handler has run, and an abort
  // clears the queue while the write is still under way.
  auto message = queue_.front();
  ws_.async_write(boost::asio::buffer(*message),
                  [self = shared_from_this(), message](beast::error_code ec, size_t) {
                    self->writing_ = false;
                    if (ec || self->finished_) return self->finish();
                    self->queuedBytes_ -= message->size();
                    self->hub_.Counters.BytesOut += message->size();
                    self->queue_.pop_front();
                    if (!self->queue_.empty()) return self->write();
                    self->cork(false);
                    if (self->closing_) self->closeNow();
                  });
}

void WsSession::cork(bool on) {
#if defined(TCP_CORK)
  if (corked_ == on) return;
  corked_ = on;
  const int value = on ? 1 : 0;
  // A socket that refuses merely sends as it did before.
  (void)setsockopt(beast::get_lowest_layer(ws_).socket().native_handle(), IPPROTO_TCP, TCP_CORK,
                   &value, sizeof value);
#else
  (void)on;
#endif
}

void WsSession::Close(std::string reason) {
  if (finished_ || closing_) return;
  closing_ = true;
  // A close frame has room for 123 bytes of reason.
  closeReason_ = reason.substr(0, 123);
  // Otherwise the upgrade or the last queued write starts the close.
  if (open_ && !writing_) closeNow();
}

void WsSession::closeNow() {
  throttle_.cancel();
  ws_.async_close(websocket::close_reason(websocket::close_code::normal, closeReason_),
                  [self = shared_from_this()](beast::error_code) { self->finish(); });
}

void WsSession::Abort() {
  if (finished_) return;
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both,
                                                 ignored);
  beast::get_lowest_layer(ws_).socket().close(ignored);
  throttle_.cancel();
  finish();
}

void WsSession::Trust() {
  ws_.read_message_max(hub_.Limits.MaxInboundBytes);
}

std::string WsSession::RemoteAddress() const {
  beast::error_code ec;
  const auto remote = beast::get_lowest_layer(ws_).socket().remote_endpoint(ec);
  return ec ? std::string() : remote.address().to_string();
}

void WsSession::finish() {
  if (finished_) return;
  finished_ = true;
  hub_.Counters.MessagesDropped += queue_.size();
  queue_.clear();
  queuedBytes_ = 0;
  throttle_.cancel();
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
  // Reported afterwards, not from inside whatever call ended the session:
  // a Send that overflows may run in the middle of a broadcast over the
  // very set of connections this report changes.
  if (open_) boost::asio::post(ws_.get_executor(), [hub = &hub_, id = id_] { hub->Closed(id); });
}

}  // namespace server
