#pragma once
// Draws the running scene with OpenGL ES 3.0 (WebGL2 in the browser): each list of the
// frame's RenderList (every mesh kind, the stickmen, blob shadows, particles) uploaded to a
// float texture and drawn in batches of kInstancesPerDraw, then the HUD in runs of one shape.
// Each kind of thing has a shader variant of its own (see GLShaders.h): the browser on a
// phone without a usable GPU draws with SwiftShader on the CPU, which pays for every branch,
// every pixel's lighting and every triangle. Needs a current GLES 3 context on the calling
// thread; a front end owns the context and calls Render once per frame from the engine's
// render phase.
//
// Typical use:
//   GLRenderer r;
//   if (std::string e = r.Init(fontPath); !e.empty()) ...;   // context current
//   engine.onRender = [&] { r.Render(engine, width, height); };
#include <array>
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "platform/render/RenderList.h"
#include "platform/ui/Font.h"
#include "platform/ui/UIDrawList.h"

namespace ca {

class Engine;

struct RenderStats {
    int drawCalls = 0;
    size_t instances = 0;
    int uiQuads = 0;
    double buildSeconds = 0;  // gathering the instance lists and the HUD from the scene
    double cpuSeconds = 0;    // all of Render: the lists and issuing the GL calls, with what
                              // the driver does on this thread, but no wait for the GPU
};

class GLRenderer {
public:
    GLRenderer() = default;
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Builds programs, meshes and the font atlas. An empty font path draws no text.
    // Returns an error message, empty on success.
    std::string Init(const std::string& fontPath);
    // Draws one frame into the bound framebuffer, `width` x `height` pixels.
    void Render(Engine& engine, int width, int height);
    const RenderStats& Stats() const { return stats_; }
    // What the last frame drew.
    const RenderList& List() const { return list_; }
    const Font& GetFont() const { return font_; }
    // The HUD as the last frame laid it out; the front end sets what it keeps clear.
    UIDrawList& Hud() { return ui_; }
    // Releases every GL object; the context must still be current.
    void Shutdown();

    // What a frame is made of, drawn in this order. A layer left out of `drawnLayers` is
    // gathered but not drawn: for measuring what each one costs (the browser benchmark's
    // --skip), never for play.
    enum Layer : unsigned {
        kSolidLayer = 1,  // floor, walls, props, weapons, bullets
        kStickmenLayer = 2,
        kShadowsLayer = 4,
        kSeeThroughLayer = 8,
        kParticlesLayer = 16,
        kHudLayer = 32,
        kAllLayers = 63,
    };
    unsigned drawnLayers = kAllLayers;

    // Instances drawn by one call: the batch meshes hold their shape this many times over
    // (see GLShaders.cpp). SwiftShader, the browser's software GPU, pays a set-up for each
    // instance of an instanced draw; copies of one mesh cost it only their triangles. On the
    // full arena (bench/web_full_arena_fps.mjs) this took 7.5 to 10 fps; 16, 64 and 256 a
    // draw gave 12.5, 13.9 and 13.3 fps (within this host's noise of each other).
    static constexpr int kInstancesPerDraw = 64;
    // Texels in a row of an instance texture: the least OpenGL ES 3 promises.
    static constexpr int kInstanceTextureWidth = 2048;

private:
    // A shape kInstancesPerDraw times over, each copy's vertices carrying its number.
    struct Mesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;  // of one copy
    };
    // A float texture of one list's instances, kInstanceTextureWidth texels a row, grown as
    // the list grows.
    struct InstanceTexture {
        GLuint texture = 0;
        int rows = 0;
    };
    static void MakeBatchMesh(Mesh& m, const MeshData& data);
    static constexpr int kSlots = kMeshKinds * kMeshDetails;
    // The program for a list of unit shapes (RenderList::Slot), and whether any of them
    // shows a grid.
    GLuint MeshProgramFor(int slot, bool grid) const;
    // Fills a list's instance texture: `count` instances of `vec4s` vec4s each.
    void Upload(InstanceTexture& t, const void* data, size_t count, int vec4s);
    void UploadMeshes(const RenderList::MeshLists& lists,
                      std::array<InstanceTexture, kSlots>& textures);
    // Every list's instances and the HUD's vertices, ahead of the frame's first draw.
    void UploadAll();
    void DrawMeshes(const RenderList::MeshLists& lists,
                    const std::array<InstanceTexture, kSlots>& textures);
    // Draws `count` instances from an uploaded texture with the bound program, in batches.
    void DrawBatched(GLuint program, const Mesh& m, const InstanceTexture& t, size_t count);
    void DrawParticles(const std::vector<ParticleInstance>& list, const InstanceTexture& t,
                       bool additive);
    // A stickman as the shader reads it: its colour, then for each part the top three rows of
    // the part's matrix to the world.
    static constexpr int kStickmanVec4s = 1 + 3 * kStickmanParts;
    // Fills stickmanRows_ from a list of posed stickmen.
    void PackStickmen(const std::vector<StickmanInstance>& list);
    void SetSceneUniforms(GLuint program);
    bool Drawn(Layer l) const { return (drawnLayers & l) != 0; }

    bool ready_ = false;
    // Unit shapes have programs by what they are (MeshProgramFor): lit per pixel, lit at the
    // vertices (small on the screen), flat faces, flat faces with a grid (floors), curved
    // ones with a grid, and the discs; stickmen two, by detail.
    GLuint meshProgram_ = 0, meshLowProgram_ = 0, flatProgram_ = 0, flatGridProgram_ = 0,
           gridProgram_ = 0, discProgram_ = 0, stickmanProgram_ = 0, stickmanLowProgram_ = 0,
           shadowProgram_ = 0, particleProgram_ = 0;
    static constexpr int kUIShapes = int(UIShape::kSkull) + 1;
    std::array<GLuint, kUIShapes> uiPrograms_{};  // the HUD's, one per shape
    GLuint currentProgram_ = 0;                   // the one DrawMeshes last bound
    std::array<Mesh, kSlots> meshes_{};           // by RenderList::Slot(kind, detail)
    Mesh quads_;  // corners (-1, -1) to (1, 1): blob shadows and particle billboards
    std::array<InstanceTexture, kSlots> solid_{}, seeThrough_{};
    std::array<InstanceTexture, kMeshDetails> stickmen_{};
    InstanceTexture shadows_, glow_, smoke_;
    std::vector<Vec4> stickmanRows_;  // kept between frames: a steady frame allocates nothing
    GLuint uiVao_ = 0, uiVertices_ = 0, uiIndices_ = 0;
    size_t uiVertexCapacity_ = 0, uiIndexCapacity_ = 0;
    GLuint atlas_ = 0;
    Font font_;
    RenderList list_;
    UIDrawList ui_;
    RenderStats stats_;
};

}  // namespace ca
