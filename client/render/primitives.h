#pragma once
// What every part of the world drawing shares: the small shapes (hexagon,
// ellipse, polygon, outline, soft ground shadow), the per-hex colour
// variation, the terrain elevations, the sun direction and the level-of-detail
// switches. Everything here runs on the frame-loop thread only.

#include <array>
#include <vector>

#include "client/render/camera.h"
#include "client/state/game.h"
#include "common/hex/hex.h"
#include "common/hex/layout.h"
#include "platform/color.h"
#include "platform/image.h"
#include "platform/tessellate.h"

namespace render {

// The sun stands up and to the left: shadows fall down and to the right.
constexpr double sunDX = -0.55, sunDY = -0.83;

// Neighbour across edge i, the edge from corner i to corner i + 1 of the
// pointy-top layout: right, lower right, lower left, left, upper left, upper right.
constexpr std::array<hexmap::Hex, 6> edgeDirs{{{1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, -1}}};

inline hexmap::Hex acrossEdge(hexmap::Hex h, int i) {
  return {h.Q + edgeDirs[size_t(i)].Q, h.R + edgeDirs[size_t(i)].R};
}

// The effect switches of the settings, which the scene's renderer holds.
// With the weather off there is no storm, rain or cloud shadow, while day
// and night go on; reduced detail draws every zoom as a far one does.
struct Effects {
  bool Weather = true;
  bool ReducedDetail = false;
};

// Close-up detail (seams, foam, fish, ripples, small props) is skipped when
// this is true: small hexes or reduced effects.
inline bool lodSmall(const Camera& cam, bool reducedDetail) {
  return cam.HexSize < 34 || reducedDetail;
}

// Below this hex size the map is seen whole rather than looked at closely: a
// figure would be a few pixels of noise, so settlers, animals and donkeys
// become marks, buildings lose their goods, lights and props, and the trees
// and cacti become part of the ground, which is then drawn from the kept
// ground pictures with everything else that lies still.
constexpr double kFarHexSize = 12;
inline bool lodFar(const Camera& cam) {
  return cam.HexSize < kFarHexSize;
}

// Colours.
platform::Color varyColor(platform::Color c, hexmap::Hex h);
platform::ColorScale tileVary(hexmap::Hex h);
platform::Color scaleAlpha(platform::Color c, int a);
platform::Color darker(platform::Color c, double f);
platform::Color lighter(platform::Color c, double f);
// The palette colour of the player with that ID; grey for an unknown player.
platform::Color ownerColor(const state::Game& g, const std::string& ownerID);

// elevationOf gives a ground's lift in hex sizes; unknown terrains, and the
// ground off the map, stand like flat land.
inline double elevationOf(state::Ground g) {
  switch (g) {
    case state::Ground::Water:
      return 0;
    case state::Ground::Hills:
      return 0.44;
    case state::Ground::Mountains:
      return 0.78;
    case state::Ground::HighMountains:
      return 1.2;
    default:
      return 0.2;
  }
}
// How far up the top face of hex h is drawn, in pixels.
double liftOf(const state::Game& g, hexmap::Hex h, double hexSize);

// Shapes, all anti-aliased.
void fillHex(platform::Image& dst, const hexmap::Layout& l, hexmap::Hex h, platform::Color c);
// fillFace fills a hex face whose corners are lifted by `lift`, grown by
// about half a pixel: two neighbouring faces then cover their shared edge
// fully instead of each covering it half, which left a hairline of whatever
// lay below between them.
void fillFace(platform::Image& dst, const std::array<hexmap::Point, 6>& corners, double lift,
              platform::Color c);
// fillFaceRim fills the strip of such a face along its edge from corner
// `edge` to the next, from the grown edge to 3 pixels inside it.
void fillFaceRim(platform::Image& dst, const std::array<hexmap::Point, 6>& corners, double lift,
                 int edge, platform::Color c);
void fillEllipse(platform::Image& dst, double cx, double cy, double rx, double ry,
                 platform::Color c);
void fillPoly(platform::Image& dst, const std::vector<platform::tess::Point>& pts,
              platform::Color c);
// strokeHex strokes the six edges of hex h, each corner moved up by `lift`.
void strokeHex(platform::Image& dst, const hexmap::Layout& l, hexmap::Hex h, platform::Color c,
               double width, double lift = 0);

// strokeEdgeInset strokes edge i (corner i to corner i + 1) of a hex whose
// corners and centre are lifted by `lift`, both ends moved `inset` of the way
// toward the centre. The seams and shores are made of such strokes.
void strokeEdgeInset(platform::Image& dst, const std::array<hexmap::Point, 6>& corners,
                     hexmap::Point centre, double lift, int i, double inset, platform::Color c,
                     double width);

// The 64 × 64 soft disc used for ground and cloud shadows, made once.
const platform::Image& ensureShadow();
// A soft ground shadow under (cx, cy), pushed away from the sun.
void drawShadow(platform::Image& dst, double cx, double cy, double rx, double ry);
// Small discs and thin rings are drawn from white pictures made once per size
// and tinted, four vertices each, where an anti-aliased circle costs tens:
// every frame draws thousands of them (owner rings, particles, ears of grain,
// petals, loaves). Larger ones are tessellated as before. Colours are taken
// as written, like every vector shape.
void fillDisc(platform::Image& dst, double cx, double cy, double r, platform::Color c);
void strokeRing(platform::Image& dst, double cx, double cy, double r, double width,
                platform::Color c);
// Makes the pictures of the sizes the figures use at every zoom, so that they
// lie on the same atlas page as the figures and batch with them.
void ensureDotsAndRings();
// Draws a 64 × 64 picture scaled to radii rx × ry around (cx, cy).
void drawDiscImage(platform::Image& dst, const platform::Image& img, double cx, double cy,
                   double rx, double ry, platform::ColorScale scale = {});

}  // namespace render
