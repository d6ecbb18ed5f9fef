/*
 * Turns simple shape descriptions into triangles, each carrying corner normals, pattern
 * coordinates in model units and an index into the mesh's material list. Flat faces mostly go
 * through addQuad and addFlatTri, which take the normal from the corner order and the pattern
 * coordinates from projection onto two axes; curved shapes push their triangles directly with
 * smooth normals. Bigger shapes call smaller ones: a gabled roof is slabs plus a tube, and a tube
 * is a frustum with equal radii. Shapes only append to the two lists, so stored indices stay
 * valid, but they must be shifted when one mesh is copied into another.
 */
#include "tools/assetgen/mesh.h"

#include <cmath>

namespace assetgen {

namespace {

Vec2 project(Vec3 p, Vec3 u, Vec3 v) {
  return {dot(p, u), dot(p, v)};
}

// Any unit vector perpendicular to w.
Vec3 perpendicular(Vec3 w) {
  // The helper must not be nearly parallel to w, or the cross product shrinks towards zero. For w
  // = (0, 1, 0) the x axis is used and the result is (0, 0, 1).
  Vec3 helper = std::fabs(w.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  return normalize(cross(helper, w));
}

}  // namespace

// Equal materials are not merged, so each call yields a new index.
int Mesh::addMaterial(const Material& m) {
  materials.push_back(m);
  return static_cast<int>(materials.size()) - 1;
}

// The corners must run counterclockwise seen from outside, because their order alone decides the
// normal. u and v need unit length for the pattern to keep its size.
void Mesh::addFlatTri(int material, Vec3 a, Vec3 b, Vec3 c, Vec3 u, Vec3 v) {
  Vec3 n = normalize(cross(b - a, c - a));
  Tri t;
  t.p[0] = a;
  t.p[1] = b;
  t.p[2] = c;
  t.n[0] = t.n[1] = t.n[2] = n;
  t.uv[0] = project(a, u, v);
  t.uv[1] = project(b, u, v);
  t.uv[2] = project(c, u, v);
  t.material = material;
  tris.push_back(t);
}

void Mesh::addQuad(const Material& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  Vec3 u = normalize(b - a);
  Vec3 side = d - a;
  // Removing the part of the side that lies along u leaves v perpendicular to it even on a slanted
  // quad. With a = (0, 0, 0), b = (2, 0, 0) and d = (1, 3, 0), u is (1, 0, 0) and v is (0, 1, 0).
  // a and b must differ, and d must lie off their line.
  Vec3 v = normalize(side - u * dot(side, u));
  addQuad(m, a, b, c, d, u, v);
}

void Mesh::addQuad(const Material& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 u, Vec3 v) {
  int id = addMaterial(m);
  addFlatTri(id, a, b, c, u, v);
  addFlatTri(id, a, c, d, u, v);
}

// Pattern coordinates are copied unchanged, so a scaling transform stretches the pattern with the
// shape. The other mesh must be a separate object, since its triangles are read while this list
// grows.
void Mesh::append(const Mesh& other, const Xform& t) {
  // Taken before the insert, while the size still equals the index the first incoming material
  // will get. With three materials present, incoming index 0 becomes 3.
  int base = static_cast<int>(materials.size());
  materials.insert(materials.end(), other.materials.begin(), other.materials.end());
  // Multiplying normals by the plain matrix would tilt them off the surface under uneven scaling.
  // The matrix must be invertible.
  Mat3 normalMatrix = transpose(inverse(t.linear));
  for (Tri tri : other.tris) {
    for (int i = 0; i < 3; ++i) {
      tri.p[i] = apply(t, tri.p[i]);
      tri.n[i] = normalize(normalMatrix * tri.n[i]);
    }
    tri.material += base;
    tris.push_back(tri);
  }
}

void addBox(Mesh& mesh, Vec3 lo, Vec3 hi, const Material& side, const Material& top) {
  // The digits give x, y and z in that order, 0 for lo and 1 for hi. lo must lie below hi on each
  // axis; swapping a single axis would turn the faces inward.
  Vec3 p000{lo.x, lo.y, lo.z}, p100{hi.x, lo.y, lo.z}, p010{lo.x, hi.y, lo.z},
      p110{hi.x, hi.y, lo.z};
  Vec3 p001{lo.x, lo.y, hi.z}, p101{hi.x, lo.y, hi.z}, p011{lo.x, hi.y, hi.z},
      p111{hi.x, hi.y, hi.z};
  Vec3 up{0, 1, 0};
  mesh.addQuad(side, p001, p101, p111, p011, {1, 0, 0}, up);   // +z
  mesh.addQuad(side, p100, p000, p010, p110, {-1, 0, 0}, up);  // -z
  mesh.addQuad(side, p101, p100, p110, p111, {0, 0, -1}, up);  // +x
  mesh.addQuad(side, p000, p001, p011, p010, {0, 0, 1}, up);   // -x
  mesh.addQuad(top, p011, p111, p110, p010, {1, 0, 0}, {0, 0, -1});
  mesh.addQuad(top, p000, p100, p101, p001, {1, 0, 0}, {0, 0, 1});
}

void addBlock(Mesh& mesh, Vec3 c, Vec3 size, float yaw, const Material& m) {
  Mesh box;
  // Built around the origin so that the yaw turns the block about its own centre before it is
  // moved to c.
  addBox(box, size * -0.5f, size * 0.5f, m);
  mesh.append(box, {rotateY(yaw), c});
}

void addSlab(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, float thickness, const Material& face,
             const Material& edge) {
  Vec3 n = normalize(cross(b - a, d - a));
  // Forces the normal upward so that the thickness goes downward whichever way the corners run.
  // The face quads still take their own normals from the corner order.
  if (n.y < 0) n = -n;
  Vec3 o = n * -thickness;
  Vec3 u = normalize(b - a);
  Vec3 side = d - a;
  Vec3 v = normalize(side - u * dot(side, u));
  mesh.addQuad(face, a, b, c, d, u, v);
  mesh.addQuad(face, a + o, b + o, c + o, d + o, u, v);
  mesh.addQuad(edge, a + o, b + o, b, a);
  mesh.addQuad(edge, b + o, c + o, c, b);
  mesh.addQuad(edge, c + o, d + o, d, c);
  mesh.addQuad(edge, d + o, a + o, a, d);
}

void addBeam(Mesh& mesh, Vec3 a, Vec3 b, float width, const Material& m) {
  Vec3 w = normalize(b - a);
  Vec3 e1 = perpendicular(w) * (width * 0.5f);
  Vec3 e2 = normalize(cross(w, e1)) * (width * 0.5f);
  Vec3 ca[4] = {a + e1 + e2, a - e1 + e2, a - e1 - e2, a + e1 - e2};
  Vec3 cb[4] = {b + e1 + e2, b - e1 + e2, b - e1 - e2, b + e1 - e2};
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    Vec3 across = normalize(ca[j] - ca[i]);
    // Passing w as the v axis makes wood grain follow the length of the beam, whatever its
    // direction.
    mesh.addQuad(m, ca[i], ca[j], cb[j], cb[i], across, w);
  }
  mesh.addQuad(m, ca[0], ca[1], ca[2], ca[3]);
  mesh.addQuad(m, cb[0], cb[1], cb[2], cb[3]);
}

void addGableRoof(Mesh& mesh, const GableRoof& r, const Material& roof, const Material& gable,
                  const Material& edge) {
  float zc = (r.z0 + r.z1) * 0.5f;
  float hd = (r.z1 - r.z0) * 0.5f;
  float k = (r.ridgeY - r.eaveY) / hd;
  float o = r.overhang, t = r.thickness;
  // The roof plane keeps its slope k past the wall, so the eave drops by k times the overhang.
  // With eaveY 3, ridgeY 5, a depth of 4, overhang 0.25 and thickness 0.12, k is 1 and the eave
  // lies at 2.87. The added t leaves room for the slab, which is extruded downward.
  float yEave = r.eaveY + t - k * o;
  float yRidge = r.ridgeY + t;
  float xa = r.x0 - o * 0.8f, xb = r.x1 + o * 0.8f;
  // Front and back planes, each a slab from the eave up to the ridge.
  addSlab(mesh, {xa, yEave, r.z1 + o}, {xb, yEave, r.z1 + o}, {xb, yRidge, zc}, {xa, yRidge, zc}, t,
          roof, edge);
  // x runs the other way here so that the corner order again gives an upward normal.
  addSlab(mesh, {xb, yEave, r.z0 - o}, {xa, yEave, r.z0 - o}, {xa, yRidge, zc}, {xb, yRidge, zc}, t,
          roof, edge);
  // A ridge cap hides the seam where the two planes meet.
  Material cap = roof;
  cap.pattern = Pattern::kPlain;
  cap.color = roof.color * 0.8f;
  addTube(mesh, {xa, yRidge + 0.02f, zc}, {xb, yRidge + 0.02f, zc}, t * 1.1f, 8, cap, cap);
  int g = mesh.addMaterial(gable);
  for (float x : {r.x0, r.x1}) {
    mesh.addFlatTri(g, {x, r.eaveY, r.z0}, {x, r.eaveY, r.z1}, {x, r.ridgeY, zc}, {0, 0, 1},
                    {0, 1, 0});
  }
}

void addHipRoof(Mesh& mesh, const HipRoof& r, const Material& roof, const Material& edge) {
  float o = r.overhang, t = r.thickness;
  bool alongX = (r.x1 - r.x0) >= (r.z1 - r.z0);
  float hd = (alongX ? (r.z1 - r.z0) : (r.x1 - r.x0)) * 0.5f;
  float k = (r.ridgeY - r.eaveY) / hd;
  float yb = r.eaveY + t - k * o;
  float X0 = r.x0 - o, X1 = r.x1 + o, Z0 = r.z0 - o, Z1 = r.z1 + o;
  // Pulling the ridge ends in by the same distance as half the roof's depth gives the hip ends the
  // slope of the long faces. For x 0 to 6, z 0 to 4 and overhang 0.25, the inset is 2.25 and the
  // ridge runs from x = 2 to x = 4. On a square the ridge shrinks to a point.
  float inset = hd + o;
  float yr = r.ridgeY + t;
  Vec3 r0, r1;
  if (alongX) {
    float zc = (r.z0 + r.z1) * 0.5f;
    r0 = {X0 + inset, yr, zc};
    r1 = {X1 - inset, yr, zc};
  } else {
    float xc = (r.x0 + r.x1) * 0.5f;
    r0 = {xc, yr, Z0 + inset};
    r1 = {xc, yr, Z1 - inset};
  }
  Vec3 c00{X0, yb, Z0}, c10{X1, yb, Z0}, c11{X1, yb, Z1}, c01{X0, yb, Z1};
  int m = mesh.addMaterial(roof);
  // a and b are the eave corners, top0 sits above a and top1 above b. v climbs from the middle of
  // the eave to the middle of the top edge.
  auto face = [&](Vec3 a, Vec3 b, Vec3 top0, Vec3 top1) {
    Vec3 u = normalize(b - a);
    Vec3 mid = (top0 + top1) * 0.5f - (a + b) * 0.5f;
    Vec3 v = normalize(mid - u * dot(mid, u));
    mesh.addFlatTri(m, a, b, top1, u, v);
    // When both top points coincide, as on hip ends and pyramids, the second triangle would have
    // no area and no usable normal.
    if (length(top1 - top0) > 1e-4f) mesh.addFlatTri(m, a, top1, top0, u, v);
  };
  if (alongX) {
    face(c01, c11, r0, r1);
    face(c10, c00, r1, r0);
    face(c00, c01, r0, r0);
    face(c11, c10, r1, r1);
  } else {
    face(c00, c01, r0, r1);
    face(c11, c10, r1, r0);
    face(c10, c00, r0, r0);
    face(c01, c11, r1, r1);
  }
  // Fascia boards along the eaves and the soffit below them.
  Vec3 d{0, -t, 0};
  mesh.addQuad(edge, c01 + d, c11 + d, c11, c01);
  mesh.addQuad(edge, c10 + d, c00 + d, c00, c10);
  mesh.addQuad(edge, c00 + d, c01 + d, c01, c00);
  mesh.addQuad(edge, c11 + d, c10 + d, c10, c11);
  mesh.addQuad(edge, c00 + d, c10 + d, c11 + d, c01 + d);
}

void addSpire(Mesh& mesh, Vec3 base, float radius, float height, int sides, float overhang,
              const Material& roof, const Material& edge) {
  float R = radius + overhang;
  // Continues the slope below the base height; radius must not be zero.
  float drop = height / radius * overhang;
  Vec3 apex = base + Vec3{0, height, 0};
  float yb = base.y - drop;
  int m = mesh.addMaterial(roof);
  bool smooth = sides >= 12;
  float slant = std::sqrt(R * R + (height + drop) * (height + drop));
  for (int i = 0; i < sides; ++i) {
    // The half-side offset puts the corners of a four-sided spire on the diagonals, so its eaves
    // run parallel to the x and z axes.
    float a0 = 2 * kPi * i / sides + kPi / sides, a1 = 2 * kPi * (i + 1) / sides + kPi / sides;
    Vec3 p0{base.x + std::cos(a0) * R, yb, base.z + std::sin(a0) * R};
    Vec3 p1{base.x + std::cos(a1) * R, yb, base.z + std::sin(a1) * R};
    Tri t;
    t.p[0] = p0;
    t.p[1] = p1;
    t.p[2] = apex;
    // The cone's normal is its slope turned by a right angle. For R = 3 and a rise of 4 the slant
    // is 5, giving 0.6 upward and 0.8 outward, which is already unit length.
    float ny = R / slant, nr = (height + drop) / slant;
    if (smooth) {
      float am = (a0 + a1) * 0.5f;
      t.n[0] = {std::cos(a0) * nr, ny, std::sin(a0) * nr};
      t.n[1] = {std::cos(a1) * nr, ny, std::sin(a1) * nr};
      // The apex has no single normal, so each side uses the direction of its own middle.
      t.n[2] = {std::cos(am) * nr, ny, std::sin(am) * nr};
    } else {
      Vec3 n = normalize(cross(p1 - p0, apex - p0));
      if (n.y < 0) n = -n;
      t.n[0] = t.n[1] = t.n[2] = n;
    }
    // Pattern: u around the roof, v down the slant from the apex.
    float u0 = a0 * R, u1 = a1 * R;
    t.uv[0] = {u0, slant};
    t.uv[1] = {u1, slant};
    t.uv[2] = {(u0 + u1) * 0.5f, 0};
    t.material = m;
    mesh.tris.push_back(t);
    Vec3 d{0, -0.1f, 0};
    mesh.addQuad(edge, p0 + d, p1 + d, p1, p0);
  }
}

void addFrustum(Mesh& mesh, Vec3 a, Vec3 b, float ra, float rb, int sides, const Material& side,
                const Material& cap) {
  Vec3 w = b - a;
  float len = length(w);
  // a and b must differ, or this divides by zero.
  w = w / len;
  Vec3 e1 = perpendicular(w);
  Vec3 e2 = cross(w, e1);
  int ms = mesh.addMaterial(side);
  int mc = mesh.addMaterial(cap);
  for (int i = 0; i < sides; ++i) {
    float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
    Vec3 d0 = e1 * std::cos(a0) + e2 * std::sin(a0);
    Vec3 d1 = e1 * std::cos(a1) + e2 * std::sin(a1);
    // Tilts the normal towards the narrower end. With ra 2, rb 1 and len 1 it leans 45 degrees
    // towards b; equal radii leave it purely radial.
    Vec3 n0 = normalize(d0 * len + w * (ra - rb));
    Vec3 n1 = normalize(d1 * len + w * (ra - rb));
    Vec3 pa0 = a + d0 * ra, pa1 = a + d1 * ra, pb0 = b + d0 * rb, pb1 = b + d1 * rb;
    float rm = (ra + rb) * 0.5f;
    Vec2 ua0{a0 * rm, 0}, ua1{a1 * rm, 0}, ub0{a0 * rm, len}, ub1{a1 * rm, len};
    Tri t1{{pa0, pa1, pb1}, {n0, n1, n1}, {ua0, ua1, ub1}, ms};
    Tri t2{{pa0, pb1, pb0}, {n0, n1, n0}, {ua0, ub1, ub0}, ms};
    mesh.tris.push_back(t1);
    mesh.tris.push_back(t2);
    // Cap patterns are centred on the axis so that end grain forms rings.
    Vec2 c0{std::cos(a0), std::sin(a0)}, c1{std::cos(a1), std::sin(a1)};
    if (ra > 0) {
      // The rim corners are swapped compared with the other cap, so that this one faces away along
      // -w.
      mesh.tris.push_back(Tri{{a, pa1, pa0},
                              {-w, -w, -w},
                              {{0, 0}, {c1.u * ra, c1.v * ra}, {c0.u * ra, c0.v * ra}},
                              mc});
    }
    if (rb > 0) {
      mesh.tris.push_back(Tri{
          {b, pb0, pb1}, {w, w, w}, {{0, 0}, {c0.u * rb, c0.v * rb}, {c1.u * rb, c1.v * rb}}, mc});
    }
  }
}

void addCylinder(Mesh& mesh, Vec3 base, float radius, float height, int sides, const Material& m,
                 bool caps) {
  if (caps) {
    addFrustum(mesh, base, base + Vec3{0, height, 0}, radius, radius, sides, m, m);
  } else {
    Mesh tmp;
    // Built at the origin so that the axis test below compares against zero wherever base lies.
    addFrustum(tmp, {0, 0, 0}, {0, height, 0}, radius, radius, sides, m, m);
    // Drop the cap triangles (they all touch the axis).
    for (const Tri& t : tmp.tris) {
      bool onAxis = false;
      for (const Vec3& p : t.p) onAxis |= (std::fabs(p.x) < 1e-6f && std::fabs(p.z) < 1e-6f);
      if (!onAxis) {
        Tri c = t;
        for (Vec3& p : c.p) p = p + base;
        // Relies on the materials being inserted only after the loop; inserting them earlier would
        // shift every index too far.
        c.material += static_cast<int>(mesh.materials.size());
        mesh.tris.push_back(c);
      }
    }
    mesh.materials.insert(mesh.materials.end(), tmp.materials.begin(), tmp.materials.end());
  }
}

void addTube(Mesh& mesh, Vec3 a, Vec3 b, float radius, int sides, const Material& side,
             const Material& cap) {
  addFrustum(mesh, a, b, radius, radius, sides, side, cap);
}

void addRing(Mesh& mesh, Vec3 c, Vec3 e1, Vec3 e2, float radius, float tube, int segments,
             const Material& m) {
  // The axes are scaled to unit length but not made perpendicular, so the caller must pass them at
  // right angles to get a round ring.
  e1 = normalize(e1);
  e2 = normalize(e2);
  Vec3 axis = normalize(cross(e1, e2));
  int id = mesh.addMaterial(m);
  const int around = 8;
  auto point = [&](int i, int j, Vec3* normal) {
    float a = 2 * kPi * i / segments, b = 2 * kPi * j / around;
    Vec3 radial = e1 * std::cos(a) + e2 * std::sin(a);
    Vec3 n = radial * std::cos(b) + axis * std::sin(b);
    *normal = n;
    return c + radial * radius + n * tube;
  };
  for (int i = 0; i < segments; ++i) {
    for (int j = 0; j < around; ++j) {
      Vec3 n00, n10, n11, n01;
      Vec3 p00 = point(i, j, &n00), p10 = point(i + 1, j, &n10);
      Vec3 p11 = point(i + 1, j + 1, &n11), p01 = point(i, j + 1, &n01);
      float u0 = 2 * kPi * radius * i / segments, u1 = 2 * kPi * radius * (i + 1) / segments;
      float v0 = 2 * kPi * tube * j / around, v1 = 2 * kPi * tube * (j + 1) / around;
      mesh.tris.push_back(
          Tri{{p00, p10, p11}, {n00, n10, n11}, {{u0, v0}, {u1, v0}, {u1, v1}}, id});
      mesh.tris.push_back(
          Tri{{p00, p11, p01}, {n00, n11, n01}, {{u0, v0}, {u1, v1}, {u0, v1}}, id});
    }
  }
}

void addEllipsoid(Mesh& mesh, Vec3 c, Vec3 r, int rings, int segments, const Material& m,
                  const std::function<float(Vec3)>& bump) {
  int id = mesh.addMaterial(m);
  std::vector<Vec3> pts((rings + 1) * (segments + 1));
  std::vector<Vec2> uvs(pts.size());
  float meanR = (r.x + r.y + r.z) / 3;
  for (int i = 0; i <= rings; ++i) {
    float lat = kPi * i / rings;
    for (int j = 0; j <= segments; ++j) {
      // The last column wraps to the same angle as the first, so the seam closes exactly, while
      // its u coordinate still runs on to the full circumference. With 8 segments, j = 8 gives
      // longitude 0 but u = 2 pi meanR.
      float lon = 2 * kPi * (j % segments) / segments;
      Vec3 d{std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)};
      float s = bump ? bump(d) : 1.0f;
      pts[i * (segments + 1) + j] = c + mul(d, r) * s;
      uvs[i * (segments + 1) + j] = {2 * kPi * meanR * j / segments, kPi * meanR * i / rings};
    }
  }
  // Smooth normals: average the face normals around each vertex.
  std::vector<Vec3> normals(pts.size());
  auto at = [&](int i, int j) { return i * (segments + 1) + j; };
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      int a = at(i, j), b = at(i, j + 1), cc = at(i + 1, j + 1), d = at(i + 1, j);
      Vec3 n = cross(pts[d] - pts[a], pts[b] - pts[a]) + cross(pts[b] - pts[cc], pts[d] - pts[cc]);
      // The sums are left unnormalised, so larger faces weigh more.
      for (int k : {a, b, cc, d}) normals[k] += n;
    }
  }
  // The seam column and the poles are one point each; share their normals.
  for (int i = 0; i <= rings; ++i) {
    // Each of the two columns has only gathered faces from its own side; without the sum a shading
    // line would show along the seam.
    Vec3 s = normals[at(i, 0)] + normals[at(i, segments)];
    normals[at(i, 0)] = normals[at(i, segments)] = s;
  }
  for (int row : {0, rings}) {
    Vec3 s;
    for (int j = 0; j <= segments; ++j) s += normals[at(row, j)];
    for (int j = 0; j <= segments; ++j) normals[at(row, j)] = s;
  }
  for (Vec3& n : normals) n = normalize(n);
  // Outward normals (the averaging above may have produced inward ones).
  for (size_t k = 0; k < pts.size(); ++k) {
    // For a plain ellipsoid the cross products above point inward, so this flip is what turns them
    // out. It relies on the surface surrounding c.
    if (dot(normals[k], pts[k] - c) < 0) normals[k] = -normals[k];
  }
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      int a = at(i, j), b = at(i, j + 1), cc = at(i + 1, j + 1), d = at(i + 1, j);
      mesh.tris.push_back(Tri{{pts[a], pts[b], pts[cc]},
                              {normals[a], normals[b], normals[cc]},
                              {uvs[a], uvs[b], uvs[cc]},
                              id});
      mesh.tris.push_back(Tri{{pts[a], pts[cc], pts[d]},
                              {normals[a], normals[cc], normals[d]},
                              {uvs[a], uvs[cc], uvs[d]},
                              id});
    }
  }
}

}  // namespace assetgen
