#pragma once
// The GL device behind every Image: it owns the textures, the atlas pages, the
// programs and one queue of recorded draws. Drawing never talks to GL directly;
// it appends vertices and indices to the queue, and consecutive draws that share
// a target and pipeline state merge into one GL draw call. The queue is flushed
// in recording order when pixels are read, before the window is presented, and
// when it grows large, so using an image as a source after drawing into it is
// always correct.
//
// Only the thread that created the device (the game thread) may use it.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "platform/color.h"
#include "platform/image.h"
#include "platform/tessellate.h"

namespace platform::detail {

struct Vertex {
  float x, y;        // target pixels
  float u, v;        // texture coordinates (base pipeline) or source pixels (custom shaders)
  float r, g, b, a;  // premultiplied colour
  // How far inside two edges of its shape the vertex lies, in pixels. The base
  // program covers a pixel by the smaller of the two interpolated distances,
  // clamped to 0…1, so an anti-aliased edge needs no extra fringe triangles.
  float inside0 = tess::kFarInside, inside1 = tess::kFarInside;
};

// A GL texture; atlas pages and render targets alike. Render targets and pages
// that are drawn into get a framebuffer on first use.
struct Texture {
  GLuint id = 0;
  GLuint fbo = 0;
  int w = 0, h = 0;
  bool screen = false;  // the window's default framebuffer (id 0), drawn upside down
  ~Texture();
};

// The corners of a convex outline, and the part of the picture's rectangle
// it leaves out.
struct Outline {
  std::vector<std::array<float, 2>> points;
  float saved = 0;
};

// Where an image lives: a rectangle of a texture.
struct Region {
  std::shared_ptr<Texture> tex;
  int x = 0, y = 0, w = 0, h = 0;
  // Drawing into the region is in units of this many pixels (an interface
  // drawn at 150 % is drawn in units of 1.5 pixels).
  float scale = 1;
  // Every colour drawn into the region, a fill included, is multiplied by
  // this per channel; above 1 a channel is warmed.
  std::array<float, 3> tint{1, 1, 1};
  // Darker edges: colours are multiplied by 1 - strength × smoothstep(inner,
  // outer, d), d the distance from the region's middle in fractions of its
  // width and height. Worked out per vertex, which is exact enough for shapes
  // much smaller than the region and costs nothing per pixel.
  std::array<float, 3> edges{0, 0, 1};  // strength, inner, outer
  // Soft shadows over the region, also worked out per vertex.
  std::vector<SoftShadow> shadows{};
  // A convex outline round the picture's visible pixels, in its own pixels,
  // when it saves a good part of the rectangle: drawing the outline instead
  // of the rectangle spares the fill of the transparent corners.
  std::shared_ptr<const Outline> outline{};
};

struct Program {
  GLuint id = 0;
  GLint targetLoc = -1;  // vec3(width, height, flip)
  GLint tintLoc = -1;
  GLint edgesLoc = -1;
  GLint shadowCountLoc = -1, shadowShapeLoc = -1, shadowFadeLoc = -1;
  std::unordered_map<std::string, GLint> uniformLocs;
  ~Program();
  GLint Location(const std::string& name);
};

// A named uniform value of 1–4 floats, or an array of them.
struct Uniform {
  std::string name;
  std::vector<float> values;
  bool operator==(const Uniform&) const = default;
};

// Pipeline state of a draw. Sources are held by the device until the draw has
// been flushed, so an image may be released right after drawing it.
struct DrawState {
  Program* program = nullptr;  // nullptr: the base sprite/shape program
  std::shared_ptr<Texture> src0, src1;
  bool linear = false;
  bool opaque = false;            // replaces what lies below instead of blending over it
  std::vector<Uniform> uniforms;  // custom shaders only
};

struct DeviceStats {
  int drawCalls = 0;
  int vertices = 0;
  int flushes = 0;
  // Wall time and the calling thread's processor time spent in Submit: the
  // driver's, which on a software rasteriser includes its vertex work and
  // binning on the calling thread.
  double submitMs = 0, submitThreadMs = 0;
};

class Device {
 public:
  static common::Result<std::unique_ptr<Device>> Create();
  ~Device();

  // The white texel of the page most recently used as a source, so that solid
  // shapes batch together with the pictures and glyphs drawn around them.
  struct WhiteTexel {
    const std::shared_ptr<Texture>* tex;
    float u, v;
    // The filter of the last draw from that page. The white block is wide
    // enough for either, so shapes take it and do not split a batch.
    bool linear;
  };
  WhiteTexel White() const;

  // Begin appends a draw with the given state and returns where its vertices
  // go; the caller writes `nv` vertices and `ni` indices (relative to the
  // first vertex of this draw).
  struct Span {
    Vertex* v;
    uint32_t* i;
    uint32_t base;
  };
  Span Begin(const Region& target, DrawState&& state, size_t nv, size_t ni);
  void Clear(const Region& target, Color c);
  void Flush();
  // Submit flushes and asks the driver to start on everything so far.
  void Submit();

  // Atlas: places premultiplied RGBA pixels on a shared page of the group.
  // Returns an empty region when the picture is too large for a page.
  Region AtlasAdd(int w, int h, const uint8_t* rgba, AtlasGroup group = AtlasGroup::Pictures);
  Region NewTarget(int w, int h, bool clear = true);
  // Upload replaces the region's pixels. Pending draws are flushed first unless
  // the region is fresh, i.e. no recorded draw can read or write it yet.
  void Upload(const Region& r, const uint8_t* rgba, bool fresh = false);
  std::vector<uint8_t> Read(const Region& r);  // premultiplied RGBA, top row first
  void SetScreen(const std::shared_ptr<Texture>& screen) { screen_ = screen; }

  common::Result<std::unique_ptr<Program>> CompileProgram(const std::string& fragmentBody);

  DeviceStats& Stats() { return stats_; }

  // Caches whose images belong to this device's context live and die with it
  // (the debug font's glyph sheet, for one).
  std::unordered_map<std::string, std::shared_ptr<void>>& Caches() { return caches_; }

  static constexpr int kPageSize = 2048;

 private:
  Device() = default;
  struct Page;
  struct Command {
    DrawState state;
    Region target;
    uint32_t firstIndex = 0, indexCount = 0;
    bool clear = false;
    Color clearColor;
  };
  void ensureFbo(Texture& t);
  void bindTarget(const Region& t);
  void applyUniforms(const Command& c);
  void applyShadows(Program& p, const std::vector<SoftShadow>& shadows);
  Page& newPage(AtlasGroup group);

  std::unique_ptr<Program> base_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLuint samplers_[2] = {0, 0};  // nearest, linear
  std::vector<std::unique_ptr<Page>> pages_;
  std::shared_ptr<Texture> lastSource_;
  bool lastLinear_ = false;
  std::vector<Vertex> verts_;
  std::vector<uint32_t> indices_;
  std::vector<Command> commands_;
  std::shared_ptr<Texture> screen_;
  DeviceStats stats_;
  std::unordered_map<std::string, std::shared_ptr<void>> caches_;
};

// The device of the current thread's GL context (set by the game loop and the
// headless context); asserts when there is none.
Device& Dev();
void SetDevice(Device* d);

}  // namespace platform::detail
