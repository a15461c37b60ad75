#include "platform/render/RenderList.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/animation/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Scene.h"

namespace ca {

namespace {

// Particles are a pure function of the effect, the particle's index and the effect's age:
// nothing is stored per particle and the game's random source is never touched.
float Hash01(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

Vec3 RandomDirection(uint32_t seed, uint32_t i) {
    float u = Hash01(seed, i * 3 + 0) * 2 - 1;
    float t = Hash01(seed, i * 3 + 1) * 2 * kPi;
    float r = std::sqrt(std::max(0.0f, 1 - u * u));
    return Vec3(r * std::cos(t), u, r * std::sin(t));
}

float Smooth(float e0, float e1, float x) {
    float t = glm::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

size_t RenderList::InstanceCount() const {
    size_t n =
        StickmanCount() + shadows.size() + additiveParticles.size() + blendedParticles.size();
    for (size_t i = 0; i < solid.size(); ++i) n += solid[i].size() + seeThrough[i].size();
    return n;
}

size_t RenderList::SolidCount(MeshKind k) const {
    return solid[Slot(k, MeshDetail::kFull)].size() + solid[Slot(k, MeshDetail::kLow)].size();
}
size_t RenderList::SeeThroughCount(MeshKind k) const {
    return seeThrough[Slot(k, MeshDetail::kFull)].size() +
           seeThrough[Slot(k, MeshDetail::kLow)].size();
}

MeshDetail RenderList::DetailFor(const Bounds& box) const {
    float depth = glm::dot(box.Center() - cameraPosition, cameraForward_);
    if (depth <= 1e-3f) return MeshDetail::kFull;
    float pixels = 2 * glm::length(box.Extents()) * pixelsPerUnitAtOne_ / depth;
    return pixels < lowDetailPixels ? MeshDetail::kLow : MeshDetail::kFull;
}

bool RenderList::Build(const Scene& scene, const Camera* camera, double gameTime, int width,
                       int height) {
    for (auto& l : solid) l.clear();
    for (auto& l : seeThrough) l.clear();
    for (auto& l : stickmen) l.clear();
    shadows.clear();
    additiveParticles.clear();
    blendedParticles.clear();
    culled = 0;
    if (!camera) return false;
    (void)width;
    view = camera->ViewMatrix();
    cameraForward_ = camera->GetTransform().Forward();
    pixelsPerUnitAtOne_ =
        float(height) * 0.5f / std::tan(std::max(1.0f, camera->FieldOfView()) * 0.5f * kDegToRad);
    projection = camera->ProjectionMatrix();
    cameraPosition = camera->GetTransform().Position();
    background = camera->background;
    planes_ = camera->FrustumPlanes();

    for (const Object* o : scene.Objects()) {
        if (!o->Active() || o->IsDestroyed()) continue;
        for (const auto& b : o->Behaviours()) {
            if (const auto* r = b->As<MeshRenderer>()) {
                AddRenderer(*r);
            } else if (const auto* e = b->As<ParticleEffect>()) {
                AddEffect(*e, gameTime);
            }
        }
    }
    // A hit: a hot burst where the stickman stood, in a colour that shows on the pale
    // floor and on any crowd, gone at once.
    scene.GetEngine().hitFlashes.ForEachLit(gameTime, [&](const HitFlashes::Flash& f, float u) {
        float fade = 1 - u;
        blendedParticles.push_back({Vec4(f.at, 1.6f * (0.7f + 0.6f * u)),
                                    Color(1.0f, 0.6f, 0.1f, fade), Vec4(3, 0, 0, 0)});
        additiveParticles.push_back(
            {Vec4(f.at, 0.7f * fade), Color(1, 1, 0.85f, fade), Vec4(0, 0, 0, 0)});
    });
    return true;
}

void RenderList::AddRenderer(const MeshRenderer& r) {
    MeshKind kind = MeshKindOf(r.mesh);
    Bounds box = r.WorldBounds();
    // The blob shadow is kept when it is in view, even if its caster is just out of it.
    if (r.castShadow && kind != MeshKind::kPlane && kind != MeshKind::kRing) {
        Vec3 c = box.Center(), e = box.Extents();
        float height = box.min.y - groundHeight;
        // Big flat things (floors, walls) cast none: a blob only suits small bodies.
        if (height < 3.0f && box.max.y > groundHeight && std::max(e.x, e.z) < 2.0f) {
            float radius = std::max(e.x, e.z) * (kind == MeshKind::kStickman ? 1.2f : 1.1f);
            float dark = 0.38f * (1 - Smooth(0.0f, 3.0f, std::max(0.0f, height)));
            const Bounds blob{Vec3(c.x - radius, groundHeight, c.z - radius),
                              Vec3(c.x + radius, groundHeight, c.z + radius)};
            if (Camera::TestPlanesAABB(planes_, blob))
                shadows.push_back({Vec4(c.x, groundHeight, c.z, radius), Vec4(dark, 0, 0, 0)});
        }
    }
    if (!Camera::TestPlanesAABB(planes_, box)) {
        ++culled;
        return;
    }
    const Material* m = r.material.Get();
    Color color = m ? m->color : Color(0.85f, 0.85f, 0.85f, 1);
    Mat4 model = r.MeshMatrix();
    MeshDetail detail = DetailFor(box);
    if (kind == MeshKind::kStickman) {
        StickmanInstance s{model, color, {}};
        // The pose comes from the animator on the object, or on the object it hangs under.
        for (const Object* o = &r.GetObject(); o; o = o->transform.ParentObject())
            if (const Animator* a = o->GetRaw<Animator>()) {
                s.pose = a->Pose();
                break;
            }
        stickmen[int(detail)].push_back(s);
        return;
    }
    const bool facesCamera = kind == MeshKind::kSphere && detail == MeshDetail::kLow;
    Vec4 params(m && m->unlit ? 1.0f : 0.0f, m ? m->grid : 0.0f, facesCamera ? 1.0f : 0.0f, 0);
    auto& list = color.w < 0.999f ? seeThrough : solid;
    list[Slot(kind, detail)].push_back({model, color, params});
}

void RenderList::AddEffect(const ParticleEffect& e, double gameTime) {
    if (!e.IsPlaying()) return;
    float age = float(gameTime - e.StartedAt());
    float u = glm::clamp(age / std::max(1e-3f, e.duration), 0.0f, 1.0f);
    const Transform& t = e.GetTransform();
    Vec3 origin = t.Position();
    float scale = std::max(1e-3f, t.LossyScale().x);
    Color tint = e.color;
    // Seed from the object's slot and the moment it started, so two effects never match.
    uint32_t seed = e.GetObject().Id().index * 7919u + uint32_t(e.StartedAt() * 1000.0);
    const std::string& kind = e.kind;

    if (kind == "flash") {
        // Muzzle flash: a hot core and a few sparks thrown forward, gone in a blink.
        Vec3 fwd = t.Forward();
        float fade = 1 - u;
        additiveParticles.push_back({Vec4(origin, 0.55f * scale * (0.6f + 0.4f * fade)),
                                     Color(1.0f, 0.95f, 0.7f, fade) * tint, Vec4(0, 0, 0, 0)});
        for (uint32_t i = 0; i < 5; ++i) {
            Vec3 d = glm::normalize(fwd + RandomDirection(seed, i) * 0.35f);
            float dist = (0.15f + 0.6f * Hash01(seed, 100 + i)) * u * scale;
            additiveParticles.push_back({Vec4(origin + d * dist, 0.18f * scale * fade),
                                         Color(1.0f, 0.8f, 0.3f, fade) * tint,
                                         Vec4(1, std::atan2(d.y, d.x), 0, 0)});
        }
    } else if (kind == "explosion") {
        // A white flash, an orange fireball that swells and cools, dark smoke that rises,
        // and a shock ring on the ground.
        // Fire is blended, not added, so it stays orange over a bright floor.
        float flash = 1 - Smooth(0.0f, 0.2f, u);
        additiveParticles.push_back({Vec4(origin + Vec3(0, 0.6f, 0), 2.2f * scale * (0.6f + u)),
                                     Color(1.0f, 0.85f, 0.5f, 0.8f * flash), Vec4(0, 0, 0, 0)});
        additiveParticles.push_back(
            {Vec4(origin + Vec3(0, 0.05f, 0), 6.0f * scale * Smooth(0, 0.5f, u)),
             Color(1.0f, 0.6f, 0.25f, 0.7f * (1 - u)) * tint, Vec4(2, 0, 0, 0)});
        for (uint32_t i = 0; i < 24; ++i) {
            Vec3 d = RandomDirection(seed, i);
            d.y = std::abs(d.y) * 0.8f + 0.2f;
            float speed = 2.5f + 3.0f * Hash01(seed, 50 + i);
            float travel = speed * (1 - (1 - u) * (1 - u)) * scale;
            float heat = 1 - Smooth(0.05f, 0.6f, u);
            Color fire = glm::mix(Color(0.55f, 0.2f, 0.1f, 1), Color(1.0f, 0.7f, 0.15f, 1), heat);
            fire.w = 0.95f * (1 - Smooth(0.35f, 1.0f, u));
            float size = (1.3f + 1.2f * u) * scale * (0.7f + 0.6f * Hash01(seed, 80 + i));
            blendedParticles.push_back({Vec4(origin + d * travel + Vec3(0, 0.4f, 0), size),
                                        fire * tint, Vec4(3, 0, 0, 0)});
        }
        for (uint32_t i = 0; i < 10; ++i) {
            Vec3 d = RandomDirection(seed, 200 + i);
            d.y = std::abs(d.y);
            float travel = 2.5f * Smooth(0.0f, 1.0f, u) * scale;
            Vec3 p = origin + d * travel + Vec3(0, 0.6f + 2.0f * u, 0);
            float a = 0.55f * Smooth(0.05f, 0.3f, u) * (1 - Smooth(0.6f, 1.0f, u));
            blendedParticles.push_back({Vec4(p, (1.4f + 1.8f * u) * scale),
                                        Color(0.3f, 0.28f, 0.27f, a), Vec4(3, 0, 0, 0)});
        }
    } else if (kind == "smoke" || kind == "dust") {
        // Soft puffs kicked up at the feet, drifting out and up as they thin.
        bool dust = kind == "dust";
        Color base = dust ? Color(0.85f, 0.78f, 0.65f, 1) : Color(0.55f, 0.55f, 0.58f, 1);
        for (uint32_t i = 0; i < 8; ++i) {
            Vec3 d = RandomDirection(seed, i);
            d.y = std::abs(d.y) * 0.5f;
            Vec3 p = origin + d * (0.8f * u * scale) + Vec3(0, (0.1f + 0.6f * u) * scale, 0);
            float a = 0.6f * (1 - u) * Smooth(0.0f, 0.1f, u);
            blendedParticles.push_back({Vec4(p, (0.35f + 0.6f * u) * scale),
                                        base * tint * Color(1, 1, 1, a), Vec4(0, 0, 0, 0)});
        }
    } else if (kind == "soul") {
        // A pale blue wisp that rises and spins up, trailing sparkles. The wisp is blended
        // so it shows over a bright floor, where added light would wash out.
        float fade = Smooth(0.0f, 0.15f, u) * (1 - Smooth(0.6f, 1.0f, u));
        Vec3 up(0, 1, 0);
        blendedParticles.push_back({Vec4(origin + up * (0.6f + 1.5f * u) * scale, 0.8f * scale),
                                    Color(0.55f, 0.82f, 1.0f, 0.75f * fade) * tint,
                                    Vec4(3, 0, 0, 0)});
        for (uint32_t i = 0; i < 10; ++i) {
            float phase = Hash01(seed, i) * 2 * kPi + u * 8.0f;
            float r = (0.2f + 0.3f * Hash01(seed, 20 + i)) * scale;
            float h = (0.3f + 1.8f * u * (0.6f + 0.8f * Hash01(seed, 40 + i))) * scale;
            Vec3 p = origin + Vec3(r * std::cos(phase), h, r * std::sin(phase));
            blendedParticles.push_back({Vec4(p, 0.2f * scale),
                                        Color(0.6f, 0.86f, 1.0f, 0.9f * fade) * tint,
                                        Vec4(0, 0, 0, 0)});
        }
    } else {
        // "burst": a handful of bright bits flying out and falling, in the effect's colour.
        for (uint32_t i = 0; i < 12; ++i) {
            Vec3 d = RandomDirection(seed, i);
            d.y = std::abs(d.y) + 0.3f;
            float speed = 2.0f + 2.5f * Hash01(seed, 30 + i);
            Vec3 p = origin + (d * speed * age - Vec3(0, 4.9f * age * age, 0)) * scale;
            float a = 1 - Smooth(0.5f, 1.0f, u);
            additiveParticles.push_back({Vec4(p + Vec3(0, 0.4f, 0), 0.25f * scale),
                                         tint * Color(1, 1, 1, a), Vec4(0, 0, 0, 0)});
        }
    }
}

}  // namespace ca
