#pragma once
// Vector drawing onto images: paths, lines, rectangles and circles, filled or
// stroked, anti-aliased unless asked not to be. Shapes become triangles on the
// CPU and join the device's batches, so thousands of them cost a few draw calls.

#include <vector>

#include "platform/color.h"
#include "platform/image.h"
#include "platform/tessellate.h"

namespace platform {

// Path is a sequence of sub-paths made of straight and curved segments, in the
// target's pixel coordinates. Curves are flattened when the path is drawn.
class Path {
 public:
  void MoveTo(float x, float y);
  void LineTo(float x, float y);
  void QuadTo(float cx, float cy, float x, float y);
  void CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
  // Arc adds a circular arc around (cx, cy) from angle a0 to a1 (radians,
  // clockwise on screen when a1 > a0), joined to the current point by a line.
  void Arc(float cx, float cy, float r, float a0, float a1);
  void Close();
  bool Empty() const { return subpaths_.empty(); }

  struct SubPath {
    std::vector<tess::Point> points;
    bool closed = false;
  };
  const std::vector<SubPath>& SubPaths() const { return subpaths_; }

 private:
  SubPath& current();
  std::vector<SubPath> subpaths_;
};

// FillPath fills every sub-path as its own simple polygon; overlapping
// sub-paths add up (holes are not cut).
void FillPath(Image& dst, const Path& path, Color c, bool antialias = true);
void StrokePath(Image& dst, const Path& path, float width, Color c, bool antialias = true);

void StrokeLine(Image& dst, float x0, float y0, float x1, float y1, float width, Color c,
                bool antialias = true);
void FillRect(Image& dst, float x, float y, float w, float h, Color c, bool antialias = true);
void StrokeRect(Image& dst, float x, float y, float w, float h, float width, Color c,
                bool antialias = true);
void FillCircle(Image& dst, float cx, float cy, float r, Color c, bool antialias = true);
void StrokeCircle(Image& dst, float cx, float cy, float r, float width, Color c,
                  bool antialias = true);
// FillPolygon is FillPath for one closed outline given as points.
void FillPolygon(Image& dst, const std::vector<tess::Point>& pts, Color c, bool antialias = true);

}  // namespace platform
