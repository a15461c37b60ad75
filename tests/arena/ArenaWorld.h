#pragma once
// A small world for the arena and bot tests: an engine with every game class, the game's
// real templates, and a scene given as JSON text. Frames are 0.02 s, so every frame runs
// exactly one physics step.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "app/GameClasses.h"
#include "arena/Spawner.h"
#include "crowd/NeutralMan.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Object.h"

namespace ca::test {

class ArenaWorld {
public:
    static constexpr double kFrame = 0.02;

    ArenaWorld() {
        engine.dataDir = CA_DATA_DIR;
        RegisterGameClasses(engine.classes);
    }

    // Builds the scene; a test fails at once on a refused file.
    void Load(const std::string& json) {
        // ctest runs tests in parallel, each in a process of its own: one file per test.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        const std::string path = ::testing::TempDir() + "/arena_" + name + ".json";
        std::ofstream(path) << json;
        ASSERT_EQ(engine.LoadSceneFile(path, "Test"), "");
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }
    void Run(double gameSeconds) { Step(static_cast<int>(gameSeconds / kFrame + 0.5)); }

    Scene& scene() { return engine.scene(); }
    Ref<Object> Find(const char* name) { return scene().Find(name); }
    template <class T>
    Ref<T> Get(const char* name) {
        Ref<Object> o = Find(name);
        return o ? o->Get<T>() : Ref<T>();
    }
    Ref<Spawner> spawner() { return scene().FindFirst<Spawner>(); }

    // A free stickman cloned from `stickmanTemplate` at `at`, in the spawner's list.
    Ref<Object> AddStickman(Ref<Object> stickmanTemplate, Vec3 at) {
        Ref<Spawner> s = spawner();
        Ref<Object> man = scene().Clone(stickmanTemplate, at, Identity(), s.ObjectRef());
        s->AddFreeStickman(man);
        return man;
    }

    static Contact Touch(Ref<Object> o) { return Contact{o->Get<Collider>(), o}; }
    static NeutralMan& Man(Ref<Object> o) { return *o->GetRaw<NeutralMan>(); }

    Engine engine;
};

}  // namespace ca::test
