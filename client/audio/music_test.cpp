/*
 * Drives the manager's music through whole scenarios: loading the playlist, decoding on a budget,
 * playing, pausing, switching off and skipping broken files. Tests write tracks into a scratch
 * folder, step the manager with UpdateMusic and let time pass by mixing frames, so they can tell
 * which update caused what. The files have to be in place before the first update, because the
 * manager reads the folder once. Log lines captured from stderr serve as the record of what was
 * played or refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "client/audio/manager.h"
#include "client/audio/test_tracks.h"

namespace audio {
namespace {

namespace fs = std::filesystem;
using testing::MakeOgg;
using testing::ScratchDir;

// Log lines without their date-and-time prefix.
std::vector<std::string> logLines(const std::string& captured) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < captured.size()) {
    size_t end = captured.find('\n', at);
    if (end == std::string::npos) end = captured.size();
    const std::string line = captured.substr(at, end - at);
    // The prefix takes 20 characters; a line no longer than that is kept whole.
    lines.push_back(line.size() > 20 ? line.substr(20) : line);
    at = end + 1;
  }
  return lines;
}

class Music : public ::testing::Test {
 protected:
  void SetUp() override {
    // The constructor does not read the folder, so tests can still fill it after this.
    m = std::make_unique<Manager>(platform::AudioContext::Offline(), nullptr, dir.Path().string());
  }
  // Runs updates until done() holds; false if it never did. With playFrames,
  // the mixer plays that much between updates.
  bool updateUntil(const std::function<bool()>& done, int maxUpdates = 200, size_t playFrames = 0) {
    for (int i = 0; i < maxUpdates; ++i) {
      if (done()) return true;
      m->UpdateMusic();
      mix(playFrames);
    }
    return done();
  }
  bool playing(const std::string& name) {
    return m->MusicPlayer() && m->MusicPlayer()->IsPlaying() &&
           m->Tracks()[size_t(m->CurrentTrack())].Name == name;
  }
  // Lets the mixer play `frames` frames.
  void mix(size_t frames) {
    std::vector<int16_t> out(2 * 4800);
    // 10000 frames go as 4800, 4800 and 400, since the buffer holds 4800 stereo frames; 0 frames
    // mix nothing.
    for (size_t done = 0; done < frames; done += 4800)
      m->Context()->Mix(out.data(), int(std::min<size_t>(4800, frames - done)));
  }
  const Track& track(size_t i) { return m->Tracks()[i]; }

  ScratchDir dir;
  std::unique_ptr<Manager> m;
};

TEST(MusicPlaylist, TakesMusicFilesInByteOrder) {
  ScratchDir dir;
  // Three bytes that are no audio are enough, as loading the playlist does not decode. Upper case
  // sorts before lower case in byte order, so A.mp3 comes first.
  for (const char* name : {"b.ogg", "A.mp3", "c.txt", "d.OGG", "e.Oga", "noext"})
    dir.Write(name, {1, 2, 3});
  fs::create_directory(dir.Path() / "f.ogg");
  Manager m(platform::AudioContext::Offline(), nullptr, dir.Path().string());
  m.StartMusic();
  std::vector<std::string> names;
  for (const Track& t : m.Tracks()) names.push_back(t.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"A.mp3", "b.ogg", "d.OGG", "e.Oga"}));

  const std::pair<const char*, const char*> exts[] = {{"a.MP3", ".mp3"},   {"x.tar.Ogg", ".ogg"},
                                                      {"noext", ""},       {"dir.d/file", ""},
                                                      {"dir.d\\file", ""}, {".ogg", ".ogg"}};
  for (const auto& [name, ext] : exts) EXPECT_EQ(musicExtension(name), ext) << name;
}

TEST_F(Music, PlaysInOrderPreDecodesTheNextAndLoops) {
  dir.Write("a.ogg", MakeOgg(0.5, 44100, 2, 330));
  // The second track is an MP3, so that a play list mixing the two formats is
  // what this test plays.
  auto mp3 = testing::MakeMp3(0.5);
  if (!mp3) GTEST_SKIP() << testing::kNoMp3Encoder;
  const std::string second = "b.mp3";
  dir.Write(second, *mp3);

  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(updateUntil([&] { return playing("a.ogg"); }));
  EXPECT_NEAR(m->MusicPlayer()->Volume(), 0.45, 1e-6);
  // While the first plays, the second is decoded.
  m->UpdateMusic();
  EXPECT_EQ(m->DecodingTrack(), 1);
  ASSERT_TRUE(updateUntil([&] { return track(1).pcm != nullptr; }));
  EXPECT_EQ(m->DecodingTrack(), -1);
  EXPECT_NEAR(testing::LeftFrequency(*track(0).pcm), 330, 4);

  mix(48000);  // past the end of the first track
  // Moving on takes two updates: this one closes the ended player and advances the index, the next
  // one starts the track.
  m->UpdateMusic();
  EXPECT_EQ(m->MusicPlayer(), nullptr);
  EXPECT_EQ(m->CurrentTrack(), 1);
  m->UpdateMusic();
  EXPECT_TRUE(playing(second));
  mix(48000);
  // Two updates suffice again, because the index wraps to 0 and that track's samples were kept.
  ASSERT_TRUE(updateUntil([&] { return playing("a.ogg"); }, 3));
  EXPECT_EQ(m->DecodingTrack(), -1) << "both tracks are kept decoded";
  // Half a second is 24000 frames of 4 bytes, or 96000 bytes, which rounds down to 0 MB.
  EXPECT_EQ(logLines(::testing::internal::GetCapturedStderr()),
            (std::vector<std::string>{"music: now playing a.ogg (0 MB PCM)",
                                      "music: now playing " + second + " (0 MB PCM)",
                                      "music: now playing a.ogg (0 MB PCM)"}));
}

TEST_F(Music, NoUpdateDecodesMoreThanItsBudget) {
  dir.Write("a.ogg", MakeOgg(5.0));  // 960 000 bytes of PCM
  m->UpdateMusic();                  // loads the playlist and opens the decoder
  ASSERT_EQ(m->DecodingTrack(), 0);
  EXPECT_EQ(m->DecodedBytes(), 0u);
  int updates = 1;
  size_t before = 0;
  while (!track(0).pcm && updates < 100) {
    m->UpdateMusic();
    ++updates;
    // The finishing update empties the decode buffer, so comparing its size with before would wrap
    // the subtraction.
    if (!track(0).pcm) {
      const size_t now = m->DecodedBytes();
      // The budget is checked before each read, so the last read may overshoot by up to one byte
      // less than its size.
      EXPECT_LE(now - before, kDecodeBudget + kDecodeRead - 1);
      EXPECT_GE(now - before, kDecodeBudget) << "a whole budget while the stream lasts";
      before = now;
    }
  }
  ASSERT_TRUE(track(0).pcm);
  const size_t total = track(0).pcm->size() * sizeof(int16_t);
  EXPECT_EQ(total, 960000u);
  // 960000 / 98304 gives 9 full updates; one before them opens the decoder and one after them
  // takes the remaining 75264 bytes and meets the end, 11 in all.
  EXPECT_EQ(updates, 1 + int(total / kDecodeBudget) + 1);
}

TEST_F(Music, MutePausesAtThePositionAndUnmuteResumesThere) {
  dir.Write("a.ogg", MakeOgg(2.0));
  ASSERT_TRUE(updateUntil([&] { return playing("a.ogg"); }));
  mix(10000);
  m->ToggleMute();
  // ToggleMute only sets the flag; the player pauses or resumes at the next update.
  m->UpdateMusic();
  ASSERT_FALSE(m->MusicPlayer()->IsPlaying());
  const size_t pos = m->MusicPlayer()->Position();
  EXPECT_EQ(pos, 10000u);
  mix(5000);
  m->UpdateMusic();
  EXPECT_EQ(m->MusicPlayer()->Position(), pos);
  m->ToggleMute();
  m->UpdateMusic();
  EXPECT_TRUE(m->MusicPlayer()->IsPlaying());
  mix(100);
  EXPECT_EQ(m->MusicPlayer()->Position(), pos + 100);
}

TEST_F(Music, DisablingDropsThePartialDecodeAndEnablingRestartsTheTrack) {
  dir.Write("a.ogg", MakeOgg(1.0));
  dir.Write("b.ogg", MakeOgg(5.0));
  // Five seconds of PCM need several updates, so this stops with the second track partly decoded.
  ASSERT_TRUE(updateUntil([&] { return m->DecodingTrack() == 1 && m->DecodedBytes() > 0; }));
  // Moves the first track off its start, so that position 0 below proves a new player.
  mix(4800);
  EXPECT_FALSE(m->ToggleMusic());
  EXPECT_FALSE(m->MusicEnabled());
  EXPECT_EQ(m->MusicPlayer(), nullptr);
  EXPECT_EQ(m->DecodingTrack(), -1);
  EXPECT_EQ(m->DecodedBytes(), 0u);
  EXPECT_EQ(track(1).pcm, nullptr) << "undecoded, to be decoded again from its start";
  for (int i = 0; i < 5; ++i) m->UpdateMusic();
  EXPECT_EQ(m->DecodingTrack(), -1);

  EXPECT_TRUE(m->ToggleMusic());
  // One update is enough, since the first track's decoded samples survived the switch.
  m->UpdateMusic();
  ASSERT_TRUE(playing("a.ogg"));
  EXPECT_EQ(m->MusicPlayer()->Position(), 0u);
  ASSERT_TRUE(updateUntil([&] { return track(1).pcm != nullptr; }));
  // The full length shows that the dropped part was neither kept nor skipped.
  EXPECT_NEAR(double(track(1).pcm->size()) / 2, 5 * 48000, 500);
}

// With music off the folder is not even looked at; the first enabling loads it, once.
TEST_F(Music, StaysAwayFromTheFolderUntilEnabledAndLoadsItOnce) {
  ScratchDir parent;
  const fs::path notAFolder = parent.Path() / "music";
  // A plain file in the folder's place makes an attempt to open it show up as a log line.
  parent.Write("music", {1, 2, 3});
  Manager off(platform::AudioContext::Offline(), nullptr, notAFolder.string());
  off.SetMusicEnabled(false);
  ::testing::internal::CaptureStderr();
  off.StartMusic();
  for (int i = 0; i < 3; ++i) off.UpdateMusic();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(off.MusicStarted());

  ::testing::internal::CaptureStderr();
  off.SetMusicEnabled(true);
  for (int i = 0; i < 3; ++i) off.UpdateMusic();
  // One line for three updates: a failed load also counts as the one try.
  EXPECT_EQ(logLines(::testing::internal::GetCapturedStderr()),
            (std::vector<std::string>{"music: open " + notAFolder.string() + ": Not a directory"}));
  EXPECT_TRUE(off.MusicStarted());
  EXPECT_EQ(off.MusicPlayer(), nullptr);
}

// Broken files of every kind are skipped, and the good track after them plays.
TEST_F(Music, BrokenTracksAreSkippedAndTheGameGoesOn) {
  const std::vector<uint8_t> ogg = MakeOgg(0.5);
  std::vector<uint8_t> truncated = MakeOgg(10.0);
  // About 5 seconds remain, below the limit of 8 set further down, so only the 9-second track is
  // too long.
  truncated.resize(truncated.size() / 2);
  const std::vector<uint8_t> junk(20000, 0x33);
  dir.Write("a-junk.ogg", junk);
  dir.Write("b-junk.mp3", junk);
  dir.Write("c-empty.ogg", {});
  dir.Write("d-ogg-named.mp3", ogg);
  dir.Write("e-truncated.ogg", truncated);
  dir.Write("f-too-long.oga", MakeOgg(9.0));
  fs::create_symlink(dir.Path() / "nowhere", dir.Path() / "g-dangling.ogg");
  { std::ofstream huge(dir.Path() / "h-huge.mp3"); }
  fs::resize_file(dir.Path() / "h-huge.mp3", kMaxMusicFileBytes + 1);  // sparse: costs no disk
  dir.Write("z-good.ogg", ogg);
  m->SetMaxTrackSeconds(8);

  ::testing::internal::CaptureStderr();
  // Each update mixes a tenth of a second, so the truncated track's 5 seconds or so pass in about
  // 50 of the 500 updates.
  ASSERT_TRUE(updateUntil([&] { return playing("z-good.ogg"); }, 500, 4800));
  const std::vector<std::string> log = logLines(::testing::internal::GetCapturedStderr());

  // The empty file, the dangling link and the oversized file never enter the playlist, while the
  // junk files do and fail when they are opened for decoding.
  std::vector<std::string> names;
  for (const Track& t : m->Tracks()) names.push_back(t.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"a-junk.ogg", "b-junk.mp3", "d-ogg-named.mp3",
                                             "e-truncated.ogg", "f-too-long.oga", "z-good.ogg"}));
  // A failed track gets empty PCM rather than none, which makes the manager step over it instead
  // of decoding it again.
  EXPECT_TRUE(track(0).pcm && track(0).pcm->empty());
  EXPECT_TRUE(track(1).pcm && track(1).pcm->empty());
  EXPECT_TRUE(track(2).pcm && track(2).pcm->empty());
  EXPECT_TRUE(track(4).pcm && track(4).pcm->empty());
  EXPECT_EQ(log[0], "music: decode a-junk.ogg: not an Ogg Vorbis stream");
  EXPECT_EQ(log[1], "music: decode b-junk.mp3: mp3: no MPEG audio frames found");
  EXPECT_EQ(log[2], "music: decode d-ogg-named.mp3: mp3: no MPEG audio frames found");
  EXPECT_NE(std::find(log.begin(), log.end(), "music: decode read error: track is too long"),
            log.end());
  // The truncated track keeps the part before the cut and plays in its turn.
  ASSERT_TRUE(track(3).pcm);
  EXPECT_GT(track(3).pcm->size() / 2, 48000u * 3);
  EXPECT_NE(std::find(log.begin(), log.end(), "music: now playing e-truncated.ogg (0 MB PCM)"),
            log.end());
}

TEST_F(Music, WhenEveryTrackFailsNothingPlaysAndEachFailureIsLoggedOnce) {
  dir.Write("a.ogg", std::vector<uint8_t>(1000, 7));
  dir.Write("b.ogg", std::vector<uint8_t>(1000, 8));
  ::testing::internal::CaptureStderr();
  // The first four updates fail a.ogg, advance, fail b.ogg and advance; the rest only go round the
  // two empty tracks without another log line.
  for (int i = 0; i < 50; ++i) m->UpdateMusic();
  EXPECT_EQ(logLines(::testing::internal::GetCapturedStderr()).size(), 2u);
  EXPECT_EQ(m->MusicPlayer(), nullptr);
}

}  // namespace
}  // namespace audio
