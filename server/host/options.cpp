/*
 * Turns command-line arguments, environment entries and a configuration file into one HostOptions,
 * and prints such options back as text. A single table of keys drives both directions: each entry
 * pairs a setter with a printer, and all three sources use the same setters. ParseOptions first
 * gathers settings without applying them, then applies file, environment and flags in that order,
 * so the last writer wins. The check of the listening address comes after that, because it needs
 * the final values. The first error ends the parse and no options are returned.
 */
#include "server/host/options.h"

#include <boost/asio/ip/address.hpp>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string_view>
#include <utility>

namespace server {

namespace {

using common::Fail;
using common::Result;

constexpr std::string_view EnvPrefix = "KOLTA_SERVER_";

// A setter reads one value into the options; its error says what the value
// should have been, and the caller puts where it came from in front.
struct Key {
  // The long flag without its dashes; envName derives the variable's name from it.
  const char* Name;
  std::function<Result<void>(HostOptions&, std::string_view)> Set;
  // Has to print text that Set accepts, or the output of FormatOptions could not be read back.
  std::function<std::string(const HostOptions&)> Show;
};

// Splits at the last colon, because an IPv6 address has colons of its own: "[::1]:9000" gives
// "::1" and 9000. Whether the host is an address at all is left to checkListen. The outputs are
// written only on success, so rejected text leaves the earlier values in place.
bool splitHostPort(std::string_view text, std::string& host, uint16_t& port) {
  size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return false;
  std::string h(text.substr(0, colon));
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  std::string_view digits = text.substr(colon + 1);
  // strtoul would accept a sign or leading blanks, so only digits may reach it; five of them
  // cannot overflow it.
  if (digits.empty() || digits.size() > 5 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  unsigned long p = std::strtoul(std::string(digits).c_str(), nullptr, 10);
  // The host is tested after its brackets are gone, so "[]:80" is refused just like ":80".
  if (p > 65535 || h.empty()) return false;
  host = std::move(h);
  port = static_cast<uint16_t>(p);
  return true;
}

// A positive number no larger than `max`.
bool parseCount(std::string_view text, uint64_t max, uint64_t& out) {
  // The largest number of 19 digits, 9999999999999999999, is below 2^64, so strtoull cannot
  // overflow. Leading zeros count towards the 19.
  if (text.empty() || text.size() > 19 ||
      text.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  const unsigned long long n = std::strtoull(std::string(text).c_str(), nullptr, 10);
  // Refusing 0 leaves it free for the setters that store it for "random", "off" or "auto".
  if (n == 0 || n > max) return false;
  out = n;
  return true;
}

// Reads a comma-separated list such as "easy,hard". The list is built aside and replaces `out` as
// a whole, so a later source overrides an earlier list instead of adding to it, and one bad item
// leaves the old list untouched.
bool parseStrengths(std::string_view rest, std::vector<BotStrength>& out) {
  std::vector<BotStrength> got;
  while (true) {
    size_t comma = rest.find(',');
    BotStrength s;
    // Without a comma, `comma` is npos and substr takes all that is left. An empty item, as after
    // a trailing comma, goes to ParseStrength as well.
    if (!ParseStrength(rest.substr(0, comma), s)) return false;
    got.push_back(s);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  out = std::move(got);
  return true;
}

// The result says whether the word was understood, not which one it was: "no" returns true with
// `out` false. Only these lower-case spellings count, and other text leaves `out` alone.
bool parseYesNo(std::string_view text, bool& out) {
  if (text == "yes" || text == "true" || text == "1") return out = true, true;
  if (text == "no" || text == "false" || text == "0") return out = false, true;
  return false;
}

// Runs `store` only for a number from 1 to `max`, so a refused value changes nothing. `what`
// completes the message, as in "needs 1 to 3600 seconds".
Result<void> setCount(std::string_view v, uint64_t max, const char* what,
                      const std::function<void(uint64_t)>& store) {
  uint64_t n = 0;
  if (!parseCount(v, max, n)) return Fail(std::string("needs ") + what);
  store(n);
  return {};
}

// Built on the first call and never changed afterwards, so pointers to its entries, as kept in
// Setting, stay valid. The order here is the order in which FormatOptions prints.
const std::vector<Key>& keys() {
  static const std::vector<Key> table = {
      {"listen",
       [](HostOptions& o, std::string_view v) -> Result<void> {
         if (!splitHostPort(v, o.Server.Net.Address, o.Server.Net.Port))
           return Fail("needs HOST:PORT");
         return {};
       },
       [](const HostOptions& o) {
         // A colon in the address marks IPv6, which gets its brackets back: "::" with port 7000
         // prints as "[::]:7000".
         const std::string& a = o.Server.Net.Address;
         const bool v6 = a.find(':') != std::string::npos;
         return (v6 ? "[" + a + "]" : a) + ":" + std::to_string(o.Server.Net.Port);
       }},
      {"allow-remote",
       [](HostOptions& o, std::string_view v) -> Result<void> {
         if (!parseYesNo(v, o.AllowRemote)) return Fail("needs yes or no");
         return {};
       },
       [](const HostOptions& o) { return std::string(o.AllowRemote ? "yes" : "no"); }},
      {"data",
       [](HostOptions& o, std::string_view v) -> Result<void> {
         if (v.empty()) return Fail("needs a folder");
         o.Server.DataDir = v;
         return {};
       },
       [](const HostOptions& o) { return o.Server.DataDir; }},
      // Empty means nothing is published, which is the default.
      {"downloads",
       [](HostOptions& o, std::string_view v) -> Result<void> {
         o.Server.Net.DownloadsDir = v;
         return {};
       },
       [](const HostOptions& o) { return o.Server.Net.DownloadsDir; }},
      // A fixed seed makes every new world the same, for tests and for
      // comparing games.
      {"seed",
       [](HostOptions& o, std::string_view v) -> Result<void> {
         // A stored 0 means random. setCount refuses a typed 0, so the two cannot be confused.
         if (v == "random") return o.Server.Lobby.Seed = 0, Result<void>{};
         return setCount(v, UINT64_MAX, "a positive number or random",
                         [&](uint64_t n) { o.Server.Lobby.Seed = n; });
       },
       [](const HostOptions& o) {
         return o.Server.Lobby.Seed ? std::to_string(o.Server.Lobby.Seed) : "random";
       }},
      {"max-connections",
       [](HostOptions& o, std::string_view v) {
         return setCount(v, SIZE_MAX, "a positive number",
                         [&](uint64_t n) { o.Server.Net.MaxConnections = n; });
       },
       [](const HostOptions& o) { return std::to_string(o.Server.Net.MaxConnections); }},
      {"max-per-address",
       [](HostOptions& o, std::string_view v) {
         return setCount(v, SIZE_MAX, "a positive number",
                         [&](uint64_t n) { o.Server.Net.MaxConnectionsPerAddress = n; });
       },
       [](const HostOptions& o) { return std::to_string(o.Server.Net.MaxConnectionsPerAddress); }},
      {"save-every",
       [](HostOptions& o, std::string_view v) {
         return setCount(v, 3600, "1 to 3600 seconds", [&](uint64_t n) {
           // Kept in ticks but given and shown in seconds; the printer divides by the same TickHz,
           // so whole seconds come back exactly.
           o.Server.Lobby.SaveEveryTicks = static_cast<int64_t>(n) * TickHz;
         });
       },
       [](const HostOptions& o) { return std::to_string(o.Server.Lobby.SaveEveryTicks / TickHz); }},
      // The games tick side by side on this many threads; the serving
      // thread, which answers the clients, is one more.
      {"tick-threads",
       [](HostOptions& o, std::string_view v) -> Result<void> {
         if (v == "auto") {
           // The count is worked out now, while the flag remembers that it was "auto", so the
           // listing does not print this machine's number.
           o.TickThreadsAuto = true;
           o.Server.TickThreads = DefaultTickThreads();
           return {};
         }
         return setCount(v, 256, "a number from 1 to 256 or auto", [&](uint64_t n) {
           // Needed when a flag overrides an "auto" from the file: without it the listing would
           // still say "auto".
           o.TickThreadsAuto = false;
           o.Server.TickThreads = static_cast<size_t>(n);
         });
       },
       [](const HostOptions& o) {
         return o.TickThreadsAuto ? std::string("auto") : std::to_string(o.Server.TickThreads);
       }},
      // The length of every new game in seconds of game time; short games
      // are for tests and for trying the end out.
      {"game-seconds",
       [](HostOptions& o, std::string_view v) {
         // The bound is 100 days: 100 * 24 * 3600 = 8640000 seconds.
         return setCount(v, 100 * 24 * 3600, "1 to 8640000 seconds", [&](uint64_t n) {
           o.Server.Lobby.GameLengthTicks = static_cast<int64_t>(n) * TickHz;
         });
       },
       [](const HostOptions& o) {
         return std::to_string(o.Server.Lobby.GameLengthTicks / TickHz);
       }},
      {"bot-strength",
       [](HostOptions& o, std::string_view v) -> Result<void> {
         if (!parseStrengths(v, o.Strengths))
           return Fail("needs easy, middle or hard (a list for a league)");
         return {};
       },
       [](const HostOptions& o) {
         std::string out;
         for (BotStrength s : o.Strengths)
           out += (out.empty() ? "" : ",") + std::string(StrengthName(s));
         return out;
       }},
      {"league",
       [](HostOptions& o, std::string_view v) -> Result<void> {
         // A count of 0 means no league, and it is also what makes ParseOptions check the
         // listening address.
         if (v == "off") return o.League.Bots = 0, Result<void>{};
         return setCount(v, 1000, "a number from 1 to 1000 or off",
                         [&](uint64_t n) { o.League.Bots = static_cast<int32_t>(n); });
       },
       [](const HostOptions& o) {
         return o.League.Bots ? std::to_string(o.League.Bots) : std::string("off");
       }},
      {"minutes",
       [](HostOptions& o, std::string_view v) {
         return setCount(v, 1000, "a number from 1 to 1000",
                         [&](uint64_t n) { o.League.Minutes = static_cast<int32_t>(n); });
       },
       [](const HostOptions& o) { return std::to_string(o.League.Minutes); }},
      {"radius",
       [](HostOptions& o, std::string_view v) -> Result<void> {
         // Here 0 stands for "auto", and the printer turns it back into that word.
         if (v == "auto") return o.League.Radius = 0, Result<void>{};
         return setCount(v, 1000, "a number from 1 to 1000 or auto",
                         [&](uint64_t n) { o.League.Radius = static_cast<int32_t>(n); });
       },
       [](const HostOptions& o) {
         return o.League.Radius ? std::to_string(o.League.Radius) : std::string("auto");
       }},
  };
  return table;
}

// Names must match exactly, case included; null means there is no such key.
const Key* findKey(std::string_view name) {
  for (const Key& k : keys())
    if (name == k.Name) return &k;
  return nullptr;
}

// Turns "tick-threads" into "KOLTA_SERVER_TICK_THREADS". The cast to unsigned char is there
// because toupper is undefined for negative values.
std::string envName(std::string_view key) {
  std::string out(EnvPrefix);
  for (char c : key)
    out += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Returns a view into the caller's text, so that text has to outlive the result.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A value from one place, and how to name that place in an error.
struct Setting {
  // Points into the table of keys and must not be null, since applyAll uses it unchecked.
  const Key* key;
  std::string value;
  std::string where;
};

// Applies the settings in order, so of two for the same key the later one stands. A failure leaves
// the earlier ones applied, and ParseOptions then gives up the whole object.
Result<void> applyAll(HostOptions& o, const std::vector<Setting>& settings) {
  for (const Setting& s : settings)
    if (auto r = s.key->Set(o, s.value); !r) return Fail(s.where + ": " + r.error().message);
  return {};
}

Result<std::vector<Setting>> readFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return Fail("cannot read " + path);
  std::vector<Setting> out;
  std::string line;
  // Blank and comment lines are counted too, so the number matches what an editor shows.
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = path + ":" + std::to_string(number);
    std::string_view text = trim(line);
    // Only a whole line can be a comment; a # after a value belongs to the value.
    if (text.empty() || text.front() == '#') continue;
    // The first = divides the line, so a value may contain more of them.
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) return Fail(where + ": needs key = value");
    const std::string_view name = trim(text.substr(0, eq));
    const Key* key = findKey(name);
    if (!key) return Fail(where + ": unknown key " + std::string(name));
    // The value is copied because `text` looks into `line`, which the next getline overwrites.
    out.push_back({key, std::string(trim(text.substr(eq + 1))), where + ": " + key->Name});
  }
  // The loop ends on a read error as well as at the end of the file; bad() tells them apart, so
  // half a file is not taken for a whole one.
  if (in.bad()) return Fail("cannot read " + path);
  return out;
}

// Loopback is the default and the only address served without being asked:
// a server reachable from the network should be a decision, not a typo.
Result<void> checkListen(const HostOptions& o) {
  boost::system::error_code ec;
  // Parses numeric addresses only and looks up no names, so "localhost" is refused. With `ec`
  // passed, a failure is reported there and not thrown.
  const auto address = boost::asio::ip::make_address(o.Server.Net.Address, ec);
  if (ec) return Fail("listen: " + o.Server.Net.Address + " is no IP address");
  if (!address.is_loopback() && !o.AllowRemote)
    return Fail("listen: " + o.Server.Net.Address +
                " is not a loopback address; set allow-remote = yes to serve the network");
  return {};
}

}  // namespace

HostOptions::HostOptions() {
  Server.DataDir = "kolta-data";
  League.Bots = 0;
}

// The flags are walked first because they may name the file, yet they are applied last.
Result<HostOptions> ParseOptions(const std::vector<std::string>& args,
                                 const std::vector<std::string>& environment) {
  HostOptions o;
  std::vector<Setting> fromFlags;
  std::string configFlag;
  // Kept apart from the path so that an empty path still counts as given.
  bool haveConfigFlag = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help" || arg == "-help") {
      // Parsing goes on, so a wrong option next to the help flag is still an error.
      o.Help = true;
      continue;
    }
    if (arg == "--check-config") {
      o.CheckConfig = true;
      continue;
    }
    // Has to come before the general lookup: as a flag this key takes no value, and the lookup
    // would swallow the next argument.
    if (arg == "--allow-remote") {
      fromFlags.push_back({findKey("allow-remote"), "yes", arg});
      continue;
    }
    const Key* key = arg.rfind("--", 0) == 0 ? findKey(std::string_view(arg).substr(2)) : nullptr;
    // --config is no key in the table, so it passes here with a null `key` and is told apart by
    // that below.
    if (!key && arg != "--config") return Fail("unknown option " + arg);
    if (i + 1 >= args.size()) return Fail(arg + " needs a value");
    // Taken as it stands, even with a leading dash: in "--max-connections -1" the setter gets "-1"
    // and refuses it.
    const std::string& value = args[++i];
    if (!key) {
      configFlag = value, haveConfigFlag = true;
      continue;
    }
    fromFlags.push_back({key, value, arg});
  }

  std::vector<Setting> fromEnv;
  std::string configEnv;
  bool haveConfigEnv = false;
  for (const std::string& entry : environment) {
    if (entry.rfind(EnvPrefix, 0) != 0) continue;
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = entry.substr(0, eq);
    std::string value = entry.substr(eq + 1);
    if (name == envName("config")) {
      configEnv = std::move(value), haveConfigEnv = true;
      continue;
    }
    const Key* key = nullptr;
    // Key names are converted forwards and compared, so KOLTA_SERVER_SAVEEVERY does not match
    // save-every.
    for (const Key& k : keys())
      if (envName(k.Name) == name) key = &k;
    // A variable with the prefix but no matching key is an error, so a misspelt one does not go
    // unnoticed.
    if (!key) return Fail(name + ": no such option");
    fromEnv.push_back({key, std::move(value), name});
  }

  if (haveConfigFlag || haveConfigEnv) {
    // Only one file is read; the flag's path replaces the one from the environment.
    o.ConfigPath = haveConfigFlag ? configFlag : configEnv;
    auto fromFile = readFile(o.ConfigPath);
    if (!fromFile) return common::Unexpected{fromFile.error()};
    if (auto r = applyAll(o, *fromFile); !r) return common::Unexpected{r.error()};
  }
  if (auto r = applyAll(o, fromEnv); !r) return common::Unexpected{r.error()};
  if (auto r = applyAll(o, fromFlags); !r) return common::Unexpected{r.error()};
  // Runs last because listen and allow-remote may come from different sources. A league skips it,
  // since it is played instead of serving.
  if (o.League.Bots == 0)
    if (auto r = checkListen(o); !r) return common::Unexpected{r.error()};
  return o;
}

// Walks the table, so a new key is listed without a change here. Help, CheckConfig and ConfigPath
// have no key and do not appear.
std::string FormatOptions(const HostOptions& options) {
  std::string out;
  for (const Key& k : keys()) out += std::string(k.Name) + " = " + k.Show(options) + "\n";
  return out;
}

}  // namespace server
