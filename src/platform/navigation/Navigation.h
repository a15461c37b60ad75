#pragma once
// The navigation mesh of the running scene and the agents that walk on it.
namespace ca {

class Scene;

class Navigation {
public:
    // Bakes the mesh from the scene's walkable floors and obstacles (after a scene load).
    void Bake(Scene& scene);
    // Moves every enabled agent by one frame of game time.
    void Update(Scene& scene, float dt);
    void Clear();
};

}  // namespace ca
