#pragma once
// A collision shape placed in the world, and the exact tests between two of them: spheres,
// upright capsules and boxes turned about the vertical axis.
//
// Boxes follow only the yaw of their object. Everything in the game stands upright (objects
// turn about +y only, and capsules are upright by contract), so a box that tilted with a
// pitched object would be the one shape in the world that is not upright. Keeping it upright
// makes every pair test a closed form: in a box's own frame an upright capsule is still an
// upright segment, and two yawed boxes are separated on one of five axes.
#include <cmath>
#include <cstdint>

#include "platform/math/Math.h"

namespace ca {

// An axis-aligned bounding box.
struct Aabb {
    Vec3 lo{0};
    Vec3 hi{0};

    bool Overlaps(const Aabb& o) const {
        return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.z <= o.hi.z && o.lo.z <= hi.z &&
               lo.y <= o.hi.y && o.lo.y <= hi.y;
    }
    Aabb Grown(float by) const { return {lo - Vec3(by), hi + Vec3(by)}; }
    Aabb Union(const Aabb& o) const { return {glm::min(lo, o.lo), glm::max(hi, o.hi)}; }
    Aabb Moved(Vec3 d) const { return {lo + d, hi + d}; }
};

struct Shape {
    enum Kind : uint8_t { kSphere, kCapsule, kBox };

    Kind kind = kSphere;
    Vec3 center{0};
    float radius = 0;       // sphere and capsule
    float halfSegment = 0;  // capsule: half the length of its axis, between the two end centres
    Vec3 half{0};           // box: half extents along its own axes
    Vec2 axisX{1, 0};       // box: its own x axis in the world's (x, z) plane; z is at +90 degrees

    static Shape Sphere(Vec3 center, float radius);
    static Shape Capsule(Vec3 center, float radius, float height);   // height end to end
    static Shape Box(Vec3 center, Vec3 size, float yawDegrees = 0);  // size: full extents

    Aabb Bounds() const;
    // The largest distance it can move without a thin wall ending up past its centre.
    float InnerRadius() const;
    Shape Moved(Vec3 d) const {
        Shape s = *this;
        s.center += d;
        return s;
    }
    bool operator==(const Shape&) const = default;

    // Signed distance to `other`: the gap between them, negative when they overlap (then
    // its size is how far this shape must move along `normal` to just touch). `normal`, if
    // given, points from `other` towards this shape. For two boxes a positive value is the
    // largest gap along a separating axis, which never exceeds the true distance; for any
    // pair it is at least the gap between their bounding boxes.
    float Separation(const Shape& other, Vec3* normal = nullptr) const;
    // Whether the two are closer than `skin` (0: whether they overlap). Same test as
    // Separation(other) < skin, with a quicker path for two round shapes.
    bool Touches(const Shape& other, float skin = 0) const;

    Vec2 AxisZ() const { return {-axisX.y, axisX.x}; }

private:
    float BoxSeparation(const Shape& other) const;
    // Whether an upright box is certainly no closer than `skin` to the round shape `round`
    // by height alone: the vertical gap is a bound that the exact test never goes below,
    // computed in the same steps so that it rounds the same way.
    static bool ApartInHeight(const Shape& round, const Shape& box, float skin);
};

// The few calls made for every collider in every step are inline.

inline Shape Shape::Sphere(Vec3 center, float radius) {
    Shape s;
    s.center = center;
    s.radius = std::abs(radius);
    return s;
}

inline Aabb Shape::Bounds() const {
    Vec3 e;
    if (kind == kBox) {
        Vec2 az = AxisZ();
        e = Vec3(std::abs(axisX.x) * half.x + std::abs(az.x) * half.z, half.y,
                 std::abs(axisX.y) * half.x + std::abs(az.y) * half.z);
    } else {
        e = Vec3(radius, halfSegment + radius, radius);
    }
    return {center - e, center + e};
}

inline bool Shape::ApartInHeight(const Shape& round, const Shape& box, float skin) {
    float dy = round.center.y - box.center.y;
    float above = dy - round.halfSegment;
    if (above > box.half.y) return (above - box.half.y) - round.radius >= skin;
    float below = dy + round.halfSegment;
    if (below < -box.half.y) return -(below + box.half.y) - round.radius >= skin;
    return false;
}

inline bool Shape::Touches(const Shape& other, float skin) const {
    if (kind == kBox || other.kind == kBox) {
        // What stands on a floor or wall but does not sink into it is turned away here,
        // without the whole test: crowds stand on the floor all the time.
        if (kind != other.kind &&
            ApartInHeight(kind == kBox ? other : *this, kind == kBox ? *this : other, skin))
            return false;
        return BoxSeparation(other) < skin;
    }
    // Two upright segments (a sphere is one of length zero).
    Vec3 d = center - other.center;
    float gap = std::abs(d.y) - (halfSegment + other.halfSegment);
    float vy = gap > 0 ? gap : 0.0f;
    float reach = radius + other.radius + skin;
    return reach > 0 && d.x * d.x + d.z * d.z + vy * vy < reach * reach;
}

}  // namespace ca
