#include "client/settings/local_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace settings {
namespace {

namespace fs = std::filesystem;

class LocalConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kolta-settings-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    path_ = (dir_ / "a" / "kolta2d" / "client.json").string();
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  std::string read() {
    std::ifstream in(path_);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void write(const std::string& s) {
    fs::create_directories(fs::path(path_).parent_path());
    std::ofstream(path_) << s;
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(LocalConfigTest, WritesTheExactFormatWithFoldersAndModes) {
  LocalConfig c{"0f8fad5b-d9cb-469f-a165-70867728950e", "Anna", "en", 2, true, false, false};
  ASSERT_TRUE(SaveLocalConfig(path_, c));
  EXPECT_EQ(read(),
            "{\n  \"clientId\": \"0f8fad5b-d9cb-469f-a165-70867728950e\",\n  \"name\": \"Anna\",\n"
            "  \"language\": \"en\",\n  \"color\": 2,\n  \"musicOff\": true\n}");
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(fs::path(path_).parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
  EXPECT_EQ(LoadLocalConfig(path_), c);
}

// Sets the process's umask for one test and puts the old one back.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t m) : old_(::umask(m)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// The client id is the player's only credential: under any umask the file is
// the owner's alone, and so are the settings folder and every folder made for
// it. A folder that was there before the settings keeps its mode.
TEST_F(LocalConfigTest, TheFileAndItsFolderAreTheOwnersAloneUnderAnyUmask) {
  const fs::path file(path_), kolta = file.parent_path(), made = kolta.parent_path();
  for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077), mode_t(0277)}) {
    SCOPED_TRACE(testing::Message() << "umask " << std::oct << mask);
    fs::remove_all(dir_);
    ASSERT_TRUE(fs::create_directory(dir_));
    fs::permissions(dir_, fs::perms(0755));
    {
      ScopedUmask um(mask);
      LocalConfig c;
      c.ClientID = "0f8fad5b-d9cb-469f-a165-70867728950e";
      ASSERT_TRUE(SaveLocalConfig(path_, c));
    }
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(kolta), 0700u);
    EXPECT_EQ(modeOf(made), 0700u);
    EXPECT_EQ(modeOf(dir_), 0755u);  // not made here: left alone
    EXPECT_EQ(LoadLocalConfig(path_).ClientID, "0f8fad5b-d9cb-469f-a165-70867728950e");
  }
}

// Files and folders of older clients, or a temporary file a crash left with a
// wider mode, end up the owner's alone with the next save; the folders above
// the settings folder keep theirs.
TEST_F(LocalConfigTest, AnOlderWiderFileAndFolderAreTightenedByTheNextSave) {
  const fs::path file(path_), kolta = file.parent_path();
  write(R"({"clientId":"old-id","name":"Bo"})");
  std::ofstream(path_ + ".tmp") << "left by a crash";
  ScopedUmask um(0);
  fs::permissions(file, fs::perms(0644));
  fs::permissions(path_ + ".tmp", fs::perms(0666));
  fs::permissions(kolta, fs::perms(0755));
  fs::permissions(kolta.parent_path(), fs::perms(0775));
  LocalConfig c = LoadLocalConfig(path_);
  c.Name = "Anna";
  ASSERT_TRUE(SaveLocalConfig(path_, c));
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(modeOf(kolta), 0700u);
  EXPECT_EQ(modeOf(kolta.parent_path()), 0775u);
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
  EXPECT_EQ(LoadLocalConfig(path_), c);
}

// A link where the temporary file goes, left from before the folder was
// private, is removed, not written through: the file it points to keeps its
// bytes and its mode.
TEST_F(LocalConfigTest, ALinkInPlaceOfTheTemporaryFileIsNotFollowed) {
  const fs::path victim = dir_ / "elsewhere";
  write("{}");
  std::ofstream(victim) << "not the settings";
  fs::permissions(victim, fs::perms(0644));
  fs::create_symlink(victim, path_ + ".tmp");
  LocalConfig c;
  c.ClientID = "0f8fad5b-d9cb-469f-a165-70867728950e";
  ASSERT_TRUE(SaveLocalConfig(path_, c));
  std::ifstream in(victim);
  std::ostringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "not the settings");
  EXPECT_EQ(modeOf(victim), 0644u);
  EXPECT_EQ(LoadLocalConfig(path_), c);
  EXPECT_FALSE(fs::is_symlink(path_));
}

TEST_F(LocalConfigTest, FalseSwitchesAreDroppedOnTheNextSave) {
  write(
      R"({"clientId":"x","name":"Bo","language":"de","color":1,"musicOff":false,"reducedFx":true})");
  LocalConfig c = LoadLocalConfig(path_);
  EXPECT_EQ(c.Name, "Bo");
  EXPECT_TRUE(c.ReducedFx);
  c.Color = 4;  // what a colour persister does: change one field, save the whole record
  ASSERT_TRUE(SaveLocalConfig(path_, c));
  const std::string s = read();
  EXPECT_EQ(s.find("musicOff"), std::string::npos);
  EXPECT_NE(s.find("\"reducedFx\": true"), std::string::npos);
  EXPECT_NE(s.find("\"name\": \"Bo\""), std::string::npos);
  EXPECT_NE(s.find("\"color\": 4"), std::string::npos);
}

TEST_F(LocalConfigTest, FullscreenIsAnOptionalKeyWrittenOnlyWhenOn) {
  // A file of an older client has no such key and loads as windowed.
  write(R"({"clientId":"x","name":"Bo","language":"de","color":1,"reducedFx":true})");
  LocalConfig c = LoadLocalConfig(path_);
  EXPECT_FALSE(c.Fullscreen);
  EXPECT_TRUE(c.ReducedFx);
  ASSERT_TRUE(SaveLocalConfig(path_, c));
  EXPECT_EQ(read().find("fullscreen"), std::string::npos);
  c.Fullscreen = true;
  ASSERT_TRUE(SaveLocalConfig(path_, c));
  EXPECT_NE(read().find("\"reducedFx\": true,\n  \"fullscreen\": true\n}"), std::string::npos)
      << read();
  EXPECT_EQ(LoadLocalConfig(path_), c);
  // Of the wrong type it is skipped like any other switch.
  EXPECT_FALSE(DecodeLocalConfig(R"({"fullscreen": "yes"})").Fullscreen);
}

TEST_F(LocalConfigTest, EdgeScrollAndBuildHelpAreOptionalKeysWrittenAwayFromTheirDefaults) {
  // A file of an older client has neither key: edge scrolling stays off in a
  // window and the build help on.
  write(R"({"clientId":"x","name":"Bo","language":"de","color":1,"fullscreen":true})");
  LocalConfig c = LoadLocalConfig(path_);
  EXPECT_FALSE(c.EdgeScroll);
  EXPECT_FALSE(c.BuildHelpOff);
  ASSERT_TRUE(SaveLocalConfig(path_, c));
  EXPECT_EQ(read().find("edgeScroll"), std::string::npos) << read();
  EXPECT_EQ(read().find("buildHelp"), std::string::npos) << read();

  struct Case {
    bool edge, helpOff;
    const char* tail;  // how the file ends
  };
  const Case cases[] = {
      {true, false, "\"fullscreen\": true,\n  \"edgeScroll\": true\n}"},
      {false, true, "\"fullscreen\": true,\n  \"buildHelpOff\": true\n}"},
      {true, true, "\"edgeScroll\": true,\n  \"buildHelpOff\": true\n}"},
      {false, false, "\"fullscreen\": true\n}"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.edge << k.helpOff);
    c.EdgeScroll = k.edge;
    c.BuildHelpOff = k.helpOff;
    ASSERT_TRUE(SaveLocalConfig(path_, c));
    const std::string s = read();
    EXPECT_TRUE(s.ends_with(k.tail)) << s;
    EXPECT_EQ(LoadLocalConfig(path_), c);
  }
  // Of the wrong type they are skipped like any other switch.
  const LocalConfig odd = DecodeLocalConfig(R"({"edgeScroll": 1, "buildHelpOff": "yes"})");
  EXPECT_FALSE(odd.EdgeScroll);
  EXPECT_FALSE(odd.BuildHelpOff);
}

TEST_F(LocalConfigTest, InterfaceScaleIsAnOptionalKeyInItsRange) {
  LocalConfig c = DecodeLocalConfig(R"({"clientId":"x","name":"Bo"})");
  EXPECT_EQ(c.UiScale, 0);
  ASSERT_TRUE(SaveLocalConfig(path_, c));
  EXPECT_EQ(read().find("uiScale"), std::string::npos) << "automatic is not written";
  c.UiScale = 150;
  ASSERT_TRUE(SaveLocalConfig(path_, c));
  EXPECT_NE(read().find("\"uiScale\": 150"), std::string::npos) << read();
  EXPECT_EQ(LoadLocalConfig(path_), c);
  // Out of range or of the wrong type, the client chooses again.
  for (const char* json : {R"({"uiScale": 99})", R"({"uiScale": 201})", R"({"uiScale": "150"})"})
    EXPECT_EQ(DecodeLocalConfig(json).UiScale, 0) << json;
  EXPECT_EQ(DecodeLocalConfig(R"({"uiScale": 200})").UiScale, 200);
}

TEST_F(LocalConfigTest, FrameRateIsAnOptionalKeyOfTheOfferedRates) {
  LocalConfig c = DecodeLocalConfig(R"({"clientId":"x","name":"Bo"})");
  EXPECT_EQ(c.FrameRate, 30) << "a file of an older client";
  ASSERT_TRUE(SaveLocalConfig(path_, c));
  EXPECT_EQ(read().find("frameRate"), std::string::npos) << "the default is not written";
  for (int rate : {60, 120}) {
    c.FrameRate = rate;
    ASSERT_TRUE(SaveLocalConfig(path_, c));
    EXPECT_NE(read().find("\"frameRate\": " + std::to_string(rate)), std::string::npos) << read();
    EXPECT_EQ(LoadLocalConfig(path_), c);
  }
  // A rate the settings do not offer, or of the wrong type, is the default.
  for (const char* json : {R"({"frameRate": 45})", R"({"frameRate": 0})", R"({"frameRate": -60})",
                           R"({"frameRate": "60"})", R"({"frameRate": 60.5})"})
    EXPECT_EQ(DecodeLocalConfig(json).FrameRate, 30) << json;
}

TEST(DecodeLocalConfig, BrokenAndMistypedInput) {
  struct Case {
    const char* json;
    LocalConfig want;
  };
  const Case cases[] = {
      {"", {}},
      {"not json", {}},
      {"[1,2]", {}},
      {"{\"name\": \"Al\"", {}},  // truncated: ignored as a whole
      {R"({"name": 5, "language": "en", "color": "3", "musicOff": 1})", {"", "", "en", 0}},
      {R"({"color": 99999999999, "name": "Zé", "extra": {"a": 1}})", {"", "Zé", "", 0}},
      {R"({"clientId": null, "weatherOff": true, "color": -1})", {"", "", "", -1, false, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeLocalConfig(c.json), c.want) << c.json;
}

TEST_F(LocalConfigTest, UnwritableFolderIsAnErrorValueAndLeavesNothing) {
  if (::geteuid() == 0) {
    // Root ignores permission bits; a file where a folder must go fails for anyone.
    fs::create_directories(dir_);
    std::ofstream(dir_ / "a") << "x";
  } else {
    fs::create_directories(dir_);
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  }
  LocalConfig c;
  c.ClientID = "id";
  EXPECT_FALSE(SaveLocalConfig(path_, c));
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_TRUE(SaveLocalConfig("", c));  // no path: nothing to do
}

// The canonical form: 8-4-4-4-12 lower-case hex digits, version 4 and the
// RFC 4122 variant.
bool isUUIDv4(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (s[i] == '-')) return false;
    if (!dash && !((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'a' && s[i] <= 'f'))) return false;
  }
  return s[14] == '4' && std::string("89ab").find(s[19]) != std::string::npos;
}

TEST(NewUUID, IsRandomVersionFour) {
  const std::string a = NewUUID(), b = NewUUID();
  EXPECT_TRUE(isUUIDv4(a)) << a;
  EXPECT_FALSE(isUUIDv4("0F8FAD5B-D9CB-469F-A165-70867728950E"));
  EXPECT_NE(a, b);
}

// Sets an environment variable for one test and puts back what was there,
// set or not, so that later tests in the process see the real environment.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ConfigPath, FollowsXdgConfigHome) {
  const std::string homeBefore = std::getenv("HOME") ? std::getenv("HOME") : "";
  {
    ScopedEnv home("HOME", "/home/p");
    {
      ScopedEnv xdg("XDG_CONFIG_HOME", "/tmp/xdg-test");
      EXPECT_EQ(ConfigPath(), "/tmp/xdg-test/kolta2d/client.json");
    }
    // Not absolute: ignored, like an unset one.
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(ConfigPath(), "/home/p/.config/kolta2d/client.json");
  }
  EXPECT_EQ(std::string(std::getenv("HOME") ? std::getenv("HOME") : ""), homeBefore);
}

}  // namespace
}  // namespace settings
