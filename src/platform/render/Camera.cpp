/*
 * Maps world positions to the screen and tests boxes against the view. The view and projection
 * matrices are rebuilt on each call from the current transform, fields and screen size; screen
 * points and frustum planes both derive from them. The planes face inwards, which the box test
 * relies on.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"
#include "platform/math/Trig.h"

namespace ca {

// Solves for the ray parameter where the plane equation is zero. A plane behind the origin returns
// false yet leaves its negative parameter in enter.
bool Plane::Raycast(const Ray& ray, float& enter) const {
    float denom = glm::dot(normal, ray.direction);
    float num = -glm::dot(normal, ray.origin) - distance;
    if (std::abs(denom) < 1e-7f) {
        enter = 0;
        return false;
    }
    enter = num / denom;
    return enter > 0;
}

// Any object found by tag ends the search; the first camera is used only when none has the tag.
Ref<Camera> Camera::Main(const Scene& scene) {
    Ref<Object> o = scene.FindWithTag(Tag("MainCamera"));
    if (o) return o->Get<Camera>();
    return scene.FindFirst<Camera>();
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    Vec3 p = t.Position();
    return glm::lookAtLH(p, p + t.Forward(), t.Up());
}

// A portrait value of zero or less means no override, and a square screen counts as landscape.
float Camera::FieldOfView() const {
    const Engine& e = GetEngine();
    return portraitFieldOfView > 0 && e.screenWidth < e.screenHeight ? portraitFieldOfView
                                                                     : fieldOfView;
}

Mat4 Camera::ProjectionMatrix() const {
    const Engine& e = GetEngine();
    float aspect = float(e.screenWidth) / float(std::max(1, e.screenHeight));
    // glm::perspectiveLH_NO, with the game's own tangent: markers and taps read this
    // projection, so it must come out the same on every platform.
    float t = Tan(FieldOfView() * kDegToRad * 0.5f);
    Mat4 m(0.0f);
    m[0][0] = 1.0f / (aspect * t);
    m[1][1] = 1.0f / t;
    // Depth runs from -1 at the near plane to 1 at the far one: with clips 1 and 3 the terms are 2
    // and -3, so z = 3 gives 3 / 3.
    m[2][2] = (farClip + nearClip) / (farClip - nearClip);
    m[2][3] = 1.0f;
    m[3][2] = -(2.0f * farClip * nearClip) / (farClip - nearClip);
    return m;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Engine& e = GetEngine();
    Vec4 view = ViewMatrix() * Vec4(world, 1);
    Vec4 clip = ProjectionMatrix() * view;
    float w = std::abs(clip.w) < 1e-7f ? 1e-7f : clip.w;
    Vec3 ndc = Vec3(clip) / w;
    // The centre of view lands mid-screen with y growing upwards; z is the view depth, negative
    // behind the camera.
    return Vec3((ndc.x * 0.5f + 0.5f) * e.screenWidth, (ndc.y * 0.5f + 0.5f) * e.screenHeight,
                view.z);
}

std::array<Plane, 6> Camera::FrustumPlanes() const {
    // Gribb-Hartmann extraction from the combined matrix (rows of M).
    Mat4 m = ProjectionMatrix() * ViewMatrix();
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Vec4 rows[6] = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                    row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    std::array<Plane, 6> planes;
    for (int i = 0; i < 6; ++i) {
        // Dividing by the normal's length makes plane distances world units, comparable with box
        // extents.
        float len = glm::length(Vec3(rows[i]));
        planes[i].normal = Vec3(rows[i]) / len;
        planes[i].distance = rows[i].w / len;
    }
    return planes;
}

bool Camera::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& box) {
    Vec3 c = box.Center(), e = box.Extents();
    for (const Plane& p : planes) {
        float r =
            e.x * std::abs(p.normal.x) + e.y * std::abs(p.normal.y) + e.z * std::abs(p.normal.z);
        // A box is rejected only when wholly behind one plane, so one just outside a frustum
        // corner may still pass.
        if (p.SignedDistance(c) < -r) return false;
    }
    return true;
}

void Camera::Fields(FieldVisitor& v) {
    v.Field("fieldOfView", fieldOfView);
    v.LookField("portraitFieldOfView", portraitFieldOfView);
    v.Field("nearClip", nearClip);
    v.Field("farClip", farClip);
    v.Field("background", background);
    v.Field("depthTextureMode", depthTextureMode);
}

}  // namespace ca
