/*
 * Tests ParseOptions and FormatOptions through their public interface, with arguments and
 * environment passed in as lists, so the variables of the process running the tests play no part.
 * The fixture gives each test a folder for a configuration file. Tables of cases cover precedence,
 * error messages and the rule about loopback addresses; two further tests compare the printed
 * options with what parsing gives back and with the shipped configuration.
 */
#include "server/host/options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace server {
namespace {

// A configuration file in a folder of its own, removed after the test.
class OptionsTest : public ::testing::Test {
 protected:
  // The process id and the test's name go into the folder's name, so tests running at the same
  // time in separate processes do not overwrite each other's file.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kolta-options-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes the text and returns the path for --config. The temporary stream closes at the end of
  // its statement, so the text is on disk before the parser opens it. The name is fixed, so a
  // second call in one test replaces the first file.
  std::string File(const std::string& text) {
    const std::string path = (dir_ / "kolta-server.conf").string();
    std::ofstream(path) << text;
    return path;
  }

  std::filesystem::path dir_;
};

// The file also exercises the line reader: a comment, a blank line, blanks around a setting, and
// an = without spaces.
TEST_F(OptionsTest, FlagsWinOverTheEnvironmentAndTheEnvironmentOverTheFile) {
  const std::string path = File(
      "# the shared file\n"
      "\n"
      "  save-every = 60  \n"
      "seed=5\n"
      "max-per-address = 7\n");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    int64_t saveEverySeconds;
    uint64_t seed;
    size_t perAddress;
  };
  // Save-every climbs through the sources: 60 from the file, 90 from the environment, 120 from the
  // flag. Keys that a case does not override keep the file's values, and PATH shows that foreign
  // variables are ignored. The last case has no source at all and gives the defaults, where seed 0
  // means random.
  const Case cases[] = {
      {{"--config", path}, {}, 60, 5, 7},
      {{"--config", path}, {"KOLTA_SERVER_SAVE_EVERY=90", "PATH=/bin"}, 90, 5, 7},
      {{"--config", path, "--save-every", "120"}, {"KOLTA_SERVER_SAVE_EVERY=90"}, 120, 5, 7},
      {{"--seed", "9"}, {"KOLTA_SERVER_CONFIG=" + path, "KOLTA_SERVER_SEED=8"}, 60, 9, 7},
      {{}, {"KOLTA_SERVER_CONFIG=" + path, "KOLTA_SERVER_MAX_PER_ADDRESS=3"}, 60, 5, 3},
      {{}, {}, 30, 0, 64},
  };
  for (const Case& c : cases) {
    // The arguments and variables of the case, so that a failure in the loop shows which row it
    // was.
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    for (const auto& e : c.env) label += e + " ";
    auto o = ParseOptions(c.args, c.env);
    // Ends the test on an error, because the lines below read the options out of the result.
    ASSERT_TRUE(o) << label << ": " << o.error().message;
    EXPECT_EQ(o->Server.Lobby.SaveEveryTicks, c.saveEverySeconds * TickHz) << label;
    EXPECT_EQ(o->Server.Lobby.Seed, c.seed) << label;
    EXPECT_EQ(o->Server.Net.MaxConnectionsPerAddress, c.perAddress) << label;
  }
}

TEST_F(OptionsTest, ABadSettingIsAnErrorNamingWhereItCameFrom) {
  struct Case {
    std::string file;  // empty: no file
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string want;  // the start of the message, after the file's path
  };
  const Case cases[] = {
      {"seed = 1\n\nport = 80\n", {}, {}, ":3: unknown key port"},
      {"# ok\nsave-every = 0\n", {}, {}, ":2: save-every: needs 1 to 3600 seconds"},
      {"listen 127.0.0.1:1\n", {}, {}, ":1: needs key = value"},
      {"bot-strength = middle,fierce\n", {}, {}, ":1: bot-strength: needs easy"},
      {"game-seconds = 0\n", {}, {}, ":1: game-seconds: needs 1 to 8640000 seconds"},
      {"allow-remote = maybe\n", {}, {}, ":1: allow-remote: needs yes or no"},
      {"", {}, {"KOLTA_SERVER_LISTEN=nowhere"}, "KOLTA_SERVER_LISTEN: needs HOST:PORT"},
      {"", {}, {"KOLTA_SERVER_SAVEEVERY=3"}, "KOLTA_SERVER_SAVEEVERY: no such option"},
      {"", {"--max-connections", "-1"}, {}, "--max-connections: needs a positive number"},
      {"", {"--seed"}, {}, "--seed needs a value"},
      {"", {"--port", "1"}, {}, "unknown option --port"},
      {"", {"--listen", "[::1]:99999"}, {}, "--listen: needs HOST:PORT"},
      {"", {"--tick-threads", "0"}, {}, "--tick-threads: needs a number from 1 to 256"},
      {"", {}, {"KOLTA_SERVER_TICK_THREADS=257"}, "KOLTA_SERVER_TICK_THREADS: needs a number"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    std::string prefix;
    // Only rows with file text get a file; for the others `prefix` stays empty and the message
    // must start with the flag or variable.
    if (!c.file.empty()) {
      prefix = File(c.file);
      args.insert(args.begin(), {"--config", prefix});
    }
    auto o = ParseOptions(args, c.env);
    ASSERT_FALSE(o) << c.want;
    // rfind with position 0 matches only at the start, so `want` may stop early, as "needs easy"
    // does.
    EXPECT_EQ(o.error().message.rfind(prefix + c.want, 0), 0u)
        << "got " << o.error().message << ", want " << prefix + c.want;
  }
  // A file that was asked for but does not exist is an error, not a reason to fall back on
  // defaults.
  auto missing = ParseOptions({"--config", (dir_ / "absent.conf").string()}, {});
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().message.find("absent.conf"), std::string::npos);
}

TEST_F(OptionsTest, OnlyLoopbackIsServedUnlessRemoteIsAllowed) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    bool ok;
  };
  const Case cases[] = {
      {{}, {}, true},
      {{"--listen", "127.0.0.1:9000"}, {}, true},
      {{"--listen", "127.3.0.1:9000"}, {}, true},
      {{"--listen", "[::1]:9000"}, {}, true},
      {{"--listen", "0.0.0.0:9000"}, {}, false},
      {{"--listen", "[::]:9000"}, {}, false},
      {{"--listen", "192.168.1.4:9000"}, {}, false},
      {{"--listen", "localhost:9000"}, {}, false},  // not an address the server can bind
      {{"--listen", "0.0.0.0:9000", "--allow-remote"}, {}, true},
      {{"--listen", "0.0.0.0:9000"}, {"KOLTA_SERVER_ALLOW_REMOTE=yes"}, true},
      {{"--listen", "0.0.0.0:9000"}, {"KOLTA_SERVER_ALLOW_REMOTE=no"}, false},
      // A league serves nothing, so where it would listen does not matter.
      {{"--listen", "0.0.0.0:9000", "--league", "2"}, {}, true},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    for (const auto& e : c.env) label += e + " ";
    auto o = ParseOptions(c.args, c.env);
    // An EXPECT, so the remaining rows still run; the error text is added only when there is one.
    EXPECT_EQ(o.has_value(), c.ok) << label << (o ? "" : o.error().message);
  }
}

TEST_F(OptionsTest, TheListedOptionsReadBackAsTheSameOptions) {
  auto defaults = ParseOptions({}, {});
  ASSERT_TRUE(defaults);
  // The expected lines below include their line break, so a longer value such as 10240 would not
  // pass for 1024.
  const std::string text = FormatOptions(*defaults);
  // Every option is listed, the defaults included.
  for (const char* key :
       {"listen = 127.0.0.1:8420\n", "allow-remote = no\n", "data = kolta-data\n", "downloads = \n",
        "seed = random\n", "max-connections = 1024\n", "max-per-address = 64\n",
        "save-every = 30\n", "game-seconds = 3600\n", "bot-strength = middle\n", "league = off\n",
        "minutes = 30\n", "radius = auto\n"})
    EXPECT_NE(text.find(key), std::string::npos) << key << " missing from\n" << text;
  // One tick thread per core unless told otherwise.
  EXPECT_NE(text.find("tick-threads = auto\n"), std::string::npos) << text;
  // The listing says auto, but the options already hold the actual number.
  EXPECT_EQ(defaults->Server.TickThreads, DefaultTickThreads());

  // Picks values whose printing takes some care: an IPv6 address that needs brackets, a list, and
  // numbers for keys that otherwise print a word.
  auto changed =
      ParseOptions({"--listen", "[::]:7000", "--allow-remote", "--seed", "12", "--bot-strength",
                    "easy,hard", "--downloads", "/srv/dl", "--radius", "9", "--tick-threads", "3"},
                   {"KOLTA_SERVER_GAME_SECONDS=90"});
  ASSERT_TRUE(changed) << changed.error().message;
  const std::string listed = FormatOptions(*changed);
  // Works only if allow-remote is listed as yes, since [::] would be refused without it.
  auto again = ParseOptions({"--config", File(listed)}, {});
  ASSERT_TRUE(again) << again.error().message << "\n" << listed;
  // Comparing the texts covers every key at once; the fields checked after it catch a value that
  // was lost before the first listing.
  EXPECT_EQ(FormatOptions(*again), listed);
  EXPECT_EQ(again->Server.Net.Address, "::");
  EXPECT_EQ(again->Server.Net.Port, 7000);
  EXPECT_EQ(again->Strengths.size(), 2u);
  EXPECT_EQ(again->Server.TickThreads, 3u);
  EXPECT_EQ(again->Server.Lobby.GameLengthTicks, 90 * TickHz);
}

// The server package's configuration file shows every option with its
// default as a comment, so that an operator reads there what leaving a line
// out means; an option added or a default changed without it fails here.
TEST_F(OptionsTest, TheShippedConfigurationShowsEveryOptionWithItsDefault) {
  // An empty default prints as "downloads = " with a blank at the end, which the shipped file need
  // not keep.
  auto trimmed = [](std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
  };
  std::ifstream in(KOLTA_SHIPPED_CONFIG);
  ASSERT_TRUE(in) << KOLTA_SHIPPED_CONFIG;
  // `documented` holds whole lines with key and value, `active` only the keys of lines that are in
  // force.
  std::set<std::string> documented, active;
  for (std::string line; std::getline(in, line);) {
    // "# seed = random" is stored as "seed = random". Prose that happens to contain " =" gets in
    // too, which does no harm, as the set is only searched for expected lines.
    if (line.rfind("# ", 0) == 0 && line.find(" =") != std::string::npos)
      documented.insert(trimmed(line.substr(2)));
    else if (!line.empty() && line[0] != '#')
      active.insert(line.substr(0, line.find(" = ")));
  }
  auto defaults = ParseOptions({}, {});
  ASSERT_TRUE(defaults);
  std::istringstream listed(FormatOptions(*defaults));
  for (std::string line; std::getline(listed, line);) {
    const std::string key = line.substr(0, line.find(" = "));
    // A commented line must show the exact default, while a key in force may have another value.
    EXPECT_TRUE(documented.count(trimmed(line)) || active.count(key))
        << "the shipped configuration lacks \"# " << trimmed(line) << "\"";
  }
  // The shipped file must also parse as a whole, and its data folder differs from the built-in
  // kolta-data.
  auto shipped = ParseOptions({"--config", KOLTA_SHIPPED_CONFIG}, {});
  ASSERT_TRUE(shipped) << shipped.error().message;
  EXPECT_EQ(shipped->Server.DataDir, "/var/lib/kolta-server");
}

}  // namespace
}  // namespace server
