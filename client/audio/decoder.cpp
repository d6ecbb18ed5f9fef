/*
 * Turns an Ogg Vorbis or MP3 file held in memory into 48 000 Hz stereo samples, on demand. Open
 * picks the library by codec, points its callbacks at the bytes and starts the converter with the
 * stream's format. Read then calls refill until enough converted samples lie in the pending buffer
 * or the source ends, and hands out the front of it. The library keeps a raw pointer to the Impl
 * for its callbacks, so the Impl has to stay at one address. Errors travel up as Results, and the
 * Impl destructor frees whatever was opened.
 */
#include "client/audio/decoder.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "client/audio/convert.h"

namespace audio {

namespace {

// A decoder that keeps answering without making progress is broken input, not
// a reason to spin; this many empty source reads in a row end the stream.
constexpr int kMaxStalls = 256;

std::string vorbisError(int code) {
  switch (code) {
    case OV_ENOTVORBIS:
      return "not an Ogg Vorbis stream";
    case OV_EBADHEADER:
      return "bad Vorbis header";
    case OV_EVERSION:
      return "unsupported Vorbis version";
    case OV_EREAD:
      return "read error";
    case OV_EBADLINK:
      return "corrupt Ogg link";
    case OV_EFAULT:
      return "internal decoder fault";
    default:
      return "Vorbis error " + std::to_string(code);
  }
}

}  // namespace

struct Decoder::Impl {
  Codec codec = Codec::OggVorbis;
  std::span<const uint8_t> data;
  std::shared_ptr<const void> owner;
  // Stays between 0 and data.size(): readBytes clips and seekTo refuses, so data.size() - pos
  // cannot wrap.
  size_t pos = 0;

  OggVorbis_File vf{};
  // True only after a successful open; vorbisfile cleans up after a failed one itself, so the
  // destructor must not call ov_clear then.
  bool vfOpen = false;
  mpg123_handle* mh = nullptr;

  Converter conv;
  platform::PCM pending;  // converted samples not yet handed out, from `head` on
  size_t head = 0;
  bool eof = false;
  int stalls = 0;

  // Also runs for a decoder that failed halfway through opening, so each library is released only
  // if it got that far.
  ~Impl() {
    if (vfOpen) ov_clear(&vf);
    if (mh) {
      mpg123_close(mh);
      mpg123_delete(mh);
    }
  }

  // Reads from the in-memory file, for both libraries' callbacks.
  size_t readBytes(void* out, size_t n) {
    n = std::min(n, data.size() - pos);
    // An empty file may have a null data pointer, which memcpy must not get even for zero bytes.
    if (n > 0) std::memcpy(out, data.data() + pos, n);
    pos += n;
    return n;
  }
  int64_t seekTo(int64_t offset, int whence) {
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? int64_t(pos)
                                        : int64_t(data.size());
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    const int64_t to = base + offset;
    // The end itself is a valid target: vorbisfile seeks there to learn the file's length.
    if (to < 0 || to > int64_t(data.size())) return -1;
    pos = size_t(to);
    return to;
  }

  common::Result<void> openVorbis() {
    ov_callbacks cb{};
    cb.read_func = [](void* ptr, size_t size, size_t nmemb, void* self) -> size_t {
      // The callback follows fread and returns whole items, so a zero size would divide by zero
      // below.
      if (size == 0) return 0;
      return static_cast<Impl*>(self)->readBytes(ptr, size * nmemb) / size;
    };
    cb.seek_func = [](void* self, ogg_int64_t offset, int whence) -> int {
      return static_cast<Impl*>(self)->seekTo(offset, whence) < 0 ? -1 : 0;
    };
    cb.close_func = nullptr;
    cb.tell_func = [](void* self) -> long { return long(static_cast<Impl*>(self)->pos); };
    const int rc = ov_open_callbacks(this, &vf, nullptr, 0, cb);
    if (rc < 0) return common::Fail(vorbisError(rc));
    vfOpen = true;
    const vorbis_info* vi = ov_info(&vf, -1);
    if (!vi) return common::Fail("no Vorbis stream info");
    return conv.Start(vi->channels, int(vi->rate), pending);
  }

  common::Result<void> openMp3() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    int err = MPG123_OK;
    mh = mpg123_new(nullptr, &err);
    if (!mh) return common::Fail(std::string("mp3: ") + mpg123_plain_strerror(err));
    // Broken files are expected input; their complaints belong in our log line, not on stderr.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Ask for 16-bit samples at the file's own rate; our converter resamples.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
      mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // Has to come before mpg123_open_handle, which starts reading through these callbacks with
    // this as their handle.
    mpg123_replace_reader_handle(
        mh,
        [](void* self, void* out, size_t n) -> ssize_t {
          return ssize_t(static_cast<Impl*>(self)->readBytes(out, n));
        },
        [](void* self, off_t offset, int whence) -> off_t {
          return off_t(static_cast<Impl*>(self)->seekTo(offset, whence));
        },
        nullptr);
    if (mpg123_open_handle(mh, this) != MPG123_OK)
      return common::Fail(std::string("mp3: ") + mpg123_strerror(mh));
    long rate = 0;
    int channels = 0, encoding = 0;
    const int rc = mpg123_getformat(mh, &rate, &channels, &encoding);
    // Reading from memory cannot fail, so running out of data here means
    // there was no frame to find.
    if (rc == MPG123_DONE || (rc == MPG123_ERR && mpg123_errcode(mh) == MPG123_ERR_READER))
      return common::Fail("mp3: no MPEG audio frames found");
    if (rc != MPG123_OK) return common::Fail(std::string("mp3: ") + mpg123_strerror(mh));
    return conv.Start(channels, int(rate), pending);
  }

  // Decodes one piece of the source into `pending`.
  common::Result<void> refill() {
    // Progress is measured in converted samples, not in bytes read. Gaps and reads too short to
    // yield output add up: 256 in a row are tolerated, the 257th is an error. Reaching the end
    // resets the count, since the last step may add nothing.
    const size_t before = pending.size();
    auto r = codec == Codec::OggVorbis ? refillVorbis() : refillMp3();
    if (!r) return r;
    stalls = pending.size() > before || eof ? 0 : stalls + 1;
    if (stalls > kMaxStalls) return common::Fail("decoder makes no progress");
    return {};
  }

  common::Result<void> refillVorbis() {
    char buf[8192];
    int section = 0;
    // Asks for little-endian, 2-byte, signed samples with the channels interleaved. n is a byte
    // count, so 4096 bytes are 2048 samples, or 1024 stereo frames.
    const long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
    if (n == 0) {
      conv.Finish(pending);
      eof = true;
      return {};
    }
    if (n == OV_HOLE) return {};  // a gap in the data; decoding goes on after it
    if (n < 0) return common::Fail(vorbisError(int(n)));
    // A chained file may change its format from one link to the next.
    const vorbis_info* vi = ov_info(&vf, section);
    if (!vi) return common::Fail("no Vorbis stream info");
    if (auto s = conv.Start(vi->channels, int(vi->rate), pending); !s) return s;
    return conv.Put(std::span<const int16_t>(reinterpret_cast<const int16_t*>(buf), size_t(n) / 2),
                    pending);
  }

  common::Result<void> refillMp3() {
    alignas(int16_t) unsigned char buf[16384];
    size_t done = 0;
    const int rc = mpg123_read(mh, buf, sizeof buf, &done);
    if (rc == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(mh, &rate, &channels, &encoding);
      if (auto s = conv.Start(channels, int(rate), pending); !s) return s;
    }
    // mpg123 may deliver samples together with a status other than OK, such as DONE for the last
    // ones, so they are converted before rc is judged.
    if (done > 0) {
      auto s = conv.Put(std::span<const int16_t>(reinterpret_cast<const int16_t*>(buf), done / 2),
                        pending);
      if (!s) return s;
    }
    if (rc == MPG123_DONE) {
      conv.Finish(pending);
      eof = true;
      return {};
    }
    if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT)
      return common::Fail(std::string("mp3: ") + mpg123_strerror(mh));
    return {};
  }
};

Decoder::Decoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
Decoder::~Decoder() = default;

common::Result<std::unique_ptr<Decoder>> Decoder::Open(Codec codec, std::span<const uint8_t> data,
                                                       std::shared_ptr<const void> owner) {
  auto impl = std::make_unique<Impl>();
  impl->codec = codec;
  impl->data = data;
  impl->owner = std::move(owner);
  auto opened = codec == Codec::OggVorbis ? impl->openVorbis() : impl->openMp3();
  if (!opened) return common::Unexpected{opened.error()};
  return std::unique_ptr<Decoder>(new Decoder(std::move(impl)));
}

common::Result<size_t> Decoder::Read(platform::PCM& out, size_t maxSamples) {
  Impl& d = *impl_;
  // A request of 1001 becomes 1000. One of 0 or 1 becomes 0 and returns 0, which callers take for
  // the end of the stream, so ask for at least 2.
  maxSamples -= maxSamples % 2;
  while (d.pending.size() - d.head < maxSamples && !d.eof) {
    if (auto r = d.refill(); !r) return common::Unexpected{r.error()};
  }
  const size_t n = std::min(maxSamples, d.pending.size() - d.head);
  out.insert(out.end(), d.pending.begin() + ptrdiff_t(d.head),
             d.pending.begin() + ptrdiff_t(d.head + n));
  d.head += n;
  // Drop what was handed out once it is the larger part, keeping the buffer small.
  if (d.head > d.pending.size() / 2) {
    // Less is moved than is dropped: with 10000 samples pending, a head of 4000 leaves the buffer
    // alone, while a head of 6000 drops those and moves the other 4000.
    d.pending.erase(d.pending.begin(), d.pending.begin() + ptrdiff_t(d.head));
    d.head = 0;
  }
  return n;
}

size_t Decoder::EstimatedSamples() const {
  const Impl& d = *impl_;
  int64_t frames = 0;
  long rate = 0;
  if (d.codec == Codec::OggVorbis) {
    auto* vf = const_cast<OggVorbis_File*>(&d.vf);
    // Totals all links, while the rate below is that of the current link, so a chain of mixed
    // rates gives only an estimate.
    frames = ov_pcm_total(vf, -1);
    const vorbis_info* vi = ov_info(vf, -1);
    rate = vi ? vi->rate : 0;
  } else {
    int channels = 0, encoding = 0;
    frames = mpg123_length(d.mh);
    mpg123_getformat(d.mh, &rate, &channels, &encoding);
  }
  if (frames <= 0 || rate <= 0) return 0;
  // Multiplies before dividing to keep the fraction: 22050 frames at 44100 Hz give 24000 output
  // frames, so 48000 samples.
  return size_t(frames * platform::kSampleRate / rate) * 2;
}

// Passes no owner, since the decoder is gone before this call returns. An error discards what was
// decoded so far.
common::Result<platform::PCM> DecodeAll(Codec codec, std::span<const uint8_t> data) {
  auto dec = Decoder::Open(codec, data);
  if (!dec) return common::Unexpected{dec.error()};
  platform::PCM out;
  for (;;) {
    auto n = (*dec)->Read(out, 1 << 16);
    if (!n) return common::Unexpected{n.error()};
    if (*n == 0) return out;
  }
}

}  // namespace audio
