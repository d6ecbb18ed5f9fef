/*
 * Turns drawing requests into OpenGL calls. Begin and Clear only append commands, vertices and
 * indices to one queue; Flush uploads the queue in one go and replays the commands in order, so
 * neighbouring draws with equal state cost a single draw call. Small pictures are packed into
 * shared atlas pages, which also hold a white block for solid shapes, so that both can stay in one
 * batch. Code that reads or overwrites pixels has to flush first, because the GPU lags behind the
 * queue until then. Everything here needs the GL context current on the calling thread.
 */
#include "platform/gl_device.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <ctime>

#include "platform/context_cache.h"

namespace platform::detail {
namespace {

// Not owned. The destructors of Texture and Program also read it: while it is null they make no GL
// calls.
thread_local Device* currentDevice = nullptr;

// The light of a target (its tint, darker edges and soft shadows) is worked
// out per vertex. The base program multiplies it into the vertex colour, which
// costs nothing per pixel; programs of custom shaders apply it to what their
// fragment function returns, which need not use the colour at all.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aTex;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aInside;
uniform vec3 kTarget;
uniform vec3 kTint;
uniform vec3 kEdges;
uniform int kShadowCount;
uniform vec4 kShadowShape[8];  // centre and radii
uniform vec2 kShadowFade[8];   // depth and soft edge
out vec2 vDst;
out vec2 vTex;
out vec4 vColor;
out vec3 vLight;
out vec2 vInside;
void main() {
  vec2 ndc = vec2(aPos.x / kTarget.x * 2.0 - 1.0, aPos.y / kTarget.y * 2.0 - 1.0);
  if (kTarget.z > 0.5) ndc.y = -ndc.y;
  gl_Position = vec4(ndc, 0.0, 1.0);
  vDst = aPos;
  vTex = aTex;
  vInside = aInside;
  float d = distance(aPos / kTarget.xy, vec2(0.5));
  vLight = kTint * (1.0 - kEdges.x * smoothstep(kEdges.y, kEdges.z, d));
  for (int i = 0; i < kShadowCount; ++i) {
    float r = length((aPos - kShadowShape[i].xy) / kShadowShape[i].zw);
    vLight *= 1.0 - kShadowFade[i].x * (1.0 - smoothstep(1.0 - kShadowFade[i].y, 1.0, r));
  }
#ifdef LIGHT_IN_VERTEX
  vColor = vec4(aColor.rgb * vLight, aColor.a);
#else
  vColor = aColor;
#endif
}
)";

// The smaller of the two inside distances, clamped to 0..1, is the pixel's coverage: 0.25 and 3
// give a quarter. It scales all four channels because colours are premultiplied by alpha.
constexpr const char* kBaseFragment = R"(#version 330 core
uniform sampler2D kTex0;
in vec2 vDst;
in vec2 vTex;
in vec4 vColor;
in vec2 vInside;
out vec4 fragColor;
void main() {
  float cover = clamp(min(vInside.x, vInside.y), 0.0, 1.0);
  fragColor = texture(kTex0, vTex) * (vColor * cover);
}
)";

// On success the caller owns the shader and must delete it; on failure it is already deleted and
// the error carries the driver's log.
common::Result<GLuint> compileStage(GLenum kind, const std::string& src) {
  GLuint s = glCreateShader(kind);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // A driver may report a log length of 0; one byte keeps the buffer valid, and the trimming
    // below removes it again.
    std::string log(std::max(len, 1), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    glDeleteShader(s);
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return common::Fail("shader does not compile: " + log);
  }
  return s;
}

// Links a fragment shader with the shared vertex shader. The fragment source is compiled as it
// stands, so it brings its own #version line and its inputs must match the vertex outputs. In the
// vertex source the define has to follow #version, which GLSL wants first.
common::Result<std::unique_ptr<Program>> linkProgram(const std::string& fragment,
                                                     bool lightInVertex) {
  auto vs = compileStage(GL_VERTEX_SHADER, std::string("#version 330 core\n") +
                                               (lightInVertex ? "#define LIGHT_IN_VERTEX\n" : "") +
                                               kVertexShader);
  if (!vs) return common::Unexpected{vs.error()};
  auto fs = compileStage(GL_FRAGMENT_SHADER, fragment);
  if (!fs) {
    glDeleteShader(*vs);
    return common::Unexpected{fs.error()};
  }
  auto prog = std::make_unique<Program>();
  prog->id = glCreateProgram();
  glAttachShader(prog->id, *vs);
  glAttachShader(prog->id, *fs);
  glLinkProgram(prog->id);
  // The shaders are still attached, so GL only marks them here and frees them together with the
  // program.
  glDeleteShader(*vs);
  glDeleteShader(*fs);
  GLint ok = 0;
  glGetProgramiv(prog->id, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(prog->id, GL_INFO_LOG_LENGTH, &len);
    std::string log(std::max(len, 1), '\0');
    glGetProgramInfoLog(prog->id, len, nullptr, log.data());
    return common::Fail("shader does not link: " + log);
  }
  // A uniform that the linker dropped gets location -1, which the glUniform calls ignore; a custom
  // fragment may therefore leave any of these unused.
  prog->targetLoc = glGetUniformLocation(prog->id, "kTarget");
  prog->tintLoc = glGetUniformLocation(prog->id, "kTint");
  prog->edgesLoc = glGetUniformLocation(prog->id, "kEdges");
  prog->shadowCountLoc = glGetUniformLocation(prog->id, "kShadowCount");
  prog->shadowShapeLoc = glGetUniformLocation(prog->id, "kShadowShape");
  prog->shadowFadeLoc = glGetUniformLocation(prog->id, "kShadowFade");
  // Sampler units are stored in the program, so setting them once is enough. Units 0 and 1 are
  // where Flush binds src0 and src1; names a program lacks are ignored.
  glUseProgram(prog->id);
  glUniform1i(glGetUniformLocation(prog->id, "kTex0"), 0);
  glUniform1i(glGetUniformLocation(prog->id, "Image0"), 0);
  glUniform1i(glGetUniformLocation(prog->id, "Image1"), 1);
  return prog;
}

// Flushing in pieces keeps the queue's memory bounded in pathological frames.
constexpr size_t kMaxQueuedVertices = 1u << 21;

}  // namespace

// Requires an earlier SetDevice with a live device on this same thread.
Device& Dev() {
  assert(currentDevice && "no graphics device on this thread");
  return *currentDevice;
}
void SetDevice(Device* d) {
  currentDevice = d;
}

Texture::~Texture() {
  // A texture can outlive its context only at process exit, when GL is gone.
  if (!currentDevice) return;
  // A screen texture never gets a framebuffer of its own from ensureFbo, and its id is not deleted
  // here either.
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (id && !screen) glDeleteTextures(1, &id);
}

Program::~Program() {
  if (id && currentDevice) glDeleteProgram(id);
}

// Misses are cached too, as -1, so an unknown name asks the driver only once.
GLint Program::Location(const std::string& name) {
  auto it = uniformLocs.find(name);
  if (it != uniformLocs.end()) return it->second;
  GLint loc = glGetUniformLocation(id, name.c_str());
  uniformLocs.emplace(name, loc);
  return loc;
}

// An atlas page: a shelf packer over one texture. Pictures are separated by a
// transparent gap so that linear filtering never bleeds a neighbour in.
struct Device::Page {
  std::shared_ptr<Texture> tex;
  AtlasGroup group = AtlasGroup::Pictures;
  // A horizontal strip of the page: its top row, its height and the first free column.
  struct Shelf {
    int y, h, x;
  };
  std::vector<Shelf> shelves;
  // First row below all shelves, where the next one opens.
  int nextY = 0;

  // First fit over the shelves, then a new shelf. Each picture takes a border of one pixel on
  // every side, and the position returned lies inside it. A shelf is used only if the picture
  // fills at least three quarters of its height: 20 rows need 22, which suits a shelf of 28 (88 >=
  // 84) but not one of 30 (88 < 90). On false the outputs are untouched.
  bool Place(int w, int h, int* ox, int* oy) {
    const int pw = w + 2, ph = h + 2;
    for (Shelf& s : shelves) {
      if (ph <= s.h && ph * 4 >= s.h * 3 && s.x + pw <= kPageSize) {
        *ox = s.x + 1;
        *oy = s.y + 1;
        s.x += pw;
        return true;
      }
    }
    if (nextY + ph > kPageSize || pw > kPageSize) return false;
    shelves.push_back({nextY, ph, pw});
    *ox = 1;
    *oy = nextY + 1;
    nextY += ph;
    return true;
  }
};

// Needs a current GL context, and leaves it to the caller to pass the result to SetDevice.
common::Result<std::unique_ptr<Device>> Device::Create() {
  std::unique_ptr<Device> d(new Device());
  auto base = linkProgram(kBaseFragment, true);
  if (!base) return common::Unexpected{base.error()};
  d->base_ = std::move(*base);
  glGenVertexArrays(1, &d->vao_);
  // The vertex array records the attribute setup and the index buffer binding, so it must be bound
  // before both. Each attribute pointer also captures the vertex buffer bound at that moment.
  glBindVertexArray(d->vao_);
  glGenBuffers(1, &d->vbo_);
  glGenBuffers(1, &d->ibo_);
  glBindBuffer(GL_ARRAY_BUFFER, d->vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d->ibo_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glEnableVertexAttribArray(3);
  // The attribute numbers are the layout locations in kVertexShader; change the two together.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, x));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, u));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, r));
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, inside0));
  // Sampler 0 is nearest, sampler 1 linear. They override the textures' own parameters, whose
  // default minifying filter expects mipmaps that are never made here, and let one texture be
  // drawn with either filter.
  glGenSamplers(2, d->samplers_);
  for (int i = 0; i < 2; ++i) {
    GLint f = i ? GL_LINEAR : GL_NEAREST;
    glSamplerParameteri(d->samplers_[i], GL_TEXTURE_MIN_FILTER, f);
    glSamplerParameteri(d->samplers_[i], GL_TEXTURE_MAG_FILTER, f);
    glSamplerParameteri(d->samplers_[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(d->samplers_[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glEnable(GL_BLEND);
  // Blending for premultiplied colours: the source is added as it is, and the target is dimmed by
  // the source's alpha.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // glClear ignores the viewport; the scissor is what confines a clear to its region.
  glEnable(GL_SCISSOR_TEST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  d->verts_.reserve(1 << 16);
  d->indices_.reserve(1 << 17);
  // White falls back on the first page, so there must be one from the start.
  d->newPage(AtlasGroup::Pictures);
  return d;
}

// Caches, queue and pages drop their textures while the device's other members still exist.
// RunGame has unset the current device by then, so Texture's destructor returns early and those
// textures go with the context.
Device::~Device() {
  caches_.clear();
  commands_.clear();
  pages_.clear();
  lastSource_.reset();
  glDeleteSamplers(2, samplers_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
}

Device::Page& Device::newPage(AtlasGroup group) {
  auto page = std::make_unique<Page>();
  page->group = group;
  page->tex = std::make_shared<Texture>();
  page->tex->w = page->tex->h = kPageSize;
  glGenTextures(1, &page->tex->id);
  glBindTexture(GL_TEXTURE_2D, page->tex->id);
  // Zeroes make the gaps between pictures transparent; Place only reserves them and nothing writes
  // to them later.
  std::vector<uint8_t> zero(size_t(kPageSize) * kPageSize * 4, 0);
  // The 4×4 white block at the page's corner is what solid shapes sample.
  for (int y = 0; y < 4; ++y) std::memset(&zero[size_t(y) * kPageSize * 4], 255, 16);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               zero.data());
  page->nextY = 5;
  // The white block plus one transparent row and column form the first shelf, already filled up to
  // column 5. Pictures two or three rows high can still join it.
  page->shelves.push_back({0, 5, 5});
  pages_.push_back(std::move(page));
  if (!lastSource_) lastSource_ = pages_.back()->tex;
  return *pages_.back();
}

// The coordinate is the middle of the 4×4 block, so linear filtering too mixes only white texels.
// Returning the last page and its filter lets a shape merge with the picture drawn before it. The
// result may point at lastSource_ itself, which a later Begin can change.
Device::WhiteTexel Device::White() const {
  // Any atlas page or render target would do as long as it holds white at a
  // known place; only atlas pages do, so shapes follow the last page used.
  constexpr float c = 2.0f / kPageSize;
  for (const auto& p : pages_)
    if (p->tex == lastSource_) return {&lastSource_, c, c, lastLinear_};
  return {&pages_.front()->tex, c, c, false};
}

// Returns an empty Region for an empty picture or one larger than half a page on either side. That
// limit is also why Place on a fresh page is expected to succeed.
Region Device::AtlasAdd(int w, int h, const uint8_t* rgba, AtlasGroup group) {
  if (w <= 0 || h <= 0 || w > kPageSize / 2 || h > kPageSize / 2) return {};
  int x = 0, y = 0;
  Page* page = nullptr;
  for (auto& p : pages_)
    if (p->group == group && p->Place(w, h, &x, &y)) {
      page = p.get();
      break;
    }
  if (!page) {
    page = &newPage(group);
    bool ok = page->Place(w, h, &x, &y);
    assert(ok);
    (void)ok;
  }
  Region r{page->tex, x, y, w, h};
  // No queued command can refer to space just handed out, so the upload may skip the flush.
  Upload(r, rgba, true);
  return r;
}

// Without clear the pixels start undefined. The clear is only queued, so it takes effect in order
// with the draws that follow. The texture is at least 1×1, while the region keeps the size asked
// for.
Region Device::NewTarget(int w, int h, bool clear) {
  auto t = std::make_shared<Texture>();
  t->w = std::max(w, 1);
  t->h = std::max(h, 1);
  glGenTextures(1, &t->id);
  glBindTexture(GL_TEXTURE_2D, t->id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->w, t->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  Region r{t, 0, 0, w, h};
  if (clear) Clear(r, Color{});
  return r;
}

void Device::Upload(const Region& r, const uint8_t* rgba, bool fresh) {
  // Draws already queued must sample the old pixels, so they run before the overwrite. Fresh space
  // has no such draws.
  if (!fresh && !commands_.empty()) Flush();
  glBindTexture(GL_TEXTURE_2D, r.tex->id);
  glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// Returns tightly packed RGBA with the top row first, including everything queued so far; a region
// of zero width or height gives an empty vector.
std::vector<uint8_t> Device::Read(const Region& r) {
  Flush();
  std::vector<uint8_t> out(size_t(r.w) * r.h * 4);
  if (r.w <= 0 || r.h <= 0) return out;
  ensureFbo(*r.tex);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, r.tex->fbo);
  if (r.tex->screen) {
    glReadPixels(r.x, r.tex->h - r.y - r.h, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    // The window's framebuffer has its first row at the bottom.
    const size_t row = size_t(r.w) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in; with an odd height the middle row stays put.
    for (int y = 0; y < r.h / 2; ++y) {
      uint8_t* a = &out[y * row];
      uint8_t* b = &out[(r.h - 1 - y) * row];
      std::memcpy(tmp.data(), a, row);
      std::memcpy(a, b, row);
      std::memcpy(b, tmp.data(), row);
    }
  } else {
    glReadPixels(r.x, r.y, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  }
  return out;
}

// Framebuffers are made only when a texture is first drawn to or read. The screen keeps fbo 0, the
// window's own. A new framebuffer is left bound, so callers bind the one they want afterwards.
void Device::ensureFbo(Texture& t) {
  if (t.screen || t.fbo) return;
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.id, 0);
}

void Device::bindTarget(const Region& t) {
  ensureFbo(*t.tex);
  glBindFramebuffer(GL_FRAMEBUFFER, t.tex->fbo);
  // GL counts window rows from the bottom: a region at y 10, 20 high, in a window of 800 starts at
  // row 770. Texture targets keep their first row at 0, and the vertex shader flips y only for the
  // screen.
  const int y = t.tex->screen ? t.tex->h - t.y - t.h : t.y;
  glViewport(t.x, y, t.w, t.h);
  glScissor(t.x, y, t.w, t.h);
}

// Reserves room for nv vertices and ni indices, which the caller must fill. Indices count from the
// start of the whole queue, so the caller adds the returned base. The pointers hold only until the
// next Begin or Flush, since the vectors may move or be emptied. The state refers to its program
// by plain pointer, so the program must live until the flush.
Device::Span Device::Begin(const Region& target, DrawState&& state, size_t nv, size_t ni) {
  // Must come before the sizes are read below, as a flush resets them to zero. A single request
  // above the limit still goes through, on an empty queue.
  if (verts_.size() + nv > kMaxQueuedVertices) Flush();
  // Only base program draws steer what White returns; a source that is not an atlas page leaves
  // the last page in place.
  if (state.src0 && !state.program) {
    if (state.src0 != lastSource_)
      for (const auto& p : pages_)
        if (p->tex == state.src0) lastSource_ = state.src0;
    if (state.src0 == lastSource_) lastLinear_ = state.linear;
  }
  const uint32_t base = uint32_t(verts_.size());
  const uint32_t first = uint32_t(indices_.size());
  verts_.resize(verts_.size() + nv);
  indices_.resize(indices_.size() + ni);
  bool merged = false;
  if (!commands_.empty()) {
    Command& last = commands_.back();
    // Only the latest command is a candidate, because blending makes the order of draws matter.
    // Indices are always appended at the end, so the merged range stays contiguous. Any new field
    // in the target or state that affects drawing must be compared here too.
    if (!last.clear && last.target.tex == target.tex && last.target.x == target.x &&
        last.target.y == target.y && last.target.w == target.w && last.target.h == target.h &&
        last.target.scale == target.scale && last.target.tint == target.tint &&
        last.target.edges == target.edges && last.target.shadows == target.shadows &&
        last.state.program == state.program && last.state.src0 == state.src0 &&
        last.state.src1 == state.src1 && last.state.linear == state.linear &&
        last.state.opaque == state.opaque && last.state.uniforms == state.uniforms) {
      last.indexCount += uint32_t(ni);
      merged = true;
    }
  }
  if (!merged) {
    Command c;
    c.state = std::move(state);
    c.target = target;
    c.firstIndex = first;
    c.indexCount = uint32_t(ni);
    commands_.push_back(std::move(c));
  }
  return {verts_.data() + base, indices_.data() + first, base};
}

void Device::Clear(const Region& target, Color c) {
  Command cmd;
  cmd.target = target;
  cmd.clear = true;
  cmd.clearColor = c;
  commands_.push_back(std::move(cmd));
}

// Expects the command's program to be in use already.
void Device::applyUniforms(const Command& c) {
  Program& p = *c.state.program;
  for (const Uniform& u : c.state.uniforms) {
    GLint loc = p.Location(u.name);
    // The program has no active uniform of this name; the value is skipped.
    if (loc < 0) continue;
    const GLsizei n = GLsizei(u.values.size());
    // Arrays of vec4 are the common case for longer lists (e.g. light
    // positions); other lengths are taken as that many scalars.
    switch (n) {
      case 1:
        glUniform1fv(loc, 1, u.values.data());
        break;
      case 2:
        glUniform2fv(loc, 1, u.values.data());
        break;
      case 3:
        glUniform3fv(loc, 1, u.values.data());
        break;
      case 4:
        glUniform4fv(loc, 1, u.values.data());
        break;
      default:
        // Eight values set a vec4[2], six a float[6]. The shader's declaration has to match, as GL
        // rejects a value of the wrong type.
        if (n % 4 == 0)
          glUniform4fv(loc, n / 4, u.values.data());
        else
          glUniform1fv(loc, n, u.values.data());
    }
  }
}

// The arrays have a fixed size, so the list may hold at most Image::kMaxShadows entries. They are
// uploaded whole, but the shader reads only the first kShadowCount.
void Device::applyShadows(Program& p, const std::vector<SoftShadow>& shadows) {
  std::array<float, 4 * Image::kMaxShadows> shape{};
  std::array<float, 2 * Image::kMaxShadows> fade{};
  for (size_t i = 0; i < shadows.size(); ++i) {
    const SoftShadow& s = shadows[i];
    // A radius of nothing would divide by zero; such a shadow covers nothing.
    shape[4 * i] = s.cx, shape[4 * i + 1] = s.cy;
    shape[4 * i + 2] = std::max(s.rx, 1e-3f), shape[4 * i + 3] = std::max(s.ry, 1e-3f);
    fade[2 * i] = s.rx > 0 && s.ry > 0 ? s.depth : 0;
    // With an edge of 0.25 the shadow fades out between 0.75 and 1 of its radius. The lower bound
    // keeps the two limits of smoothstep apart, since its result is undefined when they are equal.
    fade[2 * i + 1] = std::clamp(s.edge, 1e-3f, 1.0f);
  }
  glUniform1i(p.shadowCountLoc, GLint(shadows.size()));
  glUniform4fv(p.shadowShapeLoc, GLsizei(Image::kMaxShadows), shape.data());
  glUniform2fv(p.shadowFadeLoc, GLsizei(Image::kMaxShadows), fade.data());
}

namespace {
// Processor time used by this thread alone, without the time it spends waiting; 0 where the
// platform has no such clock.
double threadClockMs() {
#ifdef CLOCK_THREAD_CPUTIME_ID
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
#else
  return 0;
#endif
}
}  // namespace

// Flushes and pushes the commands on to the driver without waiting for the GPU to finish. Both the
// elapsed time and this thread's processor time are added to the stats, so the gap between them
// shows time spent off the processor.
void Device::Submit() {
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = threadClockMs();
  Flush();
  glFlush();
  stats_.submitThreadMs += threadClockMs() - c0;
  stats_.submitMs +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Device::Flush() {
  if (commands_.empty()) return;
  stats_.flushes++;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, verts_.size() * sizeof(Vertex), verts_.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices_.size() * sizeof(uint32_t), indices_.data(),
               GL_STREAM_DRAW);
  stats_.vertices += int(verts_.size());
  // Starts unknown because linkProgram also changes the program in use.
  Program* current = nullptr;
  // Blending is on whenever Flush starts: Create enables it and the end of this method restores
  // it.
  bool blending = true;
  for (const Command& c : commands_) {
    bindTarget(c.target);
    if (c.clear) {
      // A clear bypasses the shaders, so the target's tint is multiplied in here; edges and
      // shadows do not apply to it.
      const auto& k = c.target.tint;
      glClearColor(std::min(1.0f, c.clearColor.r / 255.0f * k[0]),
                   std::min(1.0f, c.clearColor.g / 255.0f * k[1]),
                   std::min(1.0f, c.clearColor.b / 255.0f * k[2]), c.clearColor.a / 255.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      continue;
    }
    // Equal means wrong here, since blending must be the opposite of opaque; GL is touched only on
    // a change.
    if (blending == c.state.opaque) {
      blending = !c.state.opaque;
      blending ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    }
    Program* p = c.state.program ? c.state.program : base_.get();
    if (p != current) {
      glUseProgram(p->id);
      current = p;
    }
    // Vertex positions are in units of the target's scale: 1600 pixels at scale 2 span 0 to 800.
    // The third value asks the vertex shader to flip y.
    glUniform3f(p->targetLoc, float(c.target.w) / c.target.scale,
                float(c.target.h) / c.target.scale, c.target.tex->screen ? 1 : 0);
    glUniform3fv(p->tintLoc, 1, c.target.tint.data());
    glUniform3fv(p->edgesLoc, 1, c.target.edges.data());
    applyShadows(*p, c.target.shadows);
    if (c.state.program) applyUniforms(c);
    const GLuint sampler = samplers_[c.state.linear ? 1 : 0];
    // Unit 1 goes first so that unit 0 is left active, the one the texture uploads elsewhere bind
    // to.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, c.state.src1 ? c.state.src1->id : 0);
    glBindSampler(1, sampler);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, c.state.src0 ? c.state.src0->id : 0);
    glBindSampler(0, sampler);
    glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                   (void*)(uintptr_t(c.firstIndex) * sizeof(uint32_t)));
    stats_.drawCalls++;
  }
  if (!blending) glEnable(GL_BLEND);
  // Dropping the commands releases their hold on the textures; the vectors keep their capacity for
  // the next frame.
  commands_.clear();
  verts_.clear();
  indices_.clear();
}

// The light is left out of vColor, so the fragment source has to multiply in vLight itself.
common::Result<std::unique_ptr<Program>> Device::CompileProgram(const std::string& fragment) {
  Flush();
  return linkProgram(fragment, false);
}

}  // namespace platform::detail

namespace platform {
// An unknown key gets an empty slot for the caller to fill. The current device owns the slots, so
// their contents are released with it.
std::shared_ptr<void>& ContextCacheSlot(const std::string& key) {
  return detail::Dev().Caches()[key];
}
}  // namespace platform
