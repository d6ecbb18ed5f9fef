/*
 * Splits a server address into what dialling needs, working on views into the caller's text and
 * copying the parts out at the end. The steps depend on their order: scheme, fragment, authority
 * and target, then host and port within the authority. The first bad part ends the parse with an
 * error.
 */
#include "client/net/url.h"

#include <algorithm>
#include <cctype>

namespace net {
namespace {

std::string lower(std::string_view s) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char may hold.
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool validPort(std::string_view p) {
  // Five digits make at most 99999, so stoi below cannot overflow and throw.
  if (p.empty() || p.size() > 5) return false;
  if (!std::all_of(p.begin(), p.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return false;
  }
  int value = std::stoi(std::string(p));
  return value >= 1 && value <= 65535;
}

}  // namespace

common::Result<ServerURL> ParseURL(std::string_view url) {
  size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos)
    return common::Fail("server address needs ws:// or wss://");
  std::string scheme = lower(url.substr(0, schemeEnd));
  ServerURL out;
  if (scheme == "wss") {
    out.Tls = true;
  } else if (scheme != "ws") {
    return common::Fail("unsupported scheme \"" + scheme + "\" in server address");
  }

  std::string_view rest = url.substr(schemeEnd + 3);
  // Cut before the authority is looked for, so a / ? or @ inside the fragment cannot be mistaken
  // for a separator. Without a # find gives npos and the whole text stays.
  rest = rest.substr(0, rest.find('#'));
  size_t authorityEnd = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view target = authorityEnd == std::string_view::npos ? "" : rest.substr(authorityEnd);
  if (authority.find('@') != std::string_view::npos) {
    return common::Fail("user information in the server address is not supported");
  }

  std::string_view host = authority;
  std::string_view port;
  // Brackets are handled first because an IPv6 literal has colons of its own: [::1]:8080 gives
  // host ::1 and port 8080.
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return common::Fail("unclosed [ in server address");
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return common::Fail("bad text after ] in server address");
      port = after.substr(1);
      if (!validPort(port)) return common::Fail("bad port in server address");
    }
  } else if (size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    if (!validPort(port)) return common::Fail("bad port in server address");
  }
  if (host.empty()) return common::Fail("server address has no host");

  out.Host = std::string(host);
  // An empty port here means that no colon was written, since "h:" has already been refused above.
  out.Port = port.empty() ? (out.Tls ? "443" : "80") : std::string(port);
  out.HostHeader = std::string(authority);
  // A bare query still needs the root path in front of it.
  if (target.empty() || target.front() == '?') out.Target.push_back('/');
  out.Target.append(target);
  return out;
}

}  // namespace net
