#pragma once
// A perspective camera. The main camera is the first active one tagged "MainCamera".
// Screen pixels have their origin at the bottom left, as the markers expect.
#include <array>

#include "platform/render/Bounds.h"
#include "platform/scene/Behaviour.h"

namespace ca {

struct Ray {
    Vec3 origin;
    Vec3 direction;
};

struct Plane {
    Vec3 normal{0, 1, 0};  // points to the inside (the kept half-space)
    float distance = 0;    // dot(normal, p) + distance = 0 on the plane
    // Distance along the ray to the plane; false when parallel or behind.
    bool Raycast(const Ray& ray, float& enter) const;
    float SignedDistance(Vec3 p) const { return glm::dot(normal, p) + distance; }
};

enum class DepthTextureMode { kNone = 0, kDepth = 1 };

class Scene;

class Camera : public BehaviourOf<Camera> {
public:
    static constexpr const char* kClass = "Camera";
    float fieldOfView = 60.0f;  // vertical, degrees
    // The framing of a screen taller than wide (a phone held upright), which shows less of
    // the arena's width than a landscape one: a narrower vertical field of view brings the
    // stickmen closer. 0 keeps fieldOfView. A look field: no part of the game's state.
    float portraitFieldOfView = 0;
    float nearClip = 0.3f;
    float farClip = 500.0f;
    Color background{0.55f, 0.78f, 0.95f, 1};
    int depthTextureMode = 0;  // DepthTextureMode

    static Ref<Camera> Main(const Scene& scene);

    // The vertical field of view for the running screen's shape, degrees.
    float FieldOfView() const;
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    // x, y in screen pixels, z the depth along the view direction (negative: behind).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Left, right, bottom, top, near, far; normals point inside.
    std::array<Plane, 6> FrustumPlanes() const;
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& box);

    void Fields(FieldVisitor& v) override;
};

}  // namespace ca
