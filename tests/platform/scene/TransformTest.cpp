// A transform's world values must be the very bits of the plain glm composition
// translate(p) * mat4_cast(q) * scale(s), times the parent's world matrix: replays compare
// positions to the last bit, signed zeros included, and the browser build must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <vector>

#include "platform/Engine.h"

namespace ca {
namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

Mat4 Local(const Transform& t) {
    return glm::translate(Mat4(1), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
           glm::scale(Mat4(1), t.LocalScale());
}

// Values that put zeros of both signs, negatives and fractions into every entry.
const std::vector<float> kCoordinates = {0.0f, -0.0f, 1.5f, -2.25f, 1e-3f, -7.0f};
std::vector<Quat> Rotations() {
    std::vector<Quat> q = {Identity(),
                           Quat(1, -0.0f, -0.0f, -0.0f),
                           Quat(-0.0f, 0, 1, 0),
                           Quat(0.7071068f, -0.0f, 0.7071068f, 0),
                           Quat(-0.5f, 0, -0.8660254f, 0),
                           Quat(0.5f, -0.0f, 0.8660254f, -0.0f),
                           FromEuler(Vec3(0, 90, 0)),
                           FromEuler(Vec3(0, 180, 0)),
                           FromEuler(Vec3(0, -90, 0)),
                           FromEuler(Vec3(0, 33, 0)),
                           FromEuler(Vec3(30, 0, 0)),
                           FromEuler(Vec3(12, -140, 7))};
    for (Vec3 f : {Vec3(0, 0, 1), Vec3(0, 0, -1), Vec3(-1, 0, 0), Vec3(1, 0, 0.5f),
                   Vec3(-0.3f, 0, -2), Vec3(0.0f, -0.0f, 3), Vec3(2, 1, -1)})
        q.push_back(LookRotation(f));
    return q;
}
const std::vector<Vec3> kScales = {Vec3(1), Vec3(0.5f), Vec3(2, 1, 0.7f), Vec3(-1, 1, 1)};

// What a check reads first of a moved transform: a position or a point asked before the
// matrix take their own ways.
enum class First { kMatrix, kPosition, kPoints };

// Reads the transform's world values, the one asked for first.
void ExpectWorldIsGlms(const Transform& t, const Mat4& expected, const Quat& rotation,
                       First first) {
    const Vec3 points[] = {Vec3(0), Vec3(0, 0.6f, 0), Vec3(-0.0f, 1, -2), Vec3(0.3f, -0.0f, 0)};
    if (first == First::kPosition) {
        ASSERT_TRUE(SameBits(t.Position(), Vec3(expected[3])));
    }
    if (first == First::kPoints) {
        for (Vec3 p : points)
            ASSERT_TRUE(SameBits(t.TransformPoint(p), Vec3(expected * Vec4(p, 1))));
    }
    ASSERT_TRUE(SameBits(t.WorldMatrix(), expected));
    ASSERT_TRUE(SameBits(t.Position(), Vec3(expected[3])));
    ASSERT_TRUE(SameBits(t.Rotation(), rotation));
    for (Vec3 p : points) ASSERT_TRUE(SameBits(t.TransformPoint(p), Vec3(expected * Vec4(p, 1))));
}

First Nth(size_t n) {
    return static_cast<First>(n % 3);
}

TEST(Transform, WorldValuesAreGlmsCompositionBitForBit) {
    Engine e;
    Ref<Object> parent = e.scene().Create("parent");
    Ref<Object> child = e.scene().Create("child", parent);
    Ref<Object> lone = e.scene().Create("lone");
    // A parent that never moves from the identity, as a pool of bullets does.
    Ref<Object> still = e.scene().Create("still");
    Ref<Object> held = e.scene().Create("held", still);
    const std::vector<Quat> rotations = Rotations();
    Transform& pt = parent->transform;
    Transform& ct = child->transform;
    Transform& lt = lone->transform;
    Transform& st = still->transform;
    Transform& ht = held->transform;
    pt.SetLocalPosition(Vec3(-0.0f, 0.0f, -3));
    pt.SetLocalRotation(FromEuler(Vec3(0, 90, 0)));
    for (float x : kCoordinates)
        for (float y : kCoordinates)
            for (float z : kCoordinates)
                for (size_t r = 0; r < rotations.size(); ++r)
                    for (size_t s = 0; s < kScales.size(); ++s) {
                        ct.SetLocalPosition(Vec3(x, y, z));
                        ct.SetLocalRotation(rotations[r]);
                        ct.SetLocalScale(kScales[s]);
                        lt.SetLocalPosition(Vec3(x, y, z));
                        lt.SetLocalRotation(rotations[r]);
                        lt.SetLocalScale(kScales[s]);
                        ht.SetLocalPosition(Vec3(x, y, z));
                        ht.SetLocalRotation(rotations[r]);
                        ht.SetLocalScale(kScales[s]);
                        // Each case also moves the parent, from the child's own table.
                        pt.SetLocalRotation(rotations[(r + 3) % rotations.size()]);
                        pt.SetLocalPosition(Vec3(z, x, y));
                        pt.SetLocalScale(kScales[(s + 1) % kScales.size()]);
                        SCOPED_TRACE(testing::Message() << x << " " << y << " " << z << " rotation "
                                                        << r << " scale " << s);
                        // The parent is read first on odd cases, the child first on even
                        // ones: both orders refresh alike.
                        const bool odd = (r + s) % 2;
                        const First first = Nth(r + s);
                        if (odd) ExpectWorldIsGlms(pt, Local(pt), pt.LocalRotation(), first);
                        ExpectWorldIsGlms(ct, Local(pt) * Local(ct),
                                          glm::normalize(pt.LocalRotation() * ct.LocalRotation()),
                                          first);
                        ExpectWorldIsGlms(pt, Local(pt), pt.LocalRotation(), First::kMatrix);
                        ExpectWorldIsGlms(lt, Local(lt), lt.LocalRotation(), first);
                        ExpectWorldIsGlms(ht, Local(st) * Local(ht),
                                          glm::normalize(st.LocalRotation() * ht.LocalRotation()),
                                          Nth(r + s + 1));
                        // Placing the child in world terms undoes the parent's world pose
                        // (checked above) as glm would.
                        const Quat inverse = glm::inverse(pt.Rotation());
                        const Vec3 target(y, z, x);
                        const Vec3 unturned = inverse * (target - pt.Position());
                        ct.SetPosition(target);
                        ASSERT_TRUE(SameBits(ct.LocalPosition(), unturned / pt.LossyScale()));
                        ct.SetRotation(rotations[r]);
                        ASSERT_TRUE(
                            SameBits(ct.LocalRotation(), glm::normalize(inverse * rotations[r])));
                        // And under the still parent, whose undoing only adds zeros.
                        const Quat none = glm::inverse(st.Rotation());
                        ht.SetPosition(target);
                        ASSERT_TRUE(SameBits(ht.LocalPosition(),
                                             none * (target - st.Position()) / st.LossyScale()));
                        ASSERT_TRUE(SameBits(ht.Position(), Vec3((Local(st) * Local(ht))[3])));
                    }
}

// Moves, turns, rescales and reads at every level of a small tree in a fixed pseudo-random
// order: whatever was cached before, every read is the composition of the locals as they
// are now.
TEST(Transform, CachedWorldValuesNeverGoStale) {
    Engine e;
    Scene& s = e.scene();
    Ref<Object> root = s.Create("root");
    Ref<Object> a = s.Create("a", root);
    Ref<Object> b = s.Create("b", a);
    Ref<Object> c = s.Create("c", a);
    Ref<Object> d = s.Create("d", b);
    const Ref<Object> nodes[] = {root, a, b, c, d};
    struct Expected {
        Mat4 world;
        Quat rotation;
    };
    std::function<Expected(const Transform&)> expected = [&](const Transform& t) {
        const Object* p = t.ParentObject();
        if (!p) return Expected{Local(t), t.LocalRotation()};
        Expected above = expected(p->transform);
        return Expected{above.world * Local(t), glm::normalize(above.rotation * t.LocalRotation())};
    };
    const std::vector<Quat> rotations = Rotations();
    uint32_t random = 12345;
    auto next = [&](uint32_t n) {
        random = random * 1664525u + 1013904223u;
        return (random >> 8) % n;
    };
    for (int step = 0; step < 4000; ++step) {
        const uint32_t node = next(5);
        Transform& t = nodes[node]->transform;
        SCOPED_TRACE(testing::Message() << "step " << step << " on node " << node);
        switch (next(7)) {
            case 0:
                t.SetLocalPosition(
                    Vec3(kCoordinates[next(6)], kCoordinates[next(6)], kCoordinates[next(6)]));
                break;
            case 1:
                t.SetLocalRotation(rotations[next(uint32_t(rotations.size()))]);
                break;
            case 2:
                t.SetLocalScale(kScales[next(uint32_t(kScales.size()))]);
                break;
            case 3:
                // Only the rotation: the matrix stays unread.
                ASSERT_TRUE(SameBits(t.Rotation(), expected(t).rotation));
                break;
            case 4:
                // The leaf changes parent, keeping its world pose or its local one.
                d->transform.SetParent(nodes[1 + next(3)], next(2));
                break;
            default: {
                Expected x = expected(t);
                ExpectWorldIsGlms(t, x.world, x.rotation, Nth(next(3)));
                break;
            }
        }
    }
}

// Equal bits lane by lane, where any NaN matches any other: the hardware picks which one an
// operation on two of them passes on.
bool SameOrBothNaN(Vec3 a, Vec3 b) {
    for (int i = 0; i < 3; ++i)
        if (!(std::isnan(a[i]) && std::isnan(b[i])) && !SameBits(a[i], b[i])) return false;
    return true;
}

// Infinities and NaNs, or finite values whose products overflow, read as the matrix has
// them, whether the position or a point is asked before the matrix or after it.
TEST(Transform, NonFiniteValuesReadAsTheMatrixHasThem) {
    Engine e;
    Ref<Object> still = e.scene().Create("still");
    Ref<Object> held = e.scene().Create("held", still);
    Ref<Object> lone = e.scene().Create("lone");
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec3 position, scale, point;
    };
    const Case cases[] = {
        {Vec3(inf, 0, 1), Vec3(1), Vec3(0, 0.6f, 0)},
        {Vec3(0, -inf, -0.0f), Vec3(1), Vec3(0)},
        {Vec3(nan, 1, 2), Vec3(1), Vec3(1, 0, 0)},
        {Vec3(1, 2, 3), Vec3(inf, 1, 1), Vec3(0, 0.6f, 0)},
        {Vec3(1, 2, 3), Vec3(1, nan, 1), Vec3(0, 0.6f, 0)},
        {Vec3(1, 2, 3), Vec3(1), Vec3(0, inf, 0)},
        {Vec3(1, 2, 3), Vec3(3e38f), Vec3(0, 3e38f, 0)},
    };
    for (const Case& c : cases) {
        for (Transform* t : {&held->transform, &lone->transform}) {
            SCOPED_TRACE(testing::Message() << c.position.x << " " << c.scale.x << " " << c.point.y
                                            << (t->ParentObject() ? " held" : ""));
            t->SetLocalRotation(FromEuler(Vec3(0, 33, 0)));
            t->SetLocalScale(c.scale);
            t->SetLocalPosition(c.position);
            const Vec3 position = t->Position();
            EXPECT_TRUE(SameOrBothNaN(position, Vec3(t->WorldMatrix()[3])));
            t->SetLocalPosition(c.position);
            const Vec3 point = t->TransformPoint(c.point);
            EXPECT_TRUE(SameOrBothNaN(point, Vec3(t->WorldMatrix() * Vec4(c.point, 1))));
            EXPECT_TRUE(SameOrBothNaN(t->TransformPoint(c.point), point));
        }
        // Placed in world terms under the still parent, as glm undoes its pose.
        Transform& ht = held->transform;
        ht.SetPosition(c.position);
        const Transform& st = still->transform;
        EXPECT_TRUE(SameOrBothNaN(
            ht.LocalPosition(),
            glm::inverse(st.Rotation()) * (c.position - st.Position()) / st.LossyScale()));
    }
}

TEST(Transform, MovingAnAncestorMovesTheWholeSubtree) {
    Engine e;
    Ref<Object> a = e.scene().Create("a");
    Ref<Object> b = e.scene().Create("b", a);
    Ref<Object> c = e.scene().Create("c", b);
    b->transform.SetLocalPosition(Vec3(0, 0, 1));
    c->transform.SetLocalPosition(Vec3(1, 0, 0));
    EXPECT_EQ(c->transform.Position(), Vec3(1, 0, 1));
    struct Move {
        const char* what;
        void (*apply)(Transform&);
        Vec3 position;  // of c afterwards
        Vec3 forward;   // of c afterwards
    };
    const Move moves[] = {
        {"position", [](Transform& t) { t.SetLocalPosition(Vec3(0, 2, 0)); }, Vec3(1, 2, 1),
         Vec3(0, 0, 1)},
        {"rotation", [](Transform& t) { t.SetLocalEuler(Vec3(0, 90, 0)); }, Vec3(1, 2, -1),
         Vec3(1, 0, 0)},
        {"scale", [](Transform& t) { t.SetLocalScale(Vec3(2)); }, Vec3(2, 2, -2), Vec3(1, 0, 0)},
        {"position again", [](Transform& t) { t.SetLocalPosition(Vec3(0)); }, Vec3(2, 0, -2),
         Vec3(1, 0, 0)},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        m.apply(a->transform);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(c->transform.Position()[i], m.position[i], 1e-5);
            EXPECT_NEAR(c->transform.Forward()[i], m.forward[i], 1e-5);
        }
    }
}

// Rotations set four at a time are those set one by one: quaternions of any length (none,
// NaN and signed zeros among them) under no parent, under an identity parent and under a
// turned one, one to four at a time.
TEST(Transform, SetRotationsIsSetRotationBitForBit) {
    Engine e;
    Scene& scene = e.scene();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Quat quats[] = {Quat(2, 0, -0.0f, 0),     Quat(0, 0, 0, 0),
                          Quat(-0.0f, -0.0f, 0, 0), Quat(nan, 0, 1, 0),
                          Quat(0.3f, -1, 0.2f, 7),  FromEuler(Vec3(12, -140, 7)),
                          Quat(1e-30f, 0, 0, 0)};
    Ref<Object> turned = scene.Create("turned");
    turned->transform.SetLocalRotation(FromEuler(Vec3(0, 33, 0)));
    turned->transform.SetLocalPosition(Vec3(1, 2, 3));
    const Ref<Object> parents[] = {{}, scene.Create("still"), turned};
    for (int c = 0; c < 24; ++c) {
        const int n = 1 + c % 4;
        Transform* batch[4];
        Transform* single[4];
        Quat q[4];
        for (int i = 0; i < n; ++i) {
            const int k = c * 4 + i;
            const Ref<Object> parent = parents[(k / 3 + c) % 3];
            single[i] = &scene.Create("single", parent)->transform;
            batch[i] = &scene.Create("batched", parent)->transform;
            q[i] = quats[k % std::size(quats)];
            single[i]->SetRotation(q[i]);
        }
        Transform::SetRotations(batch, q, n);
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(testing::Message() << "case " << c << " lane " << i);
            EXPECT_TRUE(SameBits(batch[i]->LocalRotation(), single[i]->LocalRotation()));
            EXPECT_TRUE(SameBits(batch[i]->Rotation(), single[i]->Rotation()));
        }
    }
}

}  // namespace
}  // namespace ca
