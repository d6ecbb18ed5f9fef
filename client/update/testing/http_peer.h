#pragma once
// A scripted HTTP/1.1 server on 127.0.0.1 for the update tests: it gives the
// answers a real kolta-server never gives (server errors, garbage, a body cut
// short, no answer at all). It listens from construction on; `answer` runs on
// the server's own thread, once per request, and every connection is closed
// after its answer. Request counts may be read from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace update::testing {

struct Reply {
  enum class How {
    Whole,     // with Content-Length
    Chunked,   // without a length, in chunks
    CutShort,  // announces the whole body, sends half, closes
    Silent,    // reads the request and never answers
  };
  int Status = 200;
  std::string Body;
  How Send = How::Whole;
};

class HttpPeer {
 public:
  explicit HttpPeer(std::function<Reply(const std::string& target)> answer);
  ~HttpPeer();
  HttpPeer(const HttpPeer&) = delete;
  HttpPeer& operator=(const HttpPeer&) = delete;

  uint16_t Port() const;
  // The WebSocket URL a client would be given for this server, path included.
  std::string URL(const std::string& path = "/ws") const;
  // Requests seen so far for one target ("/downloads/version.txt"), or all.
  int Requests(const std::string& target) const;
  int Requests() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace update::testing
