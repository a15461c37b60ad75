#include "platform/physics/Shape.h"

#include "platform/math/Trig.h"

#include <algorithm>
#include <cmath>

namespace ca {

namespace {

constexpr float kTiny = 1e-6f;

float Sign(float v) {
    return v < 0 ? -1.0f : 1.0f;
}

// A sphere is an upright segment of length zero, so both round shapes share these tests.
// Two upright segments: the horizontal offset is fixed, and vertically they are as close as
// their height ranges allow.
float RoundRound(const Shape& a, const Shape& b, Vec3* normal) {
    Vec3 d = a.center - b.center;
    float gap = std::abs(d.y) - (a.halfSegment + b.halfSegment);
    Vec3 v(d.x, gap > 0 ? std::copysign(gap, d.y) : 0.0f, d.z);
    float len = glm::length(v);
    float reach = a.radius + b.radius;
    if (len > kTiny) {
        if (normal) *normal = v / len;
        return len - reach;
    }
    // The axes cross: leaving sideways is never longer than leaving past an end.
    if (normal) *normal = Vec3(1, 0, 0);
    return -reach;
}

// An upright segment against an upright box turned about y, worked in the box's own frame,
// where the segment stays upright and the closest points decouple by axis.
float RoundBox(const Shape& a, const Shape& box, Vec3* normal) {
    Vec2 ax = box.axisX, az = box.AxisZ();
    Vec3 d = a.center - box.center;
    Vec3 local(d.x * ax.x + d.z * ax.y, d.y, d.x * az.x + d.z * az.y);
    Vec3 h = box.half;
    float r = a.radius, seg = a.halfSegment;

    Vec3 v(local.x - std::clamp(local.x, -h.x, h.x), 0, local.z - std::clamp(local.z, -h.z, h.z));
    if (local.y - seg > h.y) {
        v.y = local.y - seg - h.y;
    } else if (local.y + seg < -h.y) {
        v.y = local.y + seg + h.y;
    }
    float len = glm::length(v);
    Vec3 n;
    float sep;
    if (len > kTiny) {
        n = v / len;
        sep = len - r;
    } else {
        // The segment reaches into the box: leave through the nearest face.
        float depthX = h.x - std::abs(local.x) + r;
        float depthZ = h.z - std::abs(local.z) + r;
        float depthUp = h.y - (local.y - seg) + r;
        float depthDown = local.y + seg + h.y + r;
        float depth = depthX;
        n = Vec3(Sign(local.x), 0, 0);
        if (depthZ < depth) depth = depthZ, n = Vec3(0, 0, Sign(local.z));
        if (depthUp < depth) depth = depthUp, n = Vec3(0, 1, 0);
        if (depthDown < depth) depth = depthDown, n = Vec3(0, -1, 0);
        sep = -depth;
    }
    if (normal) {
        *normal = Vec3(n.x * ax.x + n.z * az.x, n.y, n.x * ax.y + n.z * az.y);
    }
    return sep;
}

// Two upright boxes: separating axes are the vertical and the four horizontal face
// normals; the cross products of their edges add nothing new, so the test is exact. The
// world's x and z are tried too, so that two boxes said to be within a gap are within it
// on their bounding boxes as well, which is what the broad phase relies on.
float BoxBox(const Shape& a, const Shape& b, Vec3* normal) {
    Vec3 d = a.center - b.center;
    float best = std::abs(d.y) - (a.half.y + b.half.y);
    Vec3 bestN(0, Sign(d.y), 0);
    Vec2 dxz(d.x, d.z);
    const Vec2 axes[6] = {a.axisX, a.AxisZ(), b.axisX, b.AxisZ(), Vec2(1, 0), Vec2(0, 1)};
    for (const Vec2& u : axes) {
        float ra =
            std::abs(glm::dot(u, a.axisX)) * a.half.x + std::abs(glm::dot(u, a.AxisZ())) * a.half.z;
        float rb =
            std::abs(glm::dot(u, b.axisX)) * b.half.x + std::abs(glm::dot(u, b.AxisZ())) * b.half.z;
        float p = glm::dot(dxz, u);
        float s = std::abs(p) - ra - rb;
        if (s > best) {
            best = s;
            bestN = Vec3(u.x * Sign(p), 0, u.y * Sign(p));
        }
    }
    if (normal) *normal = bestN;
    return best;
}

}  // namespace

Shape Shape::Capsule(Vec3 center, float radius, float height) {
    Shape s;
    s.kind = kCapsule;
    s.center = center;
    s.radius = std::abs(radius);
    s.halfSegment = std::max(0.0f, std::abs(height) * 0.5f - s.radius);
    return s;
}

Shape Shape::Box(Vec3 center, Vec3 size, float yawDegrees) {
    Shape s;
    s.kind = kBox;
    s.center = center;
    s.half = glm::abs(size) * 0.5f;
    float yaw = yawDegrees * kDegToRad;
    s.axisX = Vec2(Cos(yaw), -Sin(yaw));
    return s;
}

float Shape::InnerRadius() const {
    if (kind == kBox) return std::min({half.x, half.y, half.z});
    return radius;
}

float Shape::Separation(const Shape& other, Vec3* normal) const {
    bool boxA = kind == kBox, boxB = other.kind == kBox;
    if (!boxA && !boxB) return RoundRound(*this, other, normal);
    if (boxA && boxB) return BoxBox(*this, other, normal);
    if (boxB) return RoundBox(*this, other, normal);
    float sep = RoundBox(other, *this, normal);
    if (normal) *normal = -*normal;
    return sep;
}

float Shape::BoxSeparation(const Shape& other) const {
    // Two boxes that are not turned (walls on a floor) are apart on one of the world's
    // axes; each of the five axes of the whole test comes out as one of these three, in the
    // same steps, so the gap is the same to the bit.
    if (kind == kBox && other.kind == kBox && axisX == Vec2(1, 0) && other.axisX == Vec2(1, 0)) {
        Vec3 d = center - other.center;
        float best = std::abs(d.y) - (half.y + other.half.y);
        float x = std::abs(d.x) - half.x - other.half.x;
        float z = std::abs(d.z) - half.z - other.half.z;
        if (x > best) best = x;
        if (z > best) best = z;
        return best;
    }
    return Separation(other);
}

}  // namespace ca
