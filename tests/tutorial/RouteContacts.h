/*
 * Step is one whole pass: move the bodies, gather their shapes, push circles out of walls, gather
 * again, then compare the overlaps with those of the step before. Only touching_ carries meaning
 * from one step to the next; shapes_ is rebuilt from the scene and holds raw object pointers. Only
 * the start of an overlap is reported, not its end. EngineMovesBodies tells a caller whether this
 * is needed, since stepping it beside an engine that moves bodies would move them twice.
 */
#pragma once
// Stands in for the physics world in the tutorial level runs while the engine's own does
// not move bodies yet: every physics step it moves the rigid bodies by their velocity,
// keeps them out of solid boxes (the route's walls), and tells both sides of every new
// overlap that involves a trigger. Shapes are taken flat on the floor: spheres and
// capsules as circles, boxes as rectangles along the axes.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Object.h"

namespace ca::test {

// Whether the engine's physics world moves rigid bodies (and so reports overlaps too).
inline bool EngineMovesBodies() {
    // Tries it on a throwaway engine: a body with velocity 1 along x gets one physics step's time,
    // and a positive x afterwards means the engine moved it.
    Engine e;
    Ref<Object> probe = e.scene().Create("Probe");
    probe->Add<Collider>();
    probe->Add<RigidBody>().velocity = Vec3(1, 0, 0);
    e.Frame(Clock::kPhysicsStep);
    return probe->transform.Position().x > 0;
}

class RouteContacts {
public:
    void Step(Scene& scene, float dt) {
        scene.ForEach<RigidBody>([&](RigidBody& b) {
            if (!b.GetObject().Active()) return;
            Transform& t = b.GetTransform();
            t.SetPosition(t.Position() + b.velocity * dt);
        });
        Gather(scene);
        PushOutOfWalls();
        // The push changes positions but not shapes_, so without a second gathering the overlaps
        // would be judged where the bodies no longer are.
        Gather(scene);
        std::set<std::pair<uint32_t, uint32_t>> now;
        for (size_t i = 0; i < shapes_.size(); ++i)
            for (size_t j = i + 1; j < shapes_.size(); ++j) {
                const Shape &a = shapes_[i], &b = shapes_[j];
                if (a.object == b.object || !(a.trigger || b.trigger)) continue;
                // An object and its own ancestor or descendant never set each other off, however
                // long their shapes overlap.
                if (Related(a.object, b.object) || !Overlap(a, b)) continue;
                uint32_t ia = a.object->Id().index, ib = b.object->Id().index;
                // The smaller index goes first, so 7 with 3 and 3 with 7 give the same key (3, 7).
                std::pair<uint32_t, uint32_t> key(std::min(ia, ib), std::max(ia, ib));
                // The insert fails when two objects overlap through a further pair of colliders,
                // so they are reported once. It runs before the touching_ test so that a lasting
                // overlap is remembered for the next step as well.
                if (!now.insert(key).second || touching_.count(key)) continue;
                // Taken before any handler runs; Enter tests them again, so a side that is gone by
                // the second call is skipped.
                Ref<Object> ra = a.object->Self(), rb = b.object->Self();
                Enter(ra, rb, b.collider);
                Enter(rb, ra, a.collider);
            }
        // Replaced as a whole: a pair that has parted is forgotten, and its next overlap counts as
        // new.
        touching_ = std::move(now);
    }

private:
    // The Vec2 fields lie in the floor plane, so their y is the world's z; height is kept apart in
    // bottom and top.
    struct Shape {
        Object* object;
        Ref<Collider> collider;
        Vec2 centre;
        Vec2 half;  // boxes: half extents; circles: (radius, 0)
        float bottom, top;
        bool box, trigger, body;
    };

    void Gather(Scene& scene) {
        shapes_.clear();
        for (Object* o : scene.Objects()) {
            if (!o->Active()) continue;
            bool body = o->GetRaw<RigidBody>() != nullptr;
            for (size_t i = 0; i < o->Behaviours().size(); ++i) {
                auto* c = dynamic_cast<Collider*>(o->Behaviours()[i].get());
                if (!c) continue;
                Vec3 p = o->transform.TransformPoint(c->center);
                Vec3 s = o->transform.LossyScale();
                bool box = c->shape == "box";
                // Half the height: a sphere of radius 0.5 at scale 1 gives 2 * 0.5 * 0.5 = 0.5.
                float h = (box                     ? c->size.y
                           : c->shape == "capsule" ? c->height
                                                   : 2 * c->radius) *
                          s.y * 0.5f;
                Shape sh{o,
                         Ref<Collider>(o->Id(), static_cast<uint16_t>(i)),
                         Vec2(p.x, p.z),
                         Vec2(c->radius * s.x, 0),
                         p.y - h,
                         p.y + h,
                         box,
                         c->isTrigger,
                         body};
                if (box) sh.half = Vec2(c->size.x * s.x, c->size.z * s.z) * 0.5f;
                shapes_.push_back(sh);
            }
        }
    }

    // Solid circles of rigid bodies leave solid boxes by the shortest way.
    void PushOutOfWalls() {
        for (const Shape& b : shapes_) {
            if (!b.body || b.box || b.trigger) continue;
            for (const Shape& w : shapes_) {
                if (!w.box || w.trigger || w.body || w.object == b.object) continue;
                if (!Level(b, w)) continue;  // the floor under it
                Vec2 d = b.centre - w.centre;
                // q is the point of the rectangle nearest to the circle's centre. With half (2,
                // 0.5), d (1, 0.9) and radius 0.5, q is (1, 0.5), the gap (0, 0.4) and the push
                // (0, 0.1).
                Vec2 q(std::clamp(d.x, -w.half.x, w.half.x), std::clamp(d.y, -w.half.y, w.half.y));
                Vec2 gap = d - q;
                float r = b.half.x, len = std::sqrt(gap.x * gap.x + gap.y * gap.y);
                // A zero length means the centre is within the rectangle; the gap then gives no
                // direction, and dividing by it must be avoided.
                if (len >= r || len == 0) continue;
                Vec2 push = gap / len * (r - len);
                Transform& t = b.object->transform;
                t.SetPosition(t.Position() + Vec3(push.x, 0, push.y));
            }
        }
    }

    static bool Level(const Shape& a, const Shape& b) {
        // Strict on both sides, so a body whose bottom is exactly at a floor's top is not level
        // with that floor.
        return a.bottom < b.top && b.bottom < a.top;
    }
    static bool Overlap(const Shape& a, const Shape& b) {
        if (!Level(a, b)) return false;
        if (a.box && b.box)
            return std::abs(a.centre.x - b.centre.x) < a.half.x + b.half.x &&
                   std::abs(a.centre.y - b.centre.y) < a.half.y + b.half.y;
        if (a.box || b.box) {
            const Shape& r = a.box ? a : b;
            const Shape& c = a.box ? b : a;
            Vec2 d = c.centre - r.centre;
            Vec2 q(std::clamp(d.x, -r.half.x, r.half.x), std::clamp(d.y, -r.half.y, r.half.y));
            Vec2 g = d - q;
            // A centre inside the box gives g = 0 and so counts as overlapping.
            return g.x * g.x + g.y * g.y < c.half.x * c.half.x;
        }
        Vec2 d = a.centre - b.centre;
        float r = a.half.x + b.half.x;
        return d.x * d.x + d.y * d.y < r * r;
    }
    static bool Related(Object* a, Object* b) {
        for (Object* p = a->transform.ParentObject(); p; p = p->transform.ParentObject())
            if (p == b) return true;
        for (Object* p = b->transform.ParentObject(); p; p = p->transform.ParentObject())
            if (p == a) return true;
        return false;
    }
    static void Enter(Ref<Object> self, Ref<Object> other, Ref<Collider> otherCollider) {
        if (!self || !other) return;
        Contact c{otherCollider, other};
        // Both the reference and the count are read afresh each turn, because a handler may
        // destroy the object or change its behaviours.
        for (size_t i = 0; self && i < self->Behaviours().size(); ++i)
            if (Behaviour* b = self->BehaviourAt(static_cast<uint16_t>(i))) b->TriggerEntered(c);
    }

    std::vector<Shape> shapes_;
    std::set<std::pair<uint32_t, uint32_t>> touching_;
};

}  // namespace ca::test
