#include "client/audio/decoder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/audio/test_tracks.h"

namespace audio {
namespace {

using testing::LeftFrequency;

struct FormatCase {
  Codec codec;
  int rate, channels;
};

class DecoderFormats : public ::testing::TestWithParam<FormatCase> {};

// Every source rate and channel count comes out as 48 000 Hz stereo with the
// same duration and pitch, whether read at once or in small pieces.
TEST_P(DecoderFormats, GiveStereoAt48kHzWithDurationAndPitchKept) {
  const FormatCase c = GetParam();
  std::vector<uint8_t> file;
  if (c.codec == Codec::Mp3) {
    auto mp3 = testing::MakeMp3(1.0, c.rate, c.channels);
    if (!mp3) GTEST_SKIP() << testing::kNoMp3Encoder;
    file = std::move(*mp3);
  } else {
    file = testing::MakeOgg(1.0, c.rate, c.channels);
  }
  auto all = DecodeAll(c.codec, file);
  ASSERT_TRUE(all) << all.error().message;
  EXPECT_NEAR(double(all->size() / 2), 48000, 48000 * 0.02);
  EXPECT_NEAR(LeftFrequency(*all), 440, 4);
  size_t differing = 0;
  for (size_t i = 0; i < all->size(); i += 2) differing += (*all)[i] != (*all)[i + 1];
  EXPECT_EQ(differing, 0u) << "both channels carry the tone";

  auto dec = Decoder::Open(c.codec, file);
  ASSERT_TRUE(dec) << dec.error().message;
  EXPECT_NEAR(double((*dec)->EstimatedSamples()), double(all->size()), all->size() * 0.02);
  platform::PCM pieces;
  for (;;) {
    const size_t before = pieces.size();
    auto n = (*dec)->Read(pieces, 1001);  // odd on purpose: only whole frames come out
    ASSERT_TRUE(n) << n.error().message;
    ASSERT_EQ(*n, pieces.size() - before);
    ASSERT_LE(*n, 1000u);
    ASSERT_EQ(*n % 2, 0u);
    if (*n == 0) break;
  }
  EXPECT_EQ(pieces, *all);
}

INSTANTIATE_TEST_SUITE_P(All, DecoderFormats,
                         ::testing::Values(FormatCase{Codec::OggVorbis, 44100, 2},
                                           FormatCase{Codec::OggVorbis, 48000, 1},
                                           FormatCase{Codec::OggVorbis, 22050, 1},
                                           FormatCase{Codec::Mp3, 44100, 2},
                                           FormatCase{Codec::Mp3, 22050, 1}));

TEST(Decoder, RefusesWhatIsNotItsFormat) {
  const std::vector<uint8_t> ogg = testing::MakeOgg(0.2);
  const std::vector<uint8_t> noise(5000, 0x5a), empty;
  for (const auto* data : {&noise, &empty}) {
    EXPECT_FALSE(Decoder::Open(Codec::OggVorbis, *data));
    EXPECT_FALSE(Decoder::Open(Codec::Mp3, *data));
  }
  auto wrong = Decoder::Open(Codec::Mp3, ogg);
  if (wrong) {
    // If the MP3 decoder finds something frame-like in Ogg data, reading
    // still ends, with an error or with the end of the stream.
    platform::PCM out;
    for (int i = 0; i < 1000; ++i) {
      auto n = (*wrong)->Read(out, 16384);
      if (!n || *n == 0) break;
      ASSERT_LT(i, 999);
    }
  }
}

// A file cut short still gives the part before the cut and then ends. (Ogg
// keeps a few seconds of this tone in one page, hence the long tracks.)
TEST(Decoder, TruncatedStreamsEndEarly) {
  std::vector<std::vector<uint8_t>> files = {testing::MakeOgg(10.0)};
  std::vector<Codec> codecs = {Codec::OggVorbis};
  if (auto mp3 = testing::MakeMp3(10.0)) {
    files.push_back(std::move(*mp3));
    codecs.push_back(Codec::Mp3);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    files[i].resize(files[i].size() / 2);
    auto dec = Decoder::Open(codecs[i], files[i]);
    ASSERT_TRUE(dec) << dec.error().message;
    platform::PCM out;
    common::Result<size_t> n = size_t(1);
    while (n && *n > 0) n = (*dec)->Read(out, 16384);
    ASSERT_TRUE(n) << n.error().message;
    EXPECT_GT(out.size() / 2, 48000u * 3);
    EXPECT_LT(out.size() / 2, 48000u * 7);
  }
}

}  // namespace
}  // namespace audio
