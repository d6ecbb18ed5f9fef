#include "client/settings/config_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace settings {
namespace {

namespace fs = std::filesystem;

class ConfigWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kolta-writer-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    path_ = (dir_ / "kolta2d" / "client.json").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::string path_;
};

// Each persister changes one field; the file must then hold the whole record,
// the fields changed before included, exactly as a restart would read it.
TEST_F(ConfigWriterTest, EveryChangeWritesTheWholeRecord) {
  ConfigWriter w(path_, LocalConfig{"id-1", "Anna", "de", 3, false, false, false});
  const std::function<void(LocalConfig&)> changes[] = {
      [](LocalConfig& c) { c.MusicOff = true; },  [](LocalConfig& c) { c.WeatherOff = true; },
      [](LocalConfig& c) { c.ReducedFx = true; }, [](LocalConfig& c) { c.ReducedFx = false; },
      [](LocalConfig& c) { c.Language = "en"; },
  };
  for (const auto& f : changes) {
    w.Change(f);
    EXPECT_EQ(LoadLocalConfig(path_), w.Config());
  }
  EXPECT_EQ(LoadLocalConfig(path_), (LocalConfig{"id-1", "Anna", "en", 3, true, true, false}));
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(ConfigWriterTest, AFailedSaveIsLoggedAndTheNextOneCatchesUp) {
  // A file where the settings folder must go cannot be written past, even by root.
  fs::create_directories(dir_);
  std::ofstream(dir_ / "kolta2d") << "x";
  ConfigWriter w(path_, LocalConfig{"id-1", "Bo", "de", 0, false, false, false});
  ::testing::internal::CaptureStderr();
  w.Change([](LocalConfig& c) { c.WeatherOff = true; });
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("settings: cannot create " + (dir_ / "kolta2d").string()), std::string::npos)
      << log;
  EXPECT_TRUE(w.Config().WeatherOff);
  fs::remove(dir_ / "kolta2d");
  w.Change([](LocalConfig& c) { c.ReducedFx = true; });
  const LocalConfig got = LoadLocalConfig(path_);
  EXPECT_TRUE(got.WeatherOff);
  EXPECT_TRUE(got.ReducedFx);
}

// The first start gives the installation its id and saves it at once; every
// later start keeps it.
TEST_F(ConfigWriterTest, TheFirstStartSavesANewIdAndLaterStartsKeepIt) {
  ConfigWriter first(path_, LoadLocalConfig(path_));
  EnsureClientID(first);
  const std::string id = first.Config().ClientID;
  EXPECT_EQ(id.size(), 36u) << id;
  EXPECT_EQ(LoadLocalConfig(path_).ClientID, id);
  ConfigWriter second(path_, LoadLocalConfig(path_));
  EnsureClientID(second);
  EXPECT_EQ(second.Config().ClientID, id);
  EXPECT_EQ(LoadLocalConfig(path_).ClientID, id);
}

// An id the server refuses (empty or over 128 bytes) is replaced by a new one
// at start and saved with the rest of the record; any other id is kept.
TEST_F(ConfigWriterTest, AnIdTheServerWouldRefuseIsReplacedAndSaved) {
  struct Case {
    const char* what;
    std::string id;
    bool kept;
  };
  const Case cases[] = {
      {"empty", "", false},
      {"128 bytes", std::string(128, 'a'), true},
      {"129 bytes", std::string(129, 'a'), false},
      {"a UUID", "0f8fad5b-d9cb-469f-a165-70867728950e", true},
      {"one byte", "x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LocalConfig before{c.id, "Anna", "de", 3, true, false, false};
    ConfigWriter seed(path_, before);
    seed.Change([](LocalConfig&) {});  // the file as a previous run left it
    ConfigWriter w(path_, LoadLocalConfig(path_));
    EnsureClientID(w);
    const std::string id = w.Config().ClientID;
    if (c.kept) {
      EXPECT_EQ(id, c.id);
    } else {
      EXPECT_EQ(id.size(), 36u) << id;
      EXPECT_NE(id, c.id);
    }
    LocalConfig want = before;
    want.ClientID = id;
    EXPECT_EQ(LoadLocalConfig(path_), want);
  }
}

}  // namespace
}  // namespace settings
