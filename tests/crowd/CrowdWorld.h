#pragma once
// A small world for crowd tests: an engine, the two materials, a stickman template, a
// spawner that owns the free stickmen, and a leader stand-in that records what its
// stickmen ask of it. Frames are 0.02 s, so every frame runs exactly one physics step.
#include <gtest/gtest.h>

#include <vector>

#include "arena/Spawner.h"
#include "crowd/CrowdLeader.h"
#include "crowd/NeutralMan.h"
#include "platform/Engine.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Object.h"

namespace ca::test {

// A leader that only records; the crowd record it inherits is the real one.
struct TestLeader : CrowdLeaderOf<TestLeader> {
    static constexpr const char* kClass = "TestLeader";
    int left = 0, spawns = 0, shots = 0, stops = 0;
    std::vector<Ref<Object>> contacts;
    void MemberLeft() override { ++left; }
    void StartNeutralSpawn() override { ++spawns; }
    void Shoot() override { ++shots; }
    bool Steer() override { return false; }  // it stands; its members still follow
    FireOrder OpenFire(CrowdLeader&, Ref<Object>) override { return {}; }
    void StopCrowdShooting() override { ++stops; }
    bool player = false;  // a leader tagged "Player" stands for the player's
    bool IsPlayer() const override { return player; }
    std::string_view TeamTag() const override { return GetObject().name; }
    void TriggerEntered(const Contact& c) override { contacts.push_back(c.otherObject); }
};

class CrowdWorld {
public:
    Engine engine;
    Scene& scene = engine.scene();
    Ref<Material> neutralMaterial = MakeMaterial("NeutralMaterial", Color(0.7f, 0.7f, 0.7f, 1));
    Ref<Material> crowdMaterial = MakeMaterial("CrowdMaterial", Color(0.2f, 0.4f, 1, 1));
    Ref<Object> stickman = MakeStickmanTemplate();
    Ref<Object> spawnerObject = scene.Create("Spawner");
    Ref<Spawner> spawner;

    CrowdWorld() {
        spawnerObject->Add<Spawner>();
        spawner = spawnerObject->Get<Spawner>();
        Step();  // the spawner's set-up runs with no children yet
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(0.02);
    }

    // A free stickman under the spawner, in its list.
    Ref<Object> AddStickman(Vec3 at) {
        Ref<Object> o = scene.Clone(stickman, at, Identity(), spawnerObject);
        spawner->AddFreeStickman(o);
        return o;
    }
    std::vector<Ref<Object>> AddStickmen(int n, Vec3 first = Vec3(0, 0, 50)) {
        std::vector<Ref<Object>> out;
        for (int i = 0; i < n; ++i) out.push_back(AddStickman(first + Vec3(0.01f * i, 0, 0)));
        return out;
    }

    // A leader stand-in with its two column anchors 0.8 to each side and 0.6 back.
    Ref<TestLeader> AddLeader(const char* name, const char* tag, Vec3 at = Vec3(0)) {
        Ref<Object> o = scene.Create(name);
        o->tag = tag;
        o->transform.SetPosition(at);
        Ref<Object> left = scene.Create("AnchorLeft", o);
        left->transform.SetLocalPosition(Vec3(-0.8f, 0, -0.6f));
        Ref<Object> right = scene.Create("AnchorRight", o);
        right->transform.SetLocalPosition(Vec3(0.8f, 0, -0.6f));
        TestLeader& l = o->Add<TestLeader>();
        l._poses = {left, right};
        l._crowdMaterial = crowdMaterial;
        l.player = std::string_view(tag) == "Player";
        return o->Get<TestLeader>();
    }

    // What a leader's recruit step does: member list, owner, then placement.
    static void Recruit(CrowdLeader& leader, Ref<Object> obj, bool asPlayer = true) {
        NeutralMan* man = obj->GetRaw<NeutralMan>();
        leader.ManGo.push_back(obj);
        Ref<CrowdLeader> self = leader.Self<CrowdLeader>();
        (void)asPlayer;  // the leader's own kind says whose crowd it is
        man->Leader = self;
        leader.PlaceRecruit(*man, obj);
    }

    static Contact Touch(Ref<Object> o) { return Contact{o->Get<Collider>(), o}; }

private:
    Ref<Material> MakeMaterial(const char* name, Color c) {
        Ref<Object> t = scene.CreateTemplate(name);
        t->Add<Material>().color = c;
        return t->Get<Material>();
    }
    Ref<Object> MakeStickmanTemplate() {
        Ref<Object> t = scene.CreateTemplate("Stickman");
        t->tag = "Neutral";
        t->Add<MeshRenderer>().mesh = "stickman";
        t->Add<Animator>().armPoses = {"Pistol", "Ak", "Rocket"};
        Collider& c = t->Add<Collider>();
        c.shape = "capsule";
        c.isTrigger = true;
        c.radius = 0.25f;
        NeutralMan& m = t->Add<NeutralMan>();
        m._manMesh = t->Get<MeshRenderer>();
        m._animator = t->Get<Animator>();
        m._defaultMaterial = neutralMaterial;
        return t;
    }
};

inline NeutralMan& Man(Ref<Object> o) {
    return *o->GetRaw<NeutralMan>();
}

inline std::vector<int> ColumnSizes(const CrowdLeader& l) {
    std::vector<int> sizes;
    for (auto& c : l.snakeLists) sizes.push_back(static_cast<int>(c.size()));
    return sizes;
}

// Every column is a chain: entry k follows entry k - 1, which has it as its follower;
// column 0 starts at the leader, columns 1 and 2 at their anchors.
inline void ExpectChains(const CrowdLeader& l) {
    for (size_t c = 0; c < l.snakeLists.size(); ++c) {
        const auto& col = l.snakeLists[c];
        size_t first = 0;
        if (c > 0) {
            ASSERT_FALSE(col.empty());
            EXPECT_TRUE(col[0] == l._poses[c - 1]) << "column " << c << " starts at its anchor";
            first = 1;
        }
        for (size_t k = first; k < col.size(); ++k) {
            const NeutralMan& m = Man(col[k]);
            Ref<Object> ahead = k == 0 ? l.ObjectRef() : col[k - 1];
            EXPECT_TRUE(m._targetToFollow == ahead) << "column " << c << " entry " << k;
            EXPECT_EQ(m.ColumnNum, static_cast<int>(c));
            EXPECT_TRUE(m.IsParented);
            if (k > first) {
                EXPECT_TRUE(Man(col[k - 1]).TargetFollowing == col[k]);
            }
        }
    }
}

}  // namespace ca::test
