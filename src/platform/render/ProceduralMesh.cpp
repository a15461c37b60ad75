#include "platform/render/ProceduralMesh.h"

#include <cmath>

#include "platform/animation/StickmanPose.h"

namespace ca {

namespace {

// Triangles are wound so that cross(b - a, c - a) points out of the surface.
struct Builder {
    MeshData& m;
    float part = 0;

    uint16_t Vertex(Vec3 p, Vec3 n) {
        m.vertices.push_back({p, glm::normalize(n), part});
        return static_cast<uint16_t>(m.vertices.size() - 1);
    }
    void Tri(uint16_t a, uint16_t b, uint16_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }

    // A surface of revolution about the y axis through `centre`. The profile runs from the
    // bottom up: x is the radius, y the height, (nx, ny) the normal in the profile plane.
    struct ProfilePoint {
        float r, y, nr, ny;
    };
    void Lathe(std::vector<ProfilePoint> profile, Vec3 centre, int segments) {
        // Poles sit exactly on the axis, and the triangles that would collapse there are
        // left out.
        for (ProfilePoint& p : profile)
            if (std::abs(p.r) < 1e-5f) p.r = 0, p.nr = 0, p.ny = p.ny < 0 ? -1.0f : 1.0f;
        uint16_t first = static_cast<uint16_t>(m.vertices.size());
        for (const ProfilePoint& p : profile)
            for (int j = 0; j <= segments; ++j) {
                float t = 2 * kPi * float(j) / float(segments);
                float c = std::cos(t), s = std::sin(t);
                Vertex(centre + Vec3(p.r * c, p.y, p.r * s), Vec3(p.nr * c, p.ny, p.nr * s));
            }
        int row = segments + 1;
        for (size_t i = 0; i + 1 < profile.size(); ++i)
            for (int j = 0; j < segments; ++j) {
                auto a = uint16_t(first + i * row + j), b = uint16_t(a + 1);
                auto c = uint16_t(a + row), d = uint16_t(c + 1);
                if (profile[i].r > 0) Tri(a, c, b);
                if (profile[i + 1].r > 0) Tri(b, c, d);
            }
    }

    // A flat disc facing up (+y) or down.
    void Disc(Vec3 centre, float r, int segments, bool up) {
        uint16_t c = Vertex(centre, Vec3(0, up ? 1 : -1, 0));
        uint16_t first = static_cast<uint16_t>(m.vertices.size());
        for (int j = 0; j <= segments; ++j) {
            float t = 2 * kPi * float(j) / float(segments);
            Vertex(centre + Vec3(r * std::cos(t), 0, r * std::sin(t)), Vec3(0, up ? 1 : -1, 0));
        }
        for (int j = 0; j < segments; ++j) {
            auto p = uint16_t(first + j), q = uint16_t(p + 1);
            if (up) {
                Tri(c, q, p);
            } else {
                Tri(c, p, q);
            }
        }
    }

    // A quad with normal n = u x v, centred at `centre`, spanning u and v.
    void Quad(Vec3 centre, Vec3 u, Vec3 v) {
        Vec3 n = glm::cross(u, v);
        uint16_t a = Vertex(centre - u * 0.5f - v * 0.5f, n);
        uint16_t b = Vertex(centre + u * 0.5f - v * 0.5f, n);
        uint16_t c = Vertex(centre + u * 0.5f + v * 0.5f, n);
        uint16_t d = Vertex(centre - u * 0.5f + v * 0.5f, n);
        Tri(a, b, c);
        Tri(a, c, d);
    }

    // A capsule standing on the y axis from yBottom to yTop (caps included), whose caps are
    // `capHeight` tall; capHeight == radius gives round caps.
    void Capsule(Vec3 base, float yBottom, float yTop, float radius, float capHeight, int segments,
                 int capRings) {
        std::vector<ProfilePoint> profile;
        for (int k = 0; k <= capRings; ++k) {  // bottom cap, pole to equator
            float phi = -kPi / 2 + (kPi / 2) * float(k) / float(capRings);
            Vec2 n = glm::normalize(Vec2(std::cos(phi) / radius, std::sin(phi) / capHeight));
            profile.push_back({radius * std::cos(phi),
                               yBottom + capHeight + capHeight * std::sin(phi), n.x, n.y});
        }
        for (int k = 0; k <= capRings; ++k) {  // top cap, equator to pole
            float phi = (kPi / 2) * float(k) / float(capRings);
            Vec2 n = glm::normalize(Vec2(std::cos(phi) / radius, std::sin(phi) / capHeight));
            profile.push_back(
                {radius * std::cos(phi), yTop - capHeight + capHeight * std::sin(phi), n.x, n.y});
        }
        Lathe(profile, base, segments);
    }

    void Sphere(Vec3 centre, float radius, int segments, int rings) {
        std::vector<ProfilePoint> profile;
        for (int k = 0; k <= rings; ++k) {
            float phi = -kPi / 2 + kPi * float(k) / float(rings);
            profile.push_back(
                {radius * std::cos(phi), radius * std::sin(phi), std::cos(phi), std::sin(phi)});
        }
        Lathe(profile, centre, segments);
    }
};

// Every part is built in its own space, origin at its pivot, as PoseMatrices expects.
// Few segments: a crowd is hundreds of these, small on a phone, and software GL (the
// browser's SwiftShader, Mesa's llvmpipe) pays for every triangle.
void BuildStickman(Builder& b, bool low) {
    for (int i = 0; i < kStickmanParts; ++i) {
        const StickmanPartShape& s = kStickmanRig[i];
        b.part = float(i);
        if (i == kPartHead) {
            b.Sphere(Vec3(0, s.length, 0), s.radius, low ? 6 : 10, low ? 4 : 6);
        } else if (i == kPartTorso) {
            b.Capsule(Vec3(0), -s.radius * 0.5f, s.length, s.radius, s.radius, low ? 6 : 8,
                      low ? 1 : 2);
        } else {
            // Limbs hang from their pivot; the shoulder and hip ends start a little above it
            // so a swinging limb stays joined to the body.
            b.Capsule(Vec3(0), -s.length, s.radius * 0.5f, s.radius, s.radius, low ? 4 : 6,
                      low ? 1 : 2);
        }
    }
}

}  // namespace

MeshKind MeshKindOf(std::string_view name) {
    static constexpr std::string_view kNames[] = {"box",  "sphere", "capsule", "cylinder",
                                                  "ring", "plane",  "stickman"};
    for (int i = 0; i < kMeshKinds; ++i)
        if (kNames[i] == name) return static_cast<MeshKind>(i);
    return MeshKind::kBox;
}

MeshData BuildMesh(MeshKind kind, MeshDetail detail) {
    MeshData m;
    Builder b{m};
    const bool low = detail == MeshDetail::kLow;
    const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    switch (kind) {
        case MeshKind::kBox:
            b.Quad(x * 0.5f, y, z);
            b.Quad(-x * 0.5f, z, y);
            b.Quad(y * 0.5f, z, x);
            b.Quad(-y * 0.5f, x, z);
            b.Quad(z * 0.5f, x, y);
            b.Quad(-z * 0.5f, y, x);
            break;
        case MeshKind::kSphere:
            if (low) {
                // A disc that the renderer turns to face the camera: a small ball on the
                // screen (a bullet) looks the same at a tenth of the triangles.
                const int n = 8;
                const uint16_t centre = b.Vertex(Vec3(0), -z);
                for (int j = 0; j < n; ++j) {
                    const float t = 2 * kPi * float(j) / float(n);
                    b.Vertex(Vec3(0.5f * std::cos(t), 0.5f * std::sin(t), 0), -z);
                }
                for (int j = 0; j < n; ++j)
                    b.Tri(centre, uint16_t(centre + 1 + (j + 1) % n), uint16_t(centre + 1 + j));
            } else {
                b.Sphere(Vec3(0), 0.5f, 16, 10);
            }
            break;
        case MeshKind::kCapsule:
            b.Capsule(Vec3(0), -0.5f, 0.5f, 0.5f, 0.25f, low ? 8 : 16, low ? 2 : 4);
            break;
        case MeshKind::kCylinder:
            b.Lathe({{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}}, Vec3(0), low ? 8 : 20);
            b.Disc(Vec3(0, 0.5f, 0), 0.5f, low ? 8 : 20, true);
            b.Disc(Vec3(0, -0.5f, 0), 0.5f, low ? 8 : 20, false);
            break;
        case MeshKind::kRing: {
            // A thin flat band at the rim: reads as a line on the ground at any range.
            const int n = low ? 32 : 64;
            const float inner = 0.46f, outer = 0.5f;
            auto first = uint16_t(m.vertices.size());
            for (int j = 0; j <= n; ++j) {
                float t = 2 * kPi * float(j) / float(n);
                Vec3 dir(std::cos(t), 0, std::sin(t));
                b.Vertex(dir * inner, y);
                b.Vertex(dir * outer, y);
            }
            for (int j = 0; j < n; ++j) {
                auto i0 = uint16_t(first + 2 * j), o0 = uint16_t(i0 + 1);
                auto i1 = uint16_t(i0 + 2), o1 = uint16_t(i0 + 3);
                b.Tri(i0, o1, o0);
                b.Tri(i0, i1, o1);
            }
            break;
        }
        case MeshKind::kPlane:
            b.Quad(Vec3(0), z, x);
            break;
        case MeshKind::kStickman:
        case MeshKind::kCount:
            BuildStickman(b, low);
            break;
    }
    return m;
}

Vec3 StickmanRigMin() {
    return Vec3(-0.25f, 0.0f, -0.2f);
}
Vec3 StickmanRigMax() {
    return Vec3(0.25f, 1.3f, 0.2f);
}

}  // namespace ca
