#pragma once
// Moves bodies, resolves solid contacts and delivers trigger and collision entries,
// once per physics step.
namespace ca {

class Scene;

class PhysicsWorld {
public:
    void Step(Scene& scene, float dt);
    void Clear();
};

}  // namespace ca
