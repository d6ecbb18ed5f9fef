/*
 * Settles the start-up choices: it parses the options, reads the frame limit and probes servers
 * over HTTP. DecideStartup ties these together: the environment's URL becomes the parser's
 * default, a help or error result returns at once, and the pick and reachable probes run only if
 * the URL equals the build's default. Its network access goes through the probes handed in, while
 * PickReachable and Reachable do the real requests with libcurl.
 */
#include "client/settings/startup.h"

#include <curl/curl.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "client/settings/local_server.h"

namespace settings {
namespace {

std::string usage(const std::string& program, const std::string& defaultURL) {
  return "Usage of " + program +
         ":\n  -server string\n    \tserver WebSocket URL (ws:// or wss://) (default \"" +
         defaultURL + "\")\n";
}

void replaceFirst(std::string& s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& program,
                             const std::string& defaultURL) {
  CommandLine out;
  out.serverURL = defaultURL;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" is too short to be an option and ends parsing like a plain word; the size test
    // also makes a[1] valid below.
    if (a.size() < 2 || a[0] != '-') break;  // first positional argument
    if (a == "--") break;
    std::string name = a.substr(a[1] == '-' ? 2 : 1);
    std::string value;
    bool hasValue = false;
    // Only the first '=' splits, so a URL with '=' in its query stays whole.
    if (const size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    if (name == "h" || name == "help") {
      out.exitCode = 0;
      out.message = usage(program, defaultURL);
      return out;
    }
    if (name != "server") {
      out.exitCode = 2;
      out.message = "flag provided but not defined: -" + name + "\n" + usage(program, defaultURL);
      return out;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        out.exitCode = 2;
        out.message = "flag needs an argument: -server\n" + usage(program, defaultURL);
        return out;
      }
      // The next argument is taken as the value whatever it looks like, and ++i keeps the loop
      // from reading it again as an option.
      value = args[++i];
    }
    // When the option is repeated, the last one wins.
    out.serverURL = value;
  }
  return out;
}

int ParseMaxFPS(const char* text) {
  if (!text || !*text) return 30;
  const char* p = text;
  if (*p == '+' || *p == '-') ++p;
  if (!*p) return 30;
  // strtoll alone would skip leading blanks and stop quietly at a letter; this check turns " 60"
  // and "60fps" into 30.
  for (const char* q = p; *q; ++q)
    if (*q < '0' || *q > '9') return 30;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  // ERANGE catches what does not fit a long long; the int limits catch values such as 99999999999,
  // which do fit one.
  if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return 30;
  return int(v);
}

std::string TestAddress(const std::string& wsURL) {
  std::string s = wsURL;
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "ws") == 0) s.resize(s.size() - 2);
  replaceFirst(s, "wss://", "https://");
  replaceFirst(s, "ws://", "http://");
  return s;
}

bool Reachable(const std::string& wsURL, std::chrono::milliseconds timeout) {
  static std::once_flag init;
  // libcurl's global set-up must come before the handles are used, and call_once keeps threads
  // from running it twice.
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  const std::string address = TestAddress(wsURL);
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeout.count()));
  // Without this libcurl may use signals for time-outs, which is unsuitable with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // An error such as 404 still shows that a server is there; 503 counts as no answer.
  return rc == CURLE_OK && status > 0 && status < 500;
}

std::string PickReachable(const std::string& primary, const std::string& fallback,
                          std::chrono::milliseconds timeout) {
  for (const std::string* c : {&primary, &fallback})
    if (Reachable(*c, timeout)) return *c;
  return primary;
}

Startup DecideStartup(const std::vector<std::string>& args, const char* envServerURL,
                      const char* envMaxFPS, const std::string& defaultURL,
                      const std::string& fallbackURL, bool haveSoloServer,
                      const StartupProbes& probes) {
  Startup s;
  const bool fromEnv = envServerURL && *envServerURL;
  s.line = ParseCommandLine(args, "kolta-client", fromEnv ? envServerURL : defaultURL);
  if (s.line.exitCode >= 0) return s;
  s.serverURL = s.line.serverURL;
  s.maxFPS = ParseMaxFPS(envMaxFPS);
  s.maxFPSFromEnv = envMaxFPS && *envMaxFPS;
  // For 0 or a negative limit updateRate keeps its 0, while maxFPS keeps the number given.
  if (s.maxFPS > 0) s.updateRate = s.maxFPS;
  // Only the build's own default is probed; a server the player chose is
  // used as it is, even when it is down.
  if (s.serverURL != defaultURL) return s;
  const bool chosen = fromEnv;
  s.serverURL = probes.pick(defaultURL, fallbackURL);
  // Empty unless the URL is a loopback one with a port. The condition below tests this before it
  // calls reachable, so the extra probe is made only when a solo start is otherwise possible.
  const std::string listen = ListenAddressOf(s.serverURL);
  // Nobody answers and the player chose no server: play solo against bots on
  // our own server, if it was installed next to the client.
  if (!chosen && haveSoloServer && !listen.empty() && !probes.reachable(s.serverURL))
    s.soloListen = listen;
  return s;
}

}  // namespace settings
