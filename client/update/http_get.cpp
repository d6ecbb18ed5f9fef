#include "client/update/http_get.h"

#include <curl/curl.h>

#include <mutex>
#include <string_view>

namespace update {
namespace {

constexpr std::string_view kSpace = " \t\r\n\v\f";

std::string trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return "";
  const size_t last = s.find_last_not_of(kSpace);
  return std::string(s.substr(first, last - first + 1));
}

// HTTP/2 and later send no reason phrase; the console line still names one.
std::string_view standardReason(long status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 408:
      return "Request Timeout";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "";
  }
}

struct Transfer {
  size_t maxBytes = 0;
  Overflow overflow = Overflow::Fail;
  bool tooLarge = false;  // the body went past maxBytes
  std::string statusLine;
  std::string body;
};

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  // Each response of a redirect chain starts with its own status line; only
  // the last one describes what the body is.
  if (line.substr(0, 5) == "HTTP/") {
    const size_t space = line.find(' ');
    t->statusLine = space == std::string_view::npos ? "" : trim(line.substr(space + 1));
    t->body.clear();
  }
  return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (n > t->maxBytes - t->body.size()) {
    // Returning less than was handed over makes libcurl abort the transfer.
    t->tooLarge = true;
    if (t->overflow == Overflow::Cut) t->body.append(data, t->maxBytes - t->body.size());
    return 0;
  }
  t->body.append(data, n);
  return n;
}

}  // namespace

std::string HttpBase(const std::string& wsURL) {
  std::string s;
  if (wsURL.rfind("wss://", 0) == 0)
    s = "https://" + wsURL.substr(6);
  else if (wsURL.rfind("ws://", 0) == 0)
    s = "http://" + wsURL.substr(5);
  else
    return "";
  const size_t schemeEnd = s.find("://") + 3;
  const size_t slash = s.rfind('/');
  if (slash != std::string::npos && slash >= schemeEnd)
    s.resize(slash + 1);
  else
    s += '/';
  return s;
}

common::Result<Response> Get(const std::string& url, std::chrono::milliseconds timeout,
                             size_t maxBytes, Overflow overflow) {
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (!curl) return common::Fail("cannot set up an HTTP request");
  Transfer t;
  t.maxBytes = maxBytes;
  t.overflow = overflow;
  char errors[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeout.count()));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // A size announced up front is refused before any of the body arrives;
  // bodies of unknown size are cut off by onBody.
  if (overflow == Overflow::Fail)
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  // A transfer stopped on purpose after its first maxBytes is complete as far
  // as the caller is concerned.
  const bool cut = overflow == Overflow::Cut && t.tooLarge && rc == CURLE_WRITE_ERROR;
  if (rc == CURLE_OK || cut) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);

  if (!cut && (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED))
    return common::Fail("response larger than " + std::to_string(maxBytes) + " bytes");
  if (rc != CURLE_OK && !cut)
    return common::Fail(errors[0] ? std::string(errors) : std::string(curl_easy_strerror(rc)));
  Response r;
  r.Status = status;
  r.StatusText = t.statusLine;
  // A bare code, as HTTP/2 sends it, still gets its reason.
  if (r.StatusText.find(' ') == std::string::npos) {
    r.StatusText = std::to_string(status);
    if (const std::string_view reason = standardReason(status); !reason.empty())
      r.StatusText += " " + std::string(reason);
  }
  r.Body = std::move(t.body);
  return r;
}

common::Result<std::string> FetchString(const std::string& url, std::chrono::milliseconds timeout,
                                        size_t maxBytes) {
  auto r = Get(url, timeout, maxBytes, Overflow::Cut);
  if (!r) return common::Unexpected{r.error()};
  if (r->Status != 200) return common::Fail("status " + r->StatusText);
  return trim(r->Body);
}

}  // namespace update
