/*
 * Checks on real files in a temporary folder what a replacement leaves behind when it succeeds and
 * when one of its steps fails. The fixture writes an old executable before its tests, and they
 * then look at three paths, the executable, the new file and the file moved aside, to tell which
 * state was reached. Failures come from a rename function that counts its calls, or from a folder
 * blocking the new file's name.
 */
#include "client/update/replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "client/update/testing/files.h"

namespace update {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

class Replace : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(exe, "old build");
    fs::permissions(exe, fs::perms(0750));
  }
  // The mask drops the file type but keeps setuid, setgid and sticky beside the permission bits,
  // so a stray special bit fails a comparison too.
  mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  }

  TempDir dir;
  // Built from `dir`, so it has to be declared after it: members are initialised in order of
  // declaration.
  const fs::path exe = dir / "kolta-client";
};

TEST_F(Replace, TheNewFileTakesThePlaceAndModeAndTheOldOneWaitsAsideUntilTheNextStart) {
  auto failure = ReplaceExecutable(exe, "new build");
  ASSERT_FALSE(failure) << failure->Error;
  EXPECT_EQ(ReadFile(exe), "new build");
  EXPECT_EQ(modeOf(exe), 0750u);
  EXPECT_EQ(ReadFile(AsideFileOf(exe)), "old build");
  EXPECT_FALSE(fs::exists(NewFileOf(exe)));
  RemoveLeftovers(exe);
  EXPECT_FALSE(fs::exists(AsideFileOf(exe)));
  EXPECT_EQ(ReadFile(exe), "new build");
}

TEST_F(Replace, TheOwnerAlwaysGetsToRunTheNewFile) {
  fs::permissions(exe, fs::perms(0644));
  auto failure = ReplaceExecutable(exe, "new build");
  ASSERT_FALSE(failure) << failure->Error;
  // 0644 has no execute bit at all; the owner's 0100 is added, while group and others stay at
  // read.
  EXPECT_EQ(modeOf(exe), 0744u);
}

// Each row makes some of the moves fail: `failing` lists them by number (the
// move aside, the move into place, the move back).
TEST_F(Replace, AFailedMoveLeavesTheOldFileOrBothFilesForRepair) {
  struct Case {
    const char* what;
    std::vector<int> failing;
    const char* error;
    bool rollbackFailed;
  };
  const Case cases[] = {
      {"old file cannot move aside", {1}, "aside: ", false},
      {"new file cannot move in", {2}, "cannot move the new file to", false},
      {"old file cannot move back", {2, 3}, "cannot move the new file to", true},
  };
  for (const Case& c : cases) {
    // The rows share one fixture, so each starts by clearing both side files and writing the old
    // build again.
    RemoveLeftovers(exe);
    WriteFile(exe, "old build");
    int move = 0;
    RenameFn rename = [&](const fs::path& from, const fs::path& to) {
      // Failed moves count as well: with {2, 3} the first call moves the old file aside, the
      // second fails, and the third is the attempt to move it back.
      ++move;
      for (int f : c.failing)
        if (f == move) return std::make_error_code(std::errc::io_error);
      return PlainRename(from, to);
    };
    auto failure = ReplaceExecutable(exe, "new build", rename);
    ASSERT_TRUE(failure) << c.what;
    EXPECT_NE(failure->Error.find(c.error), std::string::npos) << c.what << ": " << failure->Error;
    if (!c.rollbackFailed) {
      EXPECT_EQ(failure->RollbackError, "") << c.what;
      EXPECT_EQ(ReadFile(exe), "old build") << c.what;
      EXPECT_FALSE(fs::exists(NewFileOf(exe))) << c.what;
      EXPECT_FALSE(fs::exists(AsideFileOf(exe))) << c.what;
    } else {
      EXPECT_NE(failure->RollbackError.find("back to"), std::string::npos) << c.what;
      EXPECT_FALSE(fs::exists(exe)) << c.what;
      EXPECT_EQ(ReadFile(AsideFileOf(exe)), "old build") << c.what;
      EXPECT_EQ(ReadFile(NewFileOf(exe)), "new build") << c.what;
    }
  }
}

TEST_F(Replace, ANewFileThatCannotBeWrittenReplacesNothing) {
  // A folder in the way of the new file's name makes creating it fail, even
  // for root, who may write into read-only folders.
  WriteFile(NewFileOf(exe) / "blocker", "x");
  auto failure = ReplaceExecutable(exe, "new build");
  ASSERT_TRUE(failure);
  // Searching backwards from position 0 can match at the very start alone, so this tests for a
  // prefix.
  EXPECT_EQ(failure->Error.rfind("cannot create", 0), 0u) << failure->Error;
  EXPECT_EQ(ReadFile(exe), "old build");
  EXPECT_FALSE(fs::exists(AsideFileOf(exe)));
}

TEST(ExecutablePath, IsThisTestProgram) {
  auto p = ExecutablePath();
  ASSERT_TRUE(p) << p.error().message;
  EXPECT_TRUE(p->is_absolute());
  // The name of the test binary itself; renaming it in the build means changing it here.
  EXPECT_EQ(p->filename(), "client_update_test");
  EXPECT_TRUE(fs::is_regular_file(*p));
}

}  // namespace
}  // namespace update
