#pragma once
// Certificates made when a test runs, so that no key is ever committed: a
// throw-away certificate authority and server certificates it signs.

#include <string>
#include <vector>

namespace net::testing {

struct Identity {
  std::string CertPEM;  // the server certificate followed by its issuer
  std::string KeyPEM;
};

class TestCA {
 public:
  TestCA();
  ~TestCA();
  TestCA(const TestCA&) = delete;
  TestCA& operator=(const TestCA&) = delete;

  // The authority's own certificate, to be trusted by the client.
  const std::string& RootPEM() const { return rootPEM_; }
  // A server certificate for the given subject alternative names, each in
  // OpenSSL's form ("DNS:localhost", "IP:127.0.0.1").
  Identity Issue(const std::vector<std::string>& names) const;

 private:
  struct Keys;
  Keys* keys_;
  std::string rootPEM_;
};

}  // namespace net::testing
