// The player steered through a field of free stickmen, as the headless runner plays it:
// the crowd_field scene, the scripted joystick of field_run_input.json, 60 frames a second.
// The two stickmen beside the path are out of the leader's reach: members of columns 1 and
// 2 touch them and pass them on.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "../crowd/CrowdWorld.h"
#include "app/GameClasses.h"
#include "leaders/PlayerController.h"
#include "platform/data/Json.h"
#include "platform/data/StateDump.h"
#include "platform/input/InputScript.h"
#include "platform/physics/RigidBody.h"

namespace ca::test {
namespace {

// Whether the engine's physics world moves rigid bodies (and so reports overlaps too).
bool EngineHasPhysics() {
    Engine e;
    Ref<Object> probe = e.scene().Create("Probe");
    probe->Add<Collider>();
    probe->Add<RigidBody>().velocity = Vec3(1, 0, 0);
    e.Frame(Clock::kPhysicsStep);
    return probe->transform.Position().x > 0;
}

// Stands in for the physics world where it does not move bodies yet: every physics step
// moves the rigid bodies by their velocity and tells both sides of each new overlap that
// involves a trigger, shapes taken as upright circles on the floor.
class ContactStandIn {
public:
    void Step(Scene& scene, float dt) {
        scene.ForEach<RigidBody>([&](RigidBody& b) {
            Transform& t = b.GetTransform();
            t.SetPosition(t.Position() + b.velocity * dt);
        });
        struct Volume {
            Object* object;
            Vec3 centre;
            float radius;
            bool trigger;
        };
        std::vector<Volume> volumes;
        for (Object* o : scene.Objects()) {
            if (!o->Active()) continue;
            for (auto& b : o->Behaviours())
                if (auto* c = dynamic_cast<Collider*>(b.get()))
                    volumes.push_back({o, o->transform.Position(), c->radius, c->isTrigger});
        }
        std::set<std::pair<uint32_t, uint32_t>> now;
        for (size_t i = 0; i < volumes.size(); ++i)
            for (size_t j = i + 1; j < volumes.size(); ++j) {
                const Volume &a = volumes[i], &b = volumes[j];
                if (a.object == b.object || !(a.trigger || b.trigger)) continue;
                if (Related(a.object, b.object)) continue;
                Vec3 d = a.centre - b.centre;
                if (d.x * d.x + d.z * d.z >= (a.radius + b.radius) * (a.radius + b.radius))
                    continue;
                auto key = std::make_pair(a.object->Id().index, b.object->Id().index);
                if (!now.insert(key).second || touching_.count(key)) continue;
                Enter(a.object->Self(), b.object->Self());
                Enter(b.object->Self(), a.object->Self());
            }
        touching_ = std::move(now);
    }

private:
    static bool Related(Object* a, Object* b) {
        for (Object* p = a->transform.ParentObject(); p; p = p->transform.ParentObject())
            if (p == b) return true;
        for (Object* p = b->transform.ParentObject(); p; p = p->transform.ParentObject())
            if (p == a) return true;
        return false;
    }
    static void Enter(Ref<Object> self, Ref<Object> other) {
        if (!self || !other) return;
        Contact c{other->Get<Collider>(), other};
        for (size_t i = 0; i < self->Behaviours().size(); ++i)
            if (Behaviour* b = self ? self->BehaviourAt(static_cast<uint16_t>(i)) : nullptr)
                b->TriggerEntered(c);
    }
    std::set<std::pair<uint32_t, uint32_t>> touching_;
};

struct RunResult {
    std::string hash;
    std::vector<int> columns;
    size_t members = 0;
    int capacity = 0;
    size_t freeLeft = 0;
};

RunResult RunField(bool standIn) {
    Engine engine;
    engine.dataDir = CA_DATA_DIR;
    RegisterGameClasses(engine.classes);
    engine.random.Seed(1);
    std::string error = engine.LoadSceneNow("crowd_field");
    EXPECT_EQ(error, "");
    std::string text;
    EXPECT_TRUE(ReadTextFile(std::string(CA_TEST_DIR) + "/leaders/field_run_input.json", text));
    InputScript script;
    EXPECT_TRUE(script.Parse(text, error)) << error;

    ContactStandIn contacts;
    for (uint64_t f = 0; f < 300; ++f) {
        script.Apply(f, engine.input, engine.screenWidth, engine.screenHeight);
        double before = engine.clock.PhysicsTime();
        engine.Frame(1.0 / 60.0);
        if (standIn && engine.clock.PhysicsTime() > before)
            contacts.Step(engine.scene(), static_cast<float>(Clock::kPhysicsStep));
    }

    RunResult r;
    r.hash = StateHash(DumpState(engine));
    Ref<PlayerController> player = engine.scene().FindFirst<PlayerController>();
    EXPECT_TRUE(player);
    if (!player) return r;
    r.columns = ColumnSizes(*player);
    r.members = player->ManGo.size();
    r.capacity = player->_maxColumnAmount;
    r.freeLeft = engine.scene().FindFirst<Spawner>()->FreeStickmen().size();
    ExpectChains(*player);
    return r;
}

TEST(FieldRun, SteeredThroughTheFieldTheLeaderGathersEveryStickmanInColumns) {
    const bool standIn = !EngineHasPhysics();
    RunResult first = RunField(standIn);
    EXPECT_EQ(first.members, 18u);
    EXPECT_EQ(first.freeLeft, 0u);
    // 13 fill three columns of 5 entries (anchors included); then one more entry each.
    EXPECT_EQ(first.columns, (std::vector<int>{7, 7, 6}));
    EXPECT_EQ(first.capacity, 7);
    RunResult second = RunField(standIn);
    EXPECT_EQ(first.hash, second.hash) << "the same run gives the same state";
}

}  // namespace
}  // namespace ca::test
