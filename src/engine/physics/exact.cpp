/*
 * Tests rays and spheres against Bullet shapes by direct formulas, dispatching on the shape type.
 * Boxes, capsules and meshes are handled in the shape's own frame: the input goes through the
 * inverse transform, a helper does the arithmetic, and a box normal is rotated back afterwards.
 * Both entry points report through `known` whether they handled the type, so false with `known`
 * true is a definite miss and false with `known` false means the caller must ask Bullet.
 */
#include "engine/physics/exact.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

namespace nh::physics {
namespace {

// Slab test against an axis-aligned box centred on the origin.
bool rayBox(const btVector3& half, const btVector3& f, const btVector3& d, RayResult& hit) {
  // The ray is inside the box between the last entry and the first exit over the three slabs. With
  // half 1, f.x = -3 and d.x = 4 the x slab gives 0.5 and 1, so the hit is at 0.5 with normal -x.
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to a slab would divide by almost zero. It misses if it starts outside that
    // slab; otherwise the slab sets no limit.
    if (std::abs(d[i]) < 1e-12f) {
      if (f[i] < -half[i] || f[i] > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - f[i]) / d[i], t2 = (half[i] - f[i]) / d[i];
    float s = -1;  // entering through the -i face
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    // Only a strictly later entry takes over, so at an exact edge or corner the lowest axis gives
    // the normal.
    if (t1 > enter) {
      enter = t1;
      axis = i;
      sign = s;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  if (axis < 0 || enter < 0 || enter > 1 || leave < 0) return false;  // inside, behind or beyond
  hit.fraction = enter;
  hit.normal = btVector3(0, 0, 0);
  hit.normal[axis] = sign;
  return true;
}

bool raySphere(const btVector3& c, float r, const btVector3& f, const btVector3& d,
               RayResult& hit) {
  const btVector3 m = f - c;
  // Solves |m + d*t|² = r² for t. With r = 1, m = (-3, 0, 0) and d = (4, 0, 0): cc = 8, a = 16, b
  // = -12, disc = 16, so t = (12 - 4) / 16 = 0.5, the nearer root.
  const float cc = m.dot(m) - r * r;
  if (cc < 0) return false;  // starts inside
  const float a = d.dot(d), b = m.dot(d);
  const float disc = b * b - a * cc;
  if (disc < 0 || a <= 0) return false;
  const float t = (-b - std::sqrt(disc)) / a;
  if (t < 0 || t > 1) return false;
  hit.fraction = t;
  hit.normal = (m + d * t).normalized();
  return true;
}

btVector3 closestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
  const btVector3 ab = b - a;
  const float len2 = ab.length2();
  // A segment of no length would divide by zero, so it counts as the point a.
  const float t = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f) : 0.0f;
  return a + ab * t;
}

// Closest point of triangle abc to p (Ericson, Real-Time Collision Detection, 5.1.5).
btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                            const btVector3& c) {
  const btVector3 ab = b - a, ac = c - a, ap = p - a;
  // The dot products place p relative to the corners and edges, and each test returns as soon as
  // its region matches. The divisors below are squared edge lengths: d1 - d3 is that of ab.
  const float d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const btVector3 bp = p - b;
  const float d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const btVector3 cp = p - c;
  const float d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Here p projects inside the face, and va, vb and vc are proportional to the weights of a, b and
  // c.
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// Latches once a triangle comes within the radius; later triangles then skip the distance work.
// The centre must be in the same frame as the triangles.
class SphereTriangles final : public btTriangleCallback {
 public:
  SphereTriangles(const btVector3& c, float r) : c_(c), r2_(r * r) {}
  void processTriangle(btVector3* t, int, int) override {
    if (!touching && (closestOnTriangle(c_, t[0], t[1], t[2]) - c_).length2() <= r2_)
      touching = true;
  }
  bool touching = false;

 private:
  btVector3 c_;
  float r2_;
};

}  // namespace

bool rayExact(const btCollisionShape& shape, const btTransform& t, const btVector3& from,
              const btVector3& to, RayResult& hit, bool& known) {
  known = true;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const auto& box = static_cast<const btBoxShape&>(shape);
      // The transform keeps proportions along the ray, so the fraction found in box space also
      // holds in the world.
      const btVector3 f = t.invXform(from), d = t.invXform(to) - f;
      if (!rayBox(box.getHalfExtentsWithMargin(), f, d, hit)) return false;
      hit.normal = t.getBasis() * hit.normal;
      return true;
    }
    case SPHERE_SHAPE_PROXYTYPE:
      return raySphere(t.getOrigin(), static_cast<const btSphereShape&>(shape).getRadius(), from,
                       to - from, hit);
    default:
      known = false;
      return false;
  }
}

bool sphereExact(const btCollisionShape& shape, const btTransform& t, const btVector3& center,
                 float radius, bool& known) {
  known = true;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      const btVector3 c = t.invXform(center);
      // Clamping the centre gives the box's nearest point, or the centre itself when inside, which
      // always overlaps. With half 1, c = (3, 0, 0) and radius 2, q is (1, 0, 0) and 4 <= 4 counts
      // as touching.
      const btVector3 q(std::clamp(c.x(), -half.x(), half.x()),
                        std::clamp(c.y(), -half.y(), half.y()),
                        std::clamp(c.z(), -half.z(), half.z()));
      return (q - c).length2() <= radius * radius;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const float r = static_cast<const btSphereShape&>(shape).getRadius() + radius;
      return (t.getOrigin() - center).length2() <= r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& cap = static_cast<const btCapsuleShape&>(shape);
      btVector3 tip(0, 0, 0);
      // A capsule is every point within its radius of this segment, so the test is a distance to
      // the segment against both radii summed.
      tip[cap.getUpAxis()] = cap.getHalfHeight();
      const btVector3 c = t.invXform(center);
      const float r = cap.getRadius() + radius;
      return (closestOnSegment(c, -tip, tip) - c).length2() <= r * r;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
      const btVector3 c = t.invXform(center);
      // The cube around the sphere limits which triangles Bullet hands over without losing one
      // that touches. Only the surface counts: a sphere wholly inside a closed mesh touches
      // nothing.
      const btVector3 reach(radius, radius, radius);
      SphereTriangles cb(c, radius);
      static_cast<const btConcaveShape&>(shape).processAllTriangles(&cb, c - reach, c + reach);
      return cb.touching;
    }
    default:
      known = false;
      return false;
  }
}

}  // namespace nh::physics
