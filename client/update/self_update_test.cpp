/*
 * Runs MaybeSelfUpdate against local HTTP servers and checks its outcome, its console lines, the
 * requests it makes and the files it leaves. A scripted HttpPeer gives the odd answers,
 * RunningServer publishes the fixture's downloads folder as the game server does, and the last
 * test runs real programs from signing to relaunch. The fixture supplies a new key, an old
 * executable and Options that record lines and relaunches instead of carrying them out. The
 * recordings pile up over calls, so tests that expect lines from several calls clear them in
 * between.
 */
#include "client/update/self_update.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <thread>

#include "client/update/signature.h"
#include "client/update/testing/files.h"
#include "client/update/testing/http_peer.h"
#include "server/host/testing/running_server.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that child
// processes inherit the test's environment.
extern char** environ;

namespace update {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing::HttpPeer;
using testing::ReadFile;
using testing::Reply;
using testing::TempDir;
using testing::WriteFile;
using Seed = std::array<unsigned char, 32>;

// Made by the same function the client uses, so the tests publish for whatever platform they are
// built on.
const std::string kName = ExecutableName();
// This build and the releases after it: the build number, then the commit.
const std::string kThis = "41-0a1b2c3";
// The release most tests publish, one build above kThis.
const std::string kNext = "42-4d5e6f7";
// A version that is not announced in these tests; it stands for a signature made for, or checked
// against, the wrong release.
const std::string kLater = "43-8a9b0c1";
// Compared as whole lines, so a change to the wording in MaybeSelfUpdate has to be made here too.
const std::string kAnnounce = "Kolta2D: Update " + kThis + " -> " + kNext + ", lade herunter ...";
const std::string kInstalled = "Kolta2D: Update installiert, starte neu ...";

Seed newSeed() {
  // libsodium has to be initialised before its other functions are used. It returns 0 the first
  // time, 1 when that was already done and -1 on failure, so repeated calls pass.
  EXPECT_GE(sodium_init(), 0);
  Seed s;
  randombytes_buf(s.data(), s.size());
  return s;
}

// A null value removes the variable, which is a different case from setting it to an empty string;
// the tests need both.
void setEnv(const char* name, const char* value) {
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

// Derives the public half of the seed's key pair and writes it in the form Options::PublicKeyHex
// expects.
std::string hexKey(const Seed& seed) {
  const PublicKey k = PublicKeyOf(seed);
  return Hex(k.data(), k.size());
}

// The server's side of a row: each row of a table test has its own first
// path segment ("ws://127.0.0.1:port/<row>/ws"), so one scripted server
// answers every row without shared state.
std::string rowURL(const HttpPeer& peer, const std::string& row) {
  // The client replaces the last path segment, so for row "cut" it asks for
  // "/cut/downloads/version.txt".
  return peer.URL("/" + row + "/ws");
}
std::string rowOf(const std::string& target) {
  // For "/cut/downloads/version.txt" the second slash is at 4, so 3 characters from position 1
  // give "cut".
  return target.substr(1, target.find('/', 1) - 1);
}

// The environment belongs to the whole process. Both variables are removed before each test, so
// that a developer's own setting cannot switch the check off, and again afterwards, so that a
// value set by one test does not reach the next.
class SelfUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("KOLTA_NO_UPDATE");
    ::unsetenv("KOLTA_UPDATED");
    WriteFile(exe, "old build");
    fs::create_directories(downloads);
  }
  void TearDown() override {
    ::unsetenv("KOLTA_NO_UPDATE");
    ::unsetenv("KOLTA_UPDATED");
  }

  // What a client built with the test key would do, with console lines and
  // the relaunch recorded instead of carried out.
  Options options() {
    Options o;
    o.PublicKeyHex = hexKey(seed);
    // PublishedName stays empty, so the client falls back to ExecutableName(), the name under
    // which the tests publish.
    o.Executable = exe;
    o.Args = {"-server", "ws://elsewhere/ws"};
    o.VersionTimeout = milliseconds(3000);
    o.DownloadTimeout = milliseconds(10000);
    // Both recorders hold a pointer to the fixture, so these options must not be used after the
    // test has ended.
    o.Print = [this](const std::string& line) { lines.push_back(line); };
    o.Start = [this](const fs::path& p, const std::vector<std::string>& args) {
      started.push_back(p);
      startedArgs = args;
      // Reports success and returns, which a real relaunch does not do once the new program runs.
      // That is how the tests get to see Outcome::Installed.
      return common::Result<void>{};
    };
    return o;
  }

  std::string sign(const std::string& version, const std::string& bytes,
                   const std::string& name = kName) {
    // The signed bytes, version and name are given apart from what is published, so a row can make
    // any of them disagree.
    return *Sign(seed, version, name, bytes);
  }

  // Puts a release into the folder the server publishes.
  void publish(const std::string& version, const std::string& bytes,
               const std::optional<std::string>& sig) {
    // The line break is there as in an ordinary text file; AnnouncedVersion has to trim it.
    WriteFile(downloads / "version.txt", version + "\n");
    WriteFile(downloads / kName, bytes);
    std::error_code ignored;
    // Rows share the folder. Without this, the row with no signature would be served the file of
    // the row before it and fail for another reason.
    fs::remove(downloads / (kName + ".sig"), ignored);
    if (sig) WriteFile(downloads / (kName + ".sig"), *sig);
  }

  // The running executable is as it was and nothing lies beside it.
  void expectUntouched(const std::string& what) {
    EXPECT_EQ(ReadFile(exe), "old build") << what;
    EXPECT_FALSE(fs::exists(NewFileOf(exe))) << what;
    EXPECT_FALSE(fs::exists(AsideFileOf(exe))) << what;
    // Holds for the whole test so far, unless `started` was cleared: no earlier row may have
    // relaunched anything either.
    EXPECT_TRUE(started.empty()) << what;
  }

  // Declared first because both paths below are built from it. The executable has a folder of its
  // own, so files beside it cannot be mistaken for published ones.
  TempDir dir;
  const fs::path exe = dir / "bin/kolta-client";
  const fs::path downloads = dir / "downloads";
  const Seed seed = newSeed();
  // The literal is split after the first byte because a hex escape takes in every hex digit that
  // follows, and the E of "ELF" is one.
  const std::string newBuild =
      "\x7f"
      "ELF the new build " +
      std::string(200000, 'n');
  std::vector<std::string> lines;
  std::vector<fs::path> started;
  std::vector<std::string> startedArgs;
};

TEST_F(SelfUpdate, SwitchedOffOrWithoutAWebSocketURLItAsksNothing) {
  // Announces the running version, so a check that does go ahead ends in NoUpdate after a single
  // request.
  HttpPeer peer([](const std::string&) { return Reply{200, kThis + "\n"}; });
  struct Case {
    std::string version;
    const char* noUpdate;  // nullptr: unset
    const char* updated;
    std::string url;
    Outcome want;
  };
  // All rows but the last differ from a working check in one thing, such as the version, a
  // variable or a URL that is not a WebSocket one. The last sets both variables to values that
  // must not count.
  const Case cases[] = {
      {"dev", nullptr, nullptr, peer.URL(), Outcome::NotChecked},
      {"", nullptr, nullptr, peer.URL(), Outcome::NotChecked},
      {kThis, "1", nullptr, peer.URL(), Outcome::NotChecked},
      {kThis, nullptr, "1", peer.URL(), Outcome::NotChecked},
      {kThis, nullptr, nullptr, "http://127.0.0.1:" + std::to_string(peer.Port()) + "/ws",
       Outcome::NotChecked},
      // A version without a build number has nothing to compare with.
      {"v1", nullptr, nullptr, peer.URL(), Outcome::NotChecked},
      {"1a2b3c4", nullptr, nullptr, peer.URL(), Outcome::NotChecked},
      // Only a non-empty KOLTA_NO_UPDATE and KOLTA_UPDATED=1 switch it off.
      {kThis, "", "0", peer.URL(), Outcome::NoUpdate},
  };
  for (const Case& c : cases) {
    setEnv("KOLTA_NO_UPDATE", c.noUpdate);
    setEnv("KOLTA_UPDATED", c.updated);
    const int before = peer.Requests();
    EXPECT_EQ(MaybeSelfUpdate(c.url, c.version, options()), c.want) << c.version << " " << c.url;
    // The peer's count keeps growing, so the difference is what this call asked. NotChecked has to
    // mean no contact with the server at all, not just an ignored answer.
    EXPECT_EQ(peer.Requests() - before, c.want == Outcome::NotChecked ? 0 : 1)
        << "version " << c.version << ", url " << c.url;
  }
  EXPECT_TRUE(lines.empty());
  expectUntouched("switched off");
}

TEST(BuildNumber, IsTheNumberBeforeTheFirstDash) {
  struct Case {
    std::string version;
    std::optional<uint64_t> want;
  };
  // The number ends at the first dash, so "7-rc-2" is 7, and leading zeros do not matter, so
  // "0042-abc" is 42. A sign, a space or a letter before the dash leaves no number; nothing is
  // skipped to find one.
  const Case cases[] = {
      {"417-1a2b3c4", 417},
      {"417", 417},
      {"0", 0},
      {"7-rc-2", 7},
      {"417-", 417},
      {"0042-abc", 42},
      {"18446744073709551615-x", UINT64_MAX},
      {"18446744073709551616-x", std::nullopt},  // one more than a number can hold
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-417", std::nullopt},
      {"v417", std::nullopt},
      {"417a-1", std::nullopt},
      {"417abc", std::nullopt},
      {"1a2b3c4", std::nullopt},  // a bare commit, as versions were before numbers
      {"dev", std::nullopt},
      {"+417", std::nullopt},
      {" 417", std::nullopt},
  };
  // Compares optionals, so build 0 and no number at all are told apart.
  for (const Case& c : cases) EXPECT_EQ(BuildNumber(c.version), c.want) << '"' << c.version << '"';
}

TEST_F(SelfUpdate, NoVersionOrOneThatIsNoneIsSilentlyNoUpdate) {
  // Several rows would look like an update if they were read carelessly. "failing" carries a newer
  // version in an error reply, and any longer piece of the "cut" text still begins with build 42.
  // The two big bodies are all digits, so it is their size that has to rule them out, once with a
  // length announced and once chunked, without one. "binary" gives its length because its first
  // byte is zero, which would otherwise end the string at once.
  const std::map<std::string, Reply> versions = {
      {"same", {200, kThis + "\n"}},
      {"blank", {200, " \r\n"}},
      {"missing", {404, "not found\n"}},
      {"failing", {500, kNext}},
      {"megabytes", {200, std::string(8 << 20, '7'), Reply::How::Chunked}},
      {"announced-megabytes", {200, std::string(8 << 20, '7')}},
      {"binary", {200, std::string("\x00\x01\xfe\xff\x1b[2Jv2", 9)}},
      {"page", {200, "<html> <body>v2</body> </html>"}},
      {"cut", {200, kNext + "-and-more", Reply::How::CutShort}},
      {"silent", {200, "", Reply::How::Silent}},
  };
  HttpPeer peer([&](const std::string& target) {
    if (target.find("/downloads/version.txt") == std::string::npos) return Reply{500, ""};
    return versions.at(rowOf(target));
  });
  Options o = options();
  // The silent row waits this long in full, so a short limit keeps the test quick.
  o.VersionTimeout = milliseconds(500);
  for (const auto& [row, reply] : versions)
    EXPECT_EQ(MaybeSelfUpdate(rowURL(peer, row), kThis, o), Outcome::NoUpdate) << row;
  // The message is built only when the check fails, and then there is a line for front() to
  // return.
  EXPECT_TRUE(lines.empty()) << lines.front();
  EXPECT_EQ(peer.Requests(), int(versions.size()));  // only version.txt was asked for
  expectUntouched("no update");
}

TEST_F(SelfUpdate, VersionFileLiesBesideTheServerURLsPath) {
  // Answers 404 to everything: this test is about the address asked for, and a missing version
  // file ends the call right after it.
  HttpPeer peer([](const std::string&) { return Reply{404, ""}; });
  const std::pair<std::string, std::string> cases[] = {
      {"/kolta/ws", "/kolta/downloads/version.txt"},
      {"/a/b/ws", "/a/b/downloads/version.txt"},
      {"/ws", "/downloads/version.txt"},
      {"", "/downloads/version.txt"},  // no path at all
  };
  for (const auto& [path, target] : cases) {
    // Counted per address, so a request to a wrong path leaves this number unchanged and fails the
    // row.
    const int before = peer.Requests(target);
    EXPECT_EQ(MaybeSelfUpdate(peer.URL(path), kThis, options()), Outcome::NoUpdate) << path;
    EXPECT_EQ(peer.Requests(target), before + 1) << path;
  }
}

TEST_F(SelfUpdate, AFailedDownloadPrintsItsLineAndReplacesNothing) {
  // 1048576 bytes, 16 times the limit of 65536 set below.
  const std::string big(1 << 20, 'b');
  const std::map<std::string, Reply> downloadsByRow = {
      {"failing", {500, "oops"}},
      {"missing", {404, "not found"}},
      {"cut", {200, newBuild, Reply::How::CutShort}},
      {"silent", {200, "", Reply::How::Silent}},
      {"oversized", {200, big}},
      {"oversized-chunked", {200, big, Reply::How::Chunked}},
  };
  HttpPeer peer([&](const std::string& target) {
    if (target.find("/downloads/version.txt") != std::string::npos) return Reply{200, kNext + "\n"};
    // This would match the name with ".sig" too, but the rows here end at the download, before a
    // signature is asked for.
    if (target.find("/downloads/" + kName) != std::string::npos)
      return downloadsByRow.at(rowOf(target));
    return Reply{404, ""};
  });
  struct Case {
    const char* row;
    std::string line;  // exact, or the start when it ends in ": "
  };
  const Case cases[] = {
      {"failing", "Kolta2D: Update-Download Status 500 Internal Server Error"},
      {"missing", "Kolta2D: Update-Download Status 404 Not Found"},
      {"cut", "Kolta2D: Update-Download fehlgeschlagen: "},
      {"silent", "Kolta2D: Update-Download fehlgeschlagen: "},
      {"oversized", "Kolta2D: Update-Download fehlgeschlagen: response larger than 65536 bytes"},
      {"oversized-chunked",
       "Kolta2D: Update-Download fehlgeschlagen: response larger than 65536 bytes"},
  };
  Options o = options();
  // The silent row sits through this whole time, so it is cut down from the fixture's ten seconds.
  o.DownloadTimeout = milliseconds(1500);
  // This is the 65536 in the expected lines. The chunked reply states no length beforehand, so
  // there the limit has to hold against the bytes as they come in.
  o.MaxExecutableBytes = 64 * 1024;
  for (const Case& c : cases) {
    lines.clear();
    EXPECT_EQ(MaybeSelfUpdate(rowURL(peer, c.row), kThis, o), Outcome::Failed) << c.row;
    // One line announces the download and one says why it failed. It is an ASSERT because the code
    // below reads lines[1].
    ASSERT_EQ(lines.size(), 2u) << c.row;
    EXPECT_EQ(lines[0], kAnnounce);
    // After ": " comes the network layer's own message, whose wording is left open; status and
    // size lines have to match in full.
    if (c.line.size() > 2 && c.line.compare(c.line.size() - 2, 2, ": ") == 0)
      EXPECT_EQ(lines[1].rfind(c.line, 0), 0u) << c.row << ": " << lines[1];
    else
      EXPECT_EQ(lines[1], c.line) << c.row;
    expectUntouched(c.row);
  }
}

TEST_F(SelfUpdate, OnlyAGoodSignatureForThisVersionAndPlatformIsInstalled) {
  server::ServerOptions so;
  // Set before the server is created, which takes these options. The files themselves can change
  // later, as each row publishes anew into the same folder.
  so.Net.DownloadsDir = downloads.string();
  server::testing::RunningServer srv(so);
  const std::string url = "ws://127.0.0.1:" + std::to_string(srv.port) + "/ws";
  const Seed otherSeed = newSeed();
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::string> sig;
    std::string key;
    // Rows that fail in the signature check itself share one message, which names the file and the
    // announced version but not which part disagreed.
    std::string error;  // the end of the failure line
  };
  // Each row spoils one thing in a release that is otherwise good. The truncated file is published
  // 4096 bytes short under a signature for the whole. The oversized signature has 4096 characters
  // against a limit of 1024, yet the expected line is the one for a malformed signature, not the
  // size message a large download gets. The last two rows have a good release and a client that
  // lacks a usable key.
  const Case cases[] = {
      {"signed for another version", newBuild, sign(kLater, newBuild), hexKey(seed),
       "signature does not match " + kName + " version " + kNext},
      {"signed by another key", newBuild, *Sign(otherSeed, kNext, kName, newBuild), hexKey(seed),
       "signature does not match " + kName + " version " + kNext},
      {"truncated file", newBuild.substr(0, newBuild.size() - 4096), sign(kNext, newBuild),
       hexKey(seed), "signature does not match " + kName + " version " + kNext},
      {"signed for another platform", newBuild, sign(kNext, newBuild, kName + "-other"),
       hexKey(seed), "signature does not match " + kName + " version " + kNext},
      {"no signature", newBuild, std::nullopt, hexKey(seed),
       "cannot fetch " + kName + ".sig: status 404 Not Found"},
      {"garbage signature", newBuild, "not a signature\n", hexKey(seed),
       "signature file is not 128 hex digits"},
      {"oversized signature", newBuild, std::string(4096, 'a'), hexKey(seed),
       "signature file is not 128 hex digits"},
      {"client built without a key", newBuild, sign(kNext, newBuild), "",
       "this build has no update key and cannot verify downloads"},
      {"client built with a broken key", newBuild, sign(kNext, newBuild), "abc",
       "update key is not 64 hex digits"},
  };
  for (const Case& c : cases) {
    publish(kNext, c.bytes, c.sig);
    lines.clear();
    Options o = options();
    o.PublicKeyHex = c.key;
    EXPECT_EQ(MaybeSelfUpdate(url, kThis, o), Outcome::Failed) << c.what;
    // The whole list is compared, so an extra line fails as well, and so would an "installed" line
    // printed too early.
    const std::vector<std::string> want = {kAnnounce, "Kolta2D: Update fehlgeschlagen: " + c.error};
    EXPECT_EQ(lines, want) << c.what;
    expectUntouched(c.what);
  }
}

// Calls MaybeSelfUpdate twice to stand for two starts: the first as the old version, which
// installs, and the second as the new one, which finds nothing to do but clears away the old file.
TEST_F(SelfUpdate, AGoodUpdateIsSwappedInAndStartedAndTheOldFileGoesAtTheNextStart) {
  server::ServerOptions so;
  so.Net.DownloadsDir = downloads.string();
  server::testing::RunningServer srv(so);
  const std::string url = "ws://127.0.0.1:" + std::to_string(srv.port) + "/ws";
  publish(kNext, newBuild, sign(kNext, newBuild));

  EXPECT_EQ(MaybeSelfUpdate(url, kThis, options()), Outcome::Installed);
  EXPECT_EQ(lines, (std::vector<std::string>{kAnnounce, kInstalled}));
  EXPECT_EQ(ReadFile(exe), newBuild);
  // Asks for the owner's execute bit alone, since without it the new file could not be started.
  EXPECT_NE(fs::status(exe).permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(started, std::vector<fs::path>{exe});
  // These come from Options::Args and are passed on unchanged; the server address among them
  // differs from the one the update came from.
  EXPECT_EQ(startedArgs, (std::vector<std::string>{"-server", "ws://elsewhere/ws"}));
  EXPECT_EQ(ReadFile(AsideFileOf(exe)), "old build");

  // The next start runs the new version, which is the published one.
  lines.clear();
  EXPECT_EQ(MaybeSelfUpdate(url, kNext, options()), Outcome::NoUpdate);
  EXPECT_TRUE(lines.empty());
  // Leftovers are removed before the version is looked at, so this happens although the call ends
  // in NoUpdate.
  EXPECT_FALSE(fs::exists(AsideFileOf(exe)));
  EXPECT_EQ(ReadFile(exe), newBuild);
}

// Every row publishes a correctly signed build; only the number at the front
// of its version decides. Numbers compare as numbers, not as text: 100 is
// newer than 41 and 9 is older. A version that is not newer, or that has no
// number, is neither downloaded nor installed, with one line saying why.
TEST_F(SelfUpdate, OnlyAHigherBuildNumberIsInstalled) {
  struct Case {
    const char* row;
    std::string version;
    std::string why;  // empty: installed
  };
  const std::string notNewer = "nicht neuer als diese Version " + kThis;
  const Case cases[] = {
      {"next", kNext, ""},
      {"number-only", "42", ""},
      {"hundred", "100-aaaaaaa", ""},
      {"same-number", "41-fffffff", notNewer},
      {"same-number-only", "41", notNewer},
      {"lower", "40-4d5e6f7", notNewer},
      {"single-digit", "9-4d5e6f7", notNewer},
      {"zero", "0", notNewer},
      {"unnumbered", "v42", "ohne Versionsnummer"},
      {"commit-only", "4d5e6f7", "ohne Versionsnummer"},
      {"letters-first", "abc-42", "ohne Versionsnummer"},
      {"too-large", "99999999999999999999999-x", "ohne Versionsnummer"},
  };
  // The peer sees nothing but a path, so it looks up the row's version by the first segment.
  std::map<std::string, std::string> versionOf;
  for (const Case& c : cases) versionOf[c.row] = c.version;
  HttpPeer peer([&](const std::string& target) {
    const std::string& version = versionOf.at(rowOf(target));
    if (target.ends_with("/downloads/version.txt")) return Reply{200, version + "\n"};
    // Has to match at the end of the path: the signature's address contains the same name and
    // would otherwise be answered with the executable.
    if (target.ends_with("/downloads/" + kName)) return Reply{200, newBuild};
    // Signs the row's own version on request, so a refusal cannot be put down to a bad signature.
    if (target.ends_with("/downloads/" + kName + ".sig"))
      return Reply{200, sign(version, newBuild)};
    return Reply{404, ""};
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // An installed row leaves the new build in place, the old one aside and a recorded start. All
    // of it is undone here, or the next refused row would fail expectUntouched.
    WriteFile(exe, "old build");
    std::error_code ignored;
    fs::remove(AsideFileOf(exe), ignored);
    lines.clear();
    started.clear();
    const Outcome got = MaybeSelfUpdate(rowURL(peer, c.row), kThis, options());
    // Counts requests for the executable alone, as the signature has an address of its own. The
    // name hides the fixture's folder of the same name within this loop.
    const int downloads = peer.Requests("/" + std::string(c.row) + "/downloads/" + kName);
    if (c.why.empty()) {
      EXPECT_EQ(got, Outcome::Installed);
      EXPECT_EQ(lines, (std::vector<std::string>{
                           "Kolta2D: Update " + kThis + " -> " + c.version + ", lade herunter ...",
                           kInstalled}));
      EXPECT_EQ(ReadFile(exe), newBuild);
      EXPECT_EQ(started, std::vector<fs::path>{exe});
      EXPECT_EQ(downloads, 1);
    } else {
      EXPECT_EQ(got, Outcome::Refused);
      EXPECT_EQ(lines, std::vector<std::string>{"Kolta2D: Update " + c.version +
                                                " nicht installiert: " + c.why});
      expectUntouched(c.row);
      // The refusal has to come before the download, not after a large file was fetched and thrown
      // away.
      EXPECT_EQ(downloads, 0);
    }
  }
}

// The step the client's start runs asks the server it is given with the
// version it is given, here one that announces an older build; a build with
// updates off asks nothing.
TEST_F(SelfUpdate, TheStartStepAsksTheChosenServerForThisVersionUnlessUpdatesAreOff) {
  HttpPeer peer([&](const std::string& target) {
    if (target.ends_with("/downloads/version.txt")) return Reply{200, "40-4d5e6f7\n"};
    return Reply{404, ""};
  });
  // The step keeps its own copy of the options, so the temporary passed here may go. Its outcome
  // is not returned, which leaves the printed line and the request count to show what it did.
  StartStep(true, options())(rowURL(peer, "on"), kThis);
  EXPECT_EQ(lines, std::vector<std::string>{"Kolta2D: Update 40-4d5e6f7 nicht installiert: "
                                            "nicht neuer als diese Version " +
                                            kThis});
  EXPECT_EQ(peer.Requests("/on/downloads/version.txt"), 1);
  lines.clear();
  StartStep(false, options())(rowURL(peer, "off"), kThis);
  EXPECT_TRUE(lines.empty());
  // Still the one request of the enabled step above, counted over all addresses, so the disabled
  // step contacted nothing.
  EXPECT_EQ(peer.Requests(), 1);
  expectUntouched("no newer build");
}

TEST_F(SelfUpdate, AFailedSwapPrintsTheFailureAndWhenTheOldFileIsLostTheRollbackToo) {
  server::ServerOptions so;
  so.Net.DownloadsDir = downloads.string();
  server::testing::RunningServer srv(so);
  const std::string url = "ws://127.0.0.1:" + std::to_string(srv.port) + "/ws";
  publish(kNext, newBuild, sign(kNext, newBuild));
  // The same signed release serves both rounds; what differs is whether the third move, the one
  // back, works.
  for (const bool rollbackFails : {false, true}) {
    WriteFile(exe, "old build");
    lines.clear();
    Options o = options();
    // Starts again with each round and outlives the call, since the rename function refers to it.
    int move = 0;
    // The move aside works; the move into place fails, and so, in the second
    // round, does the move back.
    o.Rename = [&](const fs::path& from, const fs::path& to) {
      ++move;
      if (move == 2 || (move == 3 && rollbackFails))
        return std::make_error_code(std::errc::permission_denied);
      return PlainRename(from, to);
    };
    EXPECT_EQ(MaybeSelfUpdate(url, kThis, o), Outcome::Failed);
    // The announcement and the failed update, and in the second round one more line for the failed
    // rollback.
    ASSERT_EQ(lines.size(), rollbackFails ? 3u : 2u);
    EXPECT_EQ(lines[0], kAnnounce);
    EXPECT_EQ(lines[1].rfind("Kolta2D: Update fehlgeschlagen: cannot move the new file to ", 0), 0u)
        << lines[1];
    // expectUntouched cannot be used in the second round: the old file is still aside and nothing
    // is left at the executable's path.
    if (rollbackFails)
      EXPECT_EQ(lines[2].rfind("Kolta2D: Rollback fehlgeschlagen: cannot move ", 0), 0u)
          << lines[2];
    else
      expectUntouched("rollback worked");
    EXPECT_TRUE(started.empty());
  }
}

// What is left of a finished child process. A program ended by a signal keeps the -1, so it cannot
// pass for one that exited with 0.
struct Ran {
  int status = -1;  // exit status, or -1 when the program did not end normally
  std::string output;
};

// Runs a program with standard output and error in one file and waits for it
// to end, at most `limit`.
Ran run(const std::vector<std::string>& args, const fs::path& log,
        std::chrono::seconds limit = std::chrono::seconds(60)) {
  std::vector<char*> argv;
  // The pointers refer to the strings in `args`, which must live until the spawn. The cast is
  // needed because posix_spawn takes pointers to non-const characters, and the null pointer below
  // ends the list.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // A program that reads its input gets end of file instead of waiting on the terminal.
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Actions run in the order they were added, so descriptor 1 has to be open before it is copied
  // to 2. As copies they share one file position, and neither stream writes over the other.
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t pid = 0;
  // Takes argv[0] as a path without searching PATH. It returns the error number itself instead of
  // setting errno, hence strerror(rc) below.
  const int rc = ::posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  Ran r;
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << args[0] << ": " << std::strerror(rc);
    return r;
  }
  // A steady clock, so a change of the system time neither shortens nor stretches the limit.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // With WNOHANG the call gives 0 while the child is still running, so the loop can look at the
  // deadline between short sleeps.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    // After the kill a second, blocking wait collects the child so that it does not stay behind as
    // a zombie. Its status then says it was ended by a signal, and the result keeps -1.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << args[0] << " did not end within " << limit.count() << " s";
      break;
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  r.output = ReadFile(log);
  return r;
}

// The whole release flow with real programs: sign-release makes a key and
// signs a build, kolta-server publishes it, and a running program built with
// that key replaces its own file and starts it. The started program is the
// new file, has the same arguments and KOLTA_UPDATED=1, and does not check
// again although the server still announces a version other than its own.
TEST_F(SelfUpdate, ASignedReleaseReplacesARunningProgramWhichStartsWithoutCheckingAgain) {
  const fs::path key = dir / "keys/update.key";
  fs::create_directories(key.parent_path());
  const Ran keygen = run({KOLTA_SIGN_RELEASE, "keygen", key.string()}, dir / "keygen.log");
  ASSERT_EQ(keygen.status, 0) << keygen.output;
  // The first line of the tool's output is the public key, in the form the client takes.
  const std::string publicKey = keygen.output.substr(0, keygen.output.find('\n'));
  ASSERT_TRUE(ParsePublicKey(publicKey)) << keygen.output;
  EXPECT_EQ(fs::status(key).permissions(), fs::perms(0600));
  const std::string secret = ReadFile(key);
  EXPECT_EQ(keygen.output.find(secret.substr(0, 64)), std::string::npos) << "secret printed";
  // A second keygen on the same path has to fail. A replaced key could no longer sign for clients
  // already built with the old public key.
  EXPECT_EQ(run({KOLTA_SIGN_RELEASE, "keygen", key.string()}, dir / "again.log").status, 1);
  EXPECT_EQ(ReadFile(key), secret);  // an existing key is never overwritten

  const std::string probe = ReadFile(KOLTA_UPDATE_PROBE);
  // Stops here if the helper program was not read, instead of failing later with a file that
  // cannot run.
  ASSERT_GT(probe.size(), 1000u);
  WriteFile(exe, probe);
  // The file was written as plain bytes, and run() can start it only with execute permission.
  fs::permissions(exe, fs::perms(0755));
  // The same program with bytes appended still runs, and its size tells the
  // two apart.
  const std::string published = probe + "\n-- the new build --\n";
  WriteFile(downloads / kName, published);
  WriteFile(downloads / "version.txt", kNext + "\n");
  const std::string publishedPath = (downloads / kName).string();
  const Ran signing =
      run({KOLTA_SIGN_RELEASE, "sign", key.string(), kNext, publishedPath}, dir / "sign.log");
  ASSERT_EQ(signing.status, 0) << signing.output;
  EXPECT_EQ(
      run({KOLTA_SIGN_RELEASE, "verify", publicKey, kNext, publishedPath}, dir / "v.log").status,
      0);
  // The same file and signature checked under another version must fail, as the version is part of
  // what was signed.
  EXPECT_EQ(
      run({KOLTA_SIGN_RELEASE, "verify", publicKey, kLater, publishedPath}, dir / "v.log").status,
      1);

  server::ServerOptions so;
  so.Net.DownloadsDir = downloads.string();
  server::testing::RunningServer srv(so);
  const std::string url = "ws://127.0.0.1:" + std::to_string(srv.port) + "/ws";
  const Ran updated =
      run({exe.string(), url, kThis, publicKey, "--flag", "two words"}, dir / "probe.log");
  EXPECT_EQ(updated.status, 0);
  // Old and new program write to the same log, so the order of the lines is checked too. The size
  // printed is that of the published file, 21 bytes more than the probe, which proves that the new
  // file is the one running. A second check would have added lines.
  EXPECT_EQ(updated.output, kAnnounce + "\n" + kInstalled + "\n" +
                                "probe: " + std::to_string(published.size()) +
                                " bytes, KOLTA_UPDATED=1, args=--flag|two words\n");
  EXPECT_EQ(ReadFile(exe), published);
  // The started program tidied away the old file at its start.
  EXPECT_FALSE(fs::exists(AsideFileOf(exe)));
  EXPECT_FALSE(fs::exists(NewFileOf(exe)));
}

}  // namespace
}  // namespace update
