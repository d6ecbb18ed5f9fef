#include "server/net/ws_session.h"

#include <algorithm>

#include "server/base/log.h"

namespace server {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Clock = std::chrono::steady_clock;

WsSession::WsSession(beast::tcp_stream stream, SessionId id, SessionHub& hub)
    : ws_(std::move(stream)),
      throttle_(ws_.get_executor()),
      id_(id),
      hub_(hub),
      flood_(hub.Limits.MessagesPerSecond, hub.Limits.Burst, Clock::now()) {}

void WsSession::Start(beast::http::request<beast::http::string_body> request) {
  beast::get_lowest_layer(ws_).expires_never();
  ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  ws_.read_message_max(hub_.Limits.MaxMessageBytes);
  ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
    if (ec) return self->finish();
    self->open_ = true;
    self->hub_.Opened(self->id_, self->weak_from_this());
    self->read();
    if (!self->queue_.empty()) self->write();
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
  hub_.Message(id_, text);
  buffer_.consume(buffer_.size());
  if (finished_) return;
  // Flood control: every message costs a token; with none left, the next
  // read waits until one has grown back, so a flooding client only slows
  // itself down (its own socket fills up) and never the others.
  const auto wait = flood_.Take(Clock::now());
  if (wait == Clock::duration::zero()) return read();
  throttle_.expires_after(wait);
  throttle_.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (ec || self->finished_) return;
    self->read();
  });
}

void WsSession::Send(std::shared_ptr<const std::string> text) {
  if (finished_ || !text) return;
  if (text->size() > hub_.Limits.MaxMessageBytes) {
    Log("message of " + std::to_string(text->size()) + " bytes not sent: over the limit");
    return;
  }
  if (queuedBytes_ + text->size() > hub_.Limits.MaxQueuedBytes ||
      queue_.size() >= hub_.Limits.MaxQueuedMessages) {
    Log("dropping a client that fell too far behind");
    return Abort();
  }
  queuedBytes_ += text->size();
  queue_.push_back(std::move(text));
  if (open_ && !writing_) write();
}

void WsSession::write() {
  writing_ = true;
  ws_.text(true);
  ws_.async_write(boost::asio::buffer(*queue_.front()),
                  [self = shared_from_this()](beast::error_code ec, size_t) {
                    self->writing_ = false;
                    if (ec || self->finished_) return self->finish();
                    self->queuedBytes_ -= self->queue_.front()->size();
                    self->queue_.pop_front();
                    if (!self->queue_.empty()) self->write();
                  });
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

void WsSession::finish() {
  if (finished_) return;
  finished_ = true;
  queue_.clear();
  queuedBytes_ = 0;
  throttle_.cancel();
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
  if (open_) hub_.Closed(id_);
}

}  // namespace server
