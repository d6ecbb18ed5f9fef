#pragma once
// The HTTP side of the update check: the base address derived from the game
// server's WebSocket URL, and GET requests with an overall time-out and a cap
// on the body. Runs on the main thread before the window opens; nothing here
// keeps state between calls.

#include <chrono>
#include <cstddef>
#include <string>

#include "common/result.h"

namespace update {

// HttpBase turns the server's WebSocket URL into the HTTP address its
// downloads hang under: "ws://h:8080/ws" gives "http://h:8080/", a path
// "/kolta/ws" keeps "/kolta/", and a URL without a path gets a single "/".
// Anything but ws:// or wss:// gives an empty text.
std::string HttpBase(const std::string& wsURL);

struct Response {
  long Status = 0;
  // Code and reason as the server sent them, such as "404 Not Found".
  std::string StatusText;
  std::string Body;
};

// What becomes of a body longer than asked for: an error (a download that
// must arrive whole), or its first bytes (a small text file read only so far).
enum class Overflow { Fail, Cut };

// Get fetches `url` within `timeout` (the whole request, body included). A
// body longer than `maxBytes` stops the transfer, so a server cannot make
// the client hold more than it asked for; by default that is an error. Any
// status is a Response; only transport failures are errors.
common::Result<Response> Get(const std::string& url, std::chrono::milliseconds timeout,
                             size_t maxBytes, Overflow overflow = Overflow::Fail);

// FetchString is Get for small text files: for status 200 the first
// `maxBytes` of the body with surrounding white space removed, for any other
// status the error "status <code and reason>".
common::Result<std::string> FetchString(const std::string& url, std::chrono::milliseconds timeout,
                                        size_t maxBytes = 256);

}  // namespace update
