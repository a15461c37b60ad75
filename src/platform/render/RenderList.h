#pragma once
// What one frame draws, gathered from the scene without touching the GPU: per mesh kind a
// list of instances (solid and see-through), the stickmen with their poses, blob shadows,
// particle billboards and the camera's matrices. A backend uploads each list and draws it
// in a few large batched calls, so the number of draw calls grows with the kinds of things
// drawn and only slowly with their number. The lists keep their capacity between frames: a
// steady frame allocates nothing.
#include <array>
#include <vector>

#include "platform/animation/StickmanPose.h"
#include "platform/render/Camera.h"
#include "platform/render/ProceduralMesh.h"

namespace ca {

class Scene;
class MeshRenderer;
class ParticleEffect;

struct MeshInstance {
    Mat4 model;
    Color color;
    Vec4 params;  // x: 1 unlit, y: grid spacing (0 none), z: 1 faces the camera, w: unused
};

struct StickmanInstance {
    Mat4 model;
    Color color;
    StickmanPose pose;  // four vec4
};

struct ShadowInstance {
    Vec4 centreRadius;  // ground point and radius
    Vec4 params;        // x: darkness 0..1
};

struct ParticleInstance {
    Vec4 centreSize;  // world centre, size (world units across)
    Color color;      // premultiplied by nothing: rgb and alpha as drawn
    Vec4 params;      // x: shape (0 glow, 1 spark, 2 ring, 3 puff), y: rotation radians
};

class RenderList {
public:
    // Clears the lists and fills them from every active renderer and playing effect of the
    // scene as the camera sees it at `gameTime`. Returns false with empty lists when there
    // is no camera.
    bool Build(const Scene& scene, const Camera* camera, double gameTime, int width, int height);

    // One list per mesh kind and detail: index Slot(kind, detail).
    using MeshLists = std::array<std::vector<MeshInstance>, kMeshKinds * kMeshDetails>;
    static int Slot(MeshKind k, MeshDetail d) { return int(k) * kMeshDetails + int(d); }
    MeshLists solid;
    MeshLists seeThrough;
    std::array<std::vector<StickmanInstance>, kMeshDetails> stickmen;
    std::vector<ShadowInstance> shadows;
    std::vector<ParticleInstance> additiveParticles;  // add light: flashes, sparks, wisps
    std::vector<ParticleInstance> blendedParticles;   // cover what is behind: fire, smoke

    Mat4 view{1};
    Mat4 projection{1};
    Vec3 cameraPosition{0};
    Color background{0.55f, 0.78f, 0.95f, 1};
    float groundHeight = 0;  // where blob shadows lie
    int culled = 0;          // renderers outside the view this frame
    size_t InstanceCount() const;
    // Instances of a kind at both details.
    size_t SolidCount(MeshKind k) const;
    size_t SeeThroughCount(MeshKind k) const;
    size_t StickmanCount() const { return stickmen[0].size() + stickmen[1].size(); }
    // Below this height on the screen a thing is drawn with the low-detail mesh.
    float lowDetailPixels = 160;

private:
    void AddRenderer(const MeshRenderer& r);
    void AddEffect(const ParticleEffect& e, double gameTime);
    MeshDetail DetailFor(const Bounds& box) const;
    std::array<Plane, 6> planes_;
    Vec3 cameraForward_{0, 0, 1};
    float pixelsPerUnitAtOne_ = 1;  // screen pixels of one world unit at depth 1
};

}  // namespace ca
