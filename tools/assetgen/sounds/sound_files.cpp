/*
 * Turns interleaved float samples into complete sound files held in byte vectors. The WAV path
 * writes a 44-byte header and then the rounded samples. The Ogg path feeds libvorbis in chunks,
 * and after each chunk drain carries finished blocks through packets into pages, which are copied
 * to the output. One VorbisEncoder holds the library state for a single encode, so early returns
 * release it too.
 */
#include "tools/assetgen/sounds/sound_files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Writes the low byte first whatever the host's byte order: 44100 is 0xAC44 and becomes 44 AC.
// Higher bits are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

// Owns the libvorbis and libogg state of one encode and frees it on every path.
struct VorbisEncoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // The constructor sets up only info and comment; these flags tell the destructor which of the
  // later parts exist. dspReady covers both dsp and block.
  bool dspReady = false;
  bool streamReady = false;

  VorbisEncoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~VorbisEncoder() {
    // Releases in reverse order of setup; info goes last because the dsp state refers to it.
    if (streamReady) ogg_stream_clear(&stream);
    if (dspReady) {
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  // A copy would free the same library memory a second time.
  VorbisEncoder(const VorbisEncoder&) = delete;
  VorbisEncoder& operator=(const VorbisEncoder&) = delete;
};

void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  // The page only points into memory owned by the stream, which later calls may reuse, so its
  // bytes are copied at once.
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Moves every finished block through the bitrate manager into Ogg pages.
void drain(VorbisEncoder& enc, std::vector<uint8_t>& out) {
  ogg_packet packet;
  ogg_page page;
  // One write may complete no block or several, hence the loop.
  while (vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1) {
    vorbis_analysis(&enc.block, nullptr);
    vorbis_bitrate_addblock(&enc.block);
    while (vorbis_bitrate_flushpacket(&enc.dsp, &packet)) {
      ogg_stream_packetin(&enc.stream, &packet);
      while (ogg_stream_pageout(&enc.stream, &page)) appendPage(out, page);
    }
  }
}

}  // namespace

std::vector<uint8_t> EncodeWav(std::span<const float> samples, int channels, int rate) {
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the data, so six samples give
  // 48.
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // integer PCM
  put16(out, uint32_t(channels));
  put32(out, uint32_t(rate));
  put32(out, uint32_t(rate * channels * 2));
  put16(out, uint32_t(channels * 2));
  put16(out, 16);
  putTag(out, "data");
  put32(out, dataBytes);
  for (float v : samples) {
    // Clamping comes before the conversion so that the result fits 16 bits: 2.0 becomes 32767, and
    // 0.5 becomes 16383.5, rounded to 16384.
    const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    put16(out, uint32_t(uint16_t(int16_t(q))));
  }
  return out;
}

common::Result<std::vector<uint8_t>> EncodeOggVorbis(std::span<const float> samples, int channels,
                                                     int rate, float quality) {
  // Testing channels first also keeps the remainder from dividing by zero.
  if (channels < 1 || samples.size() % size_t(channels) != 0)
    return common::Fail("ogg: sample count does not fit the channel count");
  VorbisEncoder enc;
  if (vorbis_encode_init_vbr(&enc.info, channels, rate, quality) != 0)
    return common::Fail("ogg: the encoder rejects these settings");
  vorbis_comment_add_tag(&enc.comment, "ENCODER", "kolta-assetgen");
  if (vorbis_analysis_init(&enc.dsp, &enc.info) != 0) return common::Fail("ogg: analysis init");
  vorbis_block_init(&enc.dsp, &enc.block);
  enc.dspReady = true;
  ogg_stream_init(&enc.stream, 0x4b6f6c74);
  enc.streamReady = true;

  std::vector<uint8_t> out;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &comments, &codebooks);
  // Decoders need these three packets first and in this order.
  ogg_stream_packetin(&enc.stream, &header);
  ogg_stream_packetin(&enc.stream, &comments);
  ogg_stream_packetin(&enc.stream, &codebooks);
  // The headers end on a page of their own, as decoders expect.
  ogg_page page;
  while (ogg_stream_flush(&enc.stream, &page)) appendPage(out, page);

  const size_t frames = samples.size() / size_t(channels);
  constexpr size_t kChunk = 4096;
  for (size_t done = 0; done < frames; done += kChunk) {
    // The last chunk may be shorter, as 10000 frames split into 4096, 4096 and 1808. It is at
    // least 1, which matters because writing 0 frames means end of stream.
    const size_t n = std::min(kChunk, frames - done);
    float** buffer = vorbis_analysis_buffer(&enc.dsp, int(n));
    // libvorbis wants one array per channel: in stereo, frame 3 of channel 1 comes from sample 7.
    for (size_t i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c)
        buffer[c][i] = samples[(done + i) * size_t(channels) + size_t(c)];
    vorbis_analysis_wrote(&enc.dsp, int(n));
    drain(enc, out);
  }
  // Marks the end of the input so that the last blocks come out; the flush after the drain then
  // writes the partly filled page.
  vorbis_analysis_wrote(&enc.dsp, 0);
  drain(enc, out);
  while (ogg_stream_flush(&enc.stream, &page)) appendPage(out, page);
  return out;
}

}  // namespace assetgen
