/*
 * Sends one GET over a fresh connection and blocks until the whole response is in; connection and
 * read errors come out as exceptions.
 */
#pragma once
// For the tests: one plain HTTP GET against a server on loopback.

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <string>

namespace server::testing {

inline boost::beast::http::response<boost::beast::http::string_body> HttpGet(
    uint16_t port, const std::string& target) {
  namespace http = boost::beast::http;
  boost::asio::io_context ioc;
  boost::beast::tcp_stream stream(ioc);
  stream.expires_after(std::chrono::seconds(10));
  stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
  // 11 is Beast's way of writing HTTP/1.1.
  http::request<http::empty_body> req(http::verb::get, target, 11);
  req.set(http::field::host, "127.0.0.1");
  req.keep_alive(false);
  http::write(stream, req);
  boost::beast::flat_buffer buf;
  http::response_parser<http::string_body> parser;
  // A body over 1 MiB makes the read fail.
  parser.body_limit(1 << 20);
  http::read(stream, buf, parser);
  return parser.release();
}

}  // namespace server::testing
