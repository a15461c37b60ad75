/*
 * Turns the lists gathered for one frame into OpenGL ES calls. Init builds the programs, batch
 * meshes and font atlas, and sets ready_ last; Render does nothing until then. Render fills list_
 * and ui_ from the scene, copies them to textures and buffers through UploadAll, then draws from
 * opaque to blended to HUD. The shaders fetch instances from the texture on unit 1, starting at
 * uBase, while unit 0 stays with the atlas. Uniforms go to whichever program is bound, so the
 * helpers that set them rely on the caller having bound the right one.
 */
#include "platform/render/gl/GLRenderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <vector>

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/GLShaders.h"

namespace ca {

namespace {

// The look: a bright sky light, a warm ground bounce and a soft sun from behind the
// camera's left shoulder, so the flat crowd colours stay strong on a small screen.
constexpr Vec3 kSkyColor(0.58f, 0.61f, 0.68f);
constexpr Vec3 kGroundColor(0.46f, 0.43f, 0.41f);
constexpr Vec3 kLightColor(0.46f, 0.44f, 0.40f);
// The vector points the way the light travels, downwards since y is negative, and has unit length.
const Vec3 kLightDirection = glm::normalize(Vec3(0.45f, -1.0f, 0.55f));

}  // namespace

// Once Init has created objects, the GL context must still be current here, because Shutdown
// deletes them.
GLRenderer::~GLRenderer() {
    Shutdown();
}

// Starting with Shutdown lets Init be called again without leaking the earlier objects. A failure
// returns at once with ready_ still false; whatever was built by then stays until the next
// Shutdown or Init.
std::string GLRenderer::Init(const std::string& fontPath) {
    Shutdown();
    std::string error;
    struct Source {
        GLuint* program;
        const char* vs;
        const char* fs;
        const char* name;
        const char* defines = "";
    };
    const char* const kVertexLit = "#define VERTEX_LIT 1\n";
    // The mesh program has to stay first: Shutdown takes a non-zero meshProgram_ as the sign that
    // a partly finished Init left something to release. Variants differ in their defines, so the
    // choice between them is made when compiling and not per pixel.
    const Source programs[] = {
        {&meshProgram_, gl::kMeshVertex, gl::kLitFragment, "mesh"},
        {&flatProgram_, gl::kMeshVertex, gl::kLitFragment, "flat", "#define FLAT 1\n"},
        {&flatGridProgram_, gl::kMeshVertex, gl::kLitFragment, "floor",
         "#define FLAT 1\n#define GRID 1\n"},
        {&gridProgram_, gl::kMeshVertex, gl::kLitFragment, "grid", "#define GRID 1\n"},
        {&meshLowProgram_, gl::kMeshVertex, gl::kLitFragment, "low mesh", kVertexLit},
        {&discProgram_, gl::kMeshVertex, gl::kLitFragment, "disc",
         "#define FACING 1\n#define VERTEX_LIT 1\n"},
        {&stickmanProgram_, gl::kStickmanVertex, gl::kLitFragment, "stickman"},
        {&stickmanLowProgram_, gl::kStickmanVertex, gl::kLitFragment, "low stickman", kVertexLit},
        {&shadowProgram_, gl::kShadowVertex, gl::kShadowFragment, "shadow"},
        {&particleProgram_, gl::kParticleVertex, gl::kParticleFragment, "particle"},
    };
    for (const Source& s : programs) {
        *s.program = gl::BuildProgram(s.vs, s.fs, error, s.defines);
        if (!*s.program) return std::string(s.name) + " program: " + error;
    }
    // SHAPE is a compile-time number equal to the index in uiPrograms_, which is how Render picks
    // the program for a quad's shape.
    for (int shape = 0; shape < kUIShapes; ++shape) {
        const std::string define = "#define SHAPE " + std::to_string(shape) + "\n";
        uiPrograms_[shape] = gl::BuildProgram(gl::kUIVertex, gl::kUIFragment, error, define);
        if (!uiPrograms_[shape]) return "ui program: " + error;
        // Uniform values are stored in the program, so setting these once here lasts for its
        // lifetime, but the program must be in use while they are set.
        glUseProgram(uiPrograms_[shape]);
        glUniform1i(glGetUniformLocation(uiPrograms_[shape], "uAtlas"), 0);
        glUniform1f(glGetUniformLocation(uiPrograms_[shape], "uDistanceScale"),
                    Font::kDistanceScale);
    }

    // This undoes RenderList::Slot, which is kind * kMeshDetails + detail. With two details per
    // kind, slot 5 is kind 2 at detail 1.
    for (int k = 0; k < kSlots; ++k) {
        auto kind = static_cast<MeshKind>(k / kMeshDetails);
        auto detail = static_cast<MeshDetail>(k % kMeshDetails);
        MakeBatchMesh(meshes_[k], BuildMesh(kind, detail));
    }
    // A blob shadow is a quad of corners (-1, -1) to (1, 1) on the ground; a particle the
    // same quad turned to the camera.
    MeshData quad;
    for (Vec2 c : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
        quad.vertices.push_back({Vec3(c, 0), Vec3(0), 0});
    // Two triangles share the diagonal from corner 0 to corner 2.
    quad.indices = {0, 1, 2, 0, 2, 3};
    MakeBatchMesh(quads_, quad);

    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVertices_);
    glGenBuffers(1, &uiIndices_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
    // The vertex array records the element buffer binding, so this must happen while uiVao_ is
    // bound; UploadAll and Render then get the index buffer just by binding uiVao_.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices_);
    const GLsizei stride = sizeof(UIVertex);
    glEnableVertexAttribArray(0);
    // Each attribute pointer captures the buffer now bound to GL_ARRAY_BUFFER. UploadAll later
    // gives that same buffer new storage, which leaves these pointers valid.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    // The colour is four bytes, normalised so that 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(UIVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UIVertex, params)));
    glBindVertexArray(0);

    if (!fontPath.empty()) {
        std::string fontError = font_.Load(fontPath);
        if (!fontError.empty()) return fontError;
    }
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Atlas rows are tightly packed single bytes. The default alignment of 4 would make GL expect
    // padding after a row whose width is not a multiple of 4, and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t empty = 0;
    if (font_.Loaded()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.AtlasWidth(), font_.AtlasHeight(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, font_.Atlas().data());
    } else {
        // Without a font a single zero texel stands in, so the HUD programs still have a complete
        // texture to sample.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &empty);
    }
    // The default minifying filter needs mipmaps; as none are made, leaving it would make the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Instance data is read from texture unit 1; unit 0 holds the font atlas.
    for (GLuint p :
         {meshProgram_, meshLowProgram_, flatProgram_, flatGridProgram_, gridProgram_, discProgram_,
          stickmanProgram_, stickmanLowProgram_, shadowProgram_, particleProgram_}) {
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uInstances"), 1);
    }
    glUseProgram(0);

    // GL keeps an error flag until it is read, so this one check covers the calls above. Only
    // after it passes does ready_ let Render draw.
    GLenum glError = glGetError();
    if (glError != GL_NO_ERROR) return "GL error " + std::to_string(glError) + " while setting up";
    ready_ = true;
    return {};
}

// Repeats the shape kInstancesPerDraw times in one vertex and one index buffer, so that a plain
// draw can show many instances. Each vertex carries its copy number, which tells the shader which
// instance after uBase it belongs to. The quad's 4 vertices and 6 indices become 256 and 384.
void GLRenderer::MakeBatchMesh(Mesh& m, const MeshData& data) {
    struct Vertex {
        MeshVertex v;
        float copy;
    };
    // The lists are uploaded as raw memory, so padding or a new field would shift what the shaders
    // fetch. The sizes here must match the vec4 counts passed to Upload: 6, 2 and 3. Stickmen are
    // absent because PackStickmen lays them out afresh.
    static_assert(sizeof(MeshInstance) == 6 * sizeof(Vec4) &&
                      sizeof(ShadowInstance) == 2 * sizeof(Vec4) &&
                      sizeof(ParticleInstance) == 3 * sizeof(Vec4),
                  "the shaders read instances as whole vec4s");
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    vertices.reserve(data.vertices.size() * kInstancesPerDraw);
    indices.reserve(data.indices.size() * kInstancesPerDraw);
    for (int c = 0; c < kInstancesPerDraw; ++c) {
        // Indices are moved on to this copy's own vertices: copy 2 of the quad starts at vertex 8
        // and uses 8, 9, 10, 8, 10, 11. They are widened to 32 bits since 64 copies of a mesh with
        // 1025 vertices already pass 65535.
        const auto first = static_cast<uint32_t>(vertices.size());
        for (const MeshVertex& v : data.vertices) vertices.push_back({v, float(c)});
        for (uint16_t i : data.indices) indices.push_back(first + i);
    }
    // Kept for one copy, so that DrawBatched can draw the first n copies by multiplying.
    m.indexCount = GLsizei(data.indices.size());
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const GLsizei vs = sizeof(Vertex);
    auto attribute = [&](GLuint location, GLint components, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, vs,
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, offsetof(Vertex, v) + offsetof(MeshVertex, position));
    attribute(1, 3, offsetof(Vertex, v) + offsetof(MeshVertex, normal));
    attribute(2, 1, offsetof(Vertex, v) + offsetof(MeshVertex, part));
    attribute(3, 1, offsetof(Vertex, copy));
    glBindVertexArray(0);
}

// Overwrites stickmanRows_ with kStickmanVec4s entries per stickman, in list order. Both details
// share the buffer, so it must be uploaded before the next call.
void GLRenderer::PackStickmen(const std::vector<StickmanInstance>& list) {
    stickmanRows_.resize(list.size() * kStickmanVec4s);
    Vec4* out = stickmanRows_.data();
    Mat4 parts[kStickmanParts];
    for (const StickmanInstance& s : list) {
        PoseMatrices(s.pose, parts);
        *out++ = s.color;
        for (const Mat4& part : parts) {
            const Mat4 m = s.model * part;
            // Matrices are indexed by column first, so row r is collected across the four columns.
            // The bottom row is dropped, which relies on the product being affine, with a bottom
            // row of 0, 0, 0, 1.
            for (int r = 0; r < 3; ++r) *out++ = Vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
        }
    }
}

// The program must already be in use. A name the program lacks gives location -1, which GL
// ignores, so one function can serve variants that use different uniforms.
void GLRenderer::SetSceneUniforms(GLuint p) {
    Mat4 vp = list_.projection * list_.view;
    glUniformMatrix4fv(glGetUniformLocation(p, "uViewProjection"), 1, GL_FALSE, &vp[0][0]);
    glUniform3fv(glGetUniformLocation(p, "uCameraPosition"), 1, &list_.cameraPosition[0]);
    // The camera's axes in the world: the rows of the view matrix's rotation.
    const Mat4& v = list_.view;
    // A rotation's inverse is its transpose, so its rows are the camera axes in world space. The
    // camera is left-handed, with +z ahead, so the third row is forward without a change of sign.
    const Vec3 right(v[0][0], v[1][0], v[2][0]), up(v[0][1], v[1][1], v[2][1]),
        forward(v[0][2], v[1][2], v[2][2]);
    glUniform3fv(glGetUniformLocation(p, "uCameraRight"), 1, &right[0]);
    glUniform3fv(glGetUniformLocation(p, "uCameraUp"), 1, &up[0]);
    glUniform3fv(glGetUniformLocation(p, "uCameraForward"), 1, &forward[0]);
    glUniform3fv(glGetUniformLocation(p, "uLightDirection"), 1, &kLightDirection[0]);
    glUniform3fv(glGetUniformLocation(p, "uLightColor"), 1, &kLightColor[0]);
    glUniform3fv(glGetUniformLocation(p, "uSkyColor"), 1, &kSkyColor[0]);
    glUniform3fv(glGetUniformLocation(p, "uGroundColor"), 1, &kGroundColor[0]);
    // This is also the colour Render clears to, so geometry that fades fully into fog matches the
    // empty background.
    glUniform3fv(glGetUniformLocation(p, "uFogColor"), 1, &list_.background[0]);
    const float fog[2] = {60.0f, 160.0f};
    glUniform2fv(glGetUniformLocation(p, "uFogRange"), 1, fog);
}

GLuint GLRenderer::MeshProgramFor(int slot, bool grid) const {
    const auto kind = static_cast<MeshKind>(slot / kMeshDetails);
    const bool low = slot % kMeshDetails == int(MeshDetail::kLow);
    const bool flat = kind == MeshKind::kBox || kind == MeshKind::kPlane || kind == MeshKind::kRing;
    // Small spheres are the discs that RenderList marks as facing the camera (a grid on
    // one would not show); other shapes small on the screen are lit at their vertices.
    if (kind == MeshKind::kSphere && low) return discProgram_;
    // The order of these tests matters. A grid comes before low detail, so a small box with a grid
    // keeps flatGridProgram_, while a small box without one goes to meshLowProgram_ and not to
    // flatProgram_.
    if (grid) return flat ? flatGridProgram_ : gridProgram_;
    if (low) return meshLowProgram_;
    return flat ? flatProgram_ : meshProgram_;
}

void GLRenderer::UploadMeshes(const RenderList::MeshLists& lists,
                              std::array<InstanceTexture, kSlots>& textures) {
    // Stickman slots are skipped here and in DrawMeshes, since stickmen have their own lists,
    // layout and programs.
    for (int k = 0; k < kSlots; ++k)
        if (static_cast<MeshKind>(k / kMeshDetails) != MeshKind::kStickman)
            Upload(textures[k], lists[k].data(), lists[k].size(), 6);
}

void GLRenderer::DrawMeshes(const RenderList::MeshLists& lists,
                            const std::array<InstanceTexture, kSlots>& textures) {
    for (int k = 0; k < kSlots; ++k) {
        const auto& l = lists[k];
        if (l.empty() || static_cast<MeshKind>(k / kMeshDetails) == MeshKind::kStickman) continue;
        // One instance with a grid puts the whole list on the grid program, as a list is drawn
        // with a single program.
        const bool grid =
            std::any_of(l.begin(), l.end(), [](const MeshInstance& m) { return m.params.y > 0; });
        const GLuint program = MeshProgramFor(k, grid);
        // Neighbouring slots often share a program; binding and uniforms are then skipped. This
        // holds only while nothing else binds a program, which is why Render zeroes
        // currentProgram_ before each pass.
        if (program != currentProgram_) {
            glUseProgram(program);
            SetSceneUniforms(program);
            currentProgram_ = program;
        }
        DrawBatched(program, meshes_[k], textures[k], l.size());
    }
}

// Copies the list into the texture, growing it when needed. An empty list leaves the old contents
// in place, which does no harm because the drawing side skips empty lists too.
void GLRenderer::Upload(InstanceTexture& t, const void* data, size_t count, int vec4s) {
    if (count == 0) return;
    // Rounding down keeps an instance from being split across rows. At 6 vec4s a row holds 341
    // instances in 2046 of its 2048 texels, so 1000 instances need (1000 + 340) / 341 = 3 rows.
    const int perRow = kInstanceTextureWidth / vec4s;  // as the shaders read it
    const int rows = int((count + size_t(perRow) - 1) / size_t(perRow));
    glActiveTexture(GL_TEXTURE1);
    if (!t.texture) {
        glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        // The texels are raw numbers, so blending neighbours would corrupt them; ES 3.0 also does
        // not promise linear filtering for 32-bit float textures.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, t.texture);
    if (rows > t.rows) {
        // Doubling keeps reallocations rare, and starting from at least 1 stops the loop from
        // doubling zero for ever. Three rows on a new texture give a capacity of 4. The new
        // storage has no contents, but the full list is written below.
        int capacity = std::max(1, t.rows);
        while (capacity < rows) capacity *= 2;
        t.rows = capacity;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, vec4s * perRow, capacity, 0, GL_RGBA, GL_FLOAT,
                     nullptr);
    }
    const auto* floats = static_cast<const float*>(data);
    // Full rows go in one copy and the remainder in a second, so GL never reads past the end of
    // the list. For 1000 mesh instances that is 2 full rows and 318 more, whose data starts 2 *
    // 341 * 6 * 4 = 16368 floats in.
    const int full = int(count / size_t(perRow)), rest = int(count % size_t(perRow));
    if (full > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, vec4s * perRow, full, GL_RGBA, GL_FLOAT, floats);
    if (rest > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, full, vec4s * rest, 1, GL_RGBA, GL_FLOAT,
                        floats + size_t(full) * size_t(perRow) * size_t(vec4s) * 4);
    glActiveTexture(GL_TEXTURE0);
}

// Expects the program to be in use and the list to be uploaded already. 150 instances take three
// calls of 64, 64 and 22, with uBase at 0, 64 and 128.
void GLRenderer::DrawBatched(GLuint program, const Mesh& m, const InstanceTexture& t,
                             size_t count) {
    if (count == 0) return;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m.vao);
    const GLint base = glGetUniformLocation(program, "uBase");
    for (size_t first = 0; first < count; first += kInstancesPerDraw) {
        const size_t n = std::min(count - first, size_t(kInstancesPerDraw));
        glUniform1i(base, GLint(first));
        // The index buffer holds the copies one after another, so a short last batch draws just
        // its beginning.
        glDrawElements(GL_TRIANGLES, GLsizei(n) * m.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
}

// Render binds particleProgram_ and sets its matrices beforehand. Additive blending ignores alpha
// and gives the same sum in any order; uAdditive tells the shader which mode is on.
void GLRenderer::DrawParticles(const std::vector<ParticleInstance>& l, const InstanceTexture& t,
                               bool additive) {
    if (l.empty()) return;
    glUniform1f(glGetUniformLocation(particleProgram_, "uAdditive"), additive ? 1.0f : 0.0f);
    if (additive) {
        glBlendFunc(GL_ONE, GL_ONE);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    DrawBatched(particleProgram_, quads_, t, l.size());
}

// The layer tests here must agree with those in Render: a layer drawn without its upload would
// show stale instances or have no texture.
void GLRenderer::UploadAll() {
    // Every upload before the first draw: ANGLE, under WebGL, ends the frame's render pass
    // to copy a texture and starts another after it; a software GPU pays for each.
    if (Drawn(kSolidLayer)) UploadMeshes(list_.solid, solid_);
    if (Drawn(kStickmenLayer))
        for (int d = 0; d < kMeshDetails; ++d) {
            PackStickmen(list_.stickmen[d]);
            Upload(stickmen_[d], stickmanRows_.data(), list_.stickmen[d].size(), kStickmanVec4s);
        }
    if (Drawn(kShadowsLayer)) Upload(shadows_, list_.shadows.data(), list_.shadows.size(), 2);
    if (Drawn(kSeeThroughLayer)) UploadMeshes(list_.seeThrough, seeThrough_);
    if (Drawn(kParticlesLayer)) {
        Upload(smoke_, list_.blendedParticles.data(), list_.blendedParticles.size(), 3);
        Upload(glow_, list_.additiveParticles.data(), list_.additiveParticles.size(), 3);
    }
    if (Drawn(kHudLayer) && !ui_.indices.empty()) {
        // The vertex array comes first because it brings the index buffer's binding with it.
        // GL_ARRAY_BUFFER is not part of that state and is bound by hand.
        glBindVertexArray(uiVao_);
        size_t vbytes = ui_.vertices.size() * sizeof(UIVertex);
        size_t ibytes = ui_.indices.size() * sizeof(uint32_t);
        glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
        // Grows to double the old size or to what is needed, whichever is more: from 1000 bytes, a
        // need of 1200 gives 2000 and a need of 2500 gives 2500.
        if (vbytes > uiVertexCapacity_) uiVertexCapacity_ = std::max(vbytes, uiVertexCapacity_ * 2);
        // Passing null asks for fresh storage each frame, so the driver need not wait for the GPU
        // to finish with last frame's vertices.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVertexCapacity_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), ui_.vertices.data());
        if (ibytes > uiIndexCapacity_) uiIndexCapacity_ = std::max(ibytes, uiIndexCapacity_ * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(uiIndexCapacity_), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), ui_.indices.data());
        glBindVertexArray(0);
    }
}

// Draws opaque things first so that their depth hides what is blended later, and the HUD last over
// everything. Without a camera only the background and the HUD appear. Statistics are reset before
// the ready_ check, so a renderer that is not set up reports zeros.
void GLRenderer::Render(Engine& engine, int width, int height) {
    auto start = std::chrono::steady_clock::now();
    stats_ = RenderStats{};
    if (!ready_) return;
    const Scene& scene = engine.scene();
    Ref<Camera> camera = Camera::Main(scene);
    list_.Build(scene, camera.Get(), engine.clock.GameTime(), width, height);
    ui_.Build(scene, font_.Loaded() ? &font_ : nullptr);
    stats_.instances = list_.InstanceCount();
    stats_.uiQuads = ui_.QuadCount();
    stats_.buildSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    UploadAll();
    glViewport(0, 0, width, height);
    const Color& bg = list_.background;
    glClearColor(bg.x, bg.y, bg.z, 1);
    // glClear respects the depth mask, so depth writes must be on or the old depth values would
    // survive.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Meshes are wound outwards in a right-handed sense; seen through the left-handed
        // camera that is clockwise on the screen.
        glFrontFace(GL_CW);

        // Zero matches no program, so the first list drawn must bind its own and receive this
        // frame's camera and not the last one's.
        currentProgram_ = 0;
        if (Drawn(kSolidLayer)) DrawMeshes(list_.solid, solid_);

        if (list_.StickmanCount() > 0 && Drawn(kStickmenLayer)) {
            for (int d = 0; d < kMeshDetails; ++d) {
                const auto& l = list_.stickmen[d];
                if (l.empty()) continue;
                const GLuint program =
                    d == int(MeshDetail::kLow) ? stickmanLowProgram_ : stickmanProgram_;
                glUseProgram(program);
                SetSceneUniforms(program);
                const Mesh& m =
                    meshes_[RenderList::Slot(MeshKind::kStickman, static_cast<MeshDetail>(d))];
                DrawBatched(program, m, stickmen_[d], l.size());
            }
        }

        // From here on depth is tested but not written: solid things still hide blended ones,
        // while blended ones do not cut holes in each other.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Shadow and particle quads are flat, so they are drawn whichever way their winding faces.
        glDisable(GL_CULL_FACE);
        if (!list_.shadows.empty() && Drawn(kShadowsLayer)) {
            glUseProgram(shadowProgram_);
            Mat4 vp = list_.projection * list_.view;
            glUniformMatrix4fv(glGetUniformLocation(shadowProgram_, "uViewProjection"), 1, GL_FALSE,
                               &vp[0][0]);
            DrawBatched(shadowProgram_, quads_, shadows_, list_.shadows.size());
        }

        // Culling returns for see-through meshes, so their far sides do not blend in behind the
        // near ones.
        glEnable(GL_CULL_FACE);
        // Other programs have been bound since the solid pass, so the remembered one no longer
        // tells what is in use.
        currentProgram_ = 0;
        if (Drawn(kSeeThroughLayer)) DrawMeshes(list_.seeThrough, seeThrough_);
        glDisable(GL_CULL_FACE);

        if ((!list_.blendedParticles.empty() || !list_.additiveParticles.empty()) &&
            Drawn(kParticlesLayer)) {
            glUseProgram(particleProgram_);
            glUniformMatrix4fv(glGetUniformLocation(particleProgram_, "uView"), 1, GL_FALSE,
                               &list_.view[0][0]);
            glUniformMatrix4fv(glGetUniformLocation(particleProgram_, "uProjection"), 1, GL_FALSE,
                               &list_.projection[0][0]);
            DrawParticles(list_.blendedParticles, smoke_, false);
            DrawParticles(list_.additiveParticles, glow_, true);
        }
        // Puts depth writes back on for whatever draws into this context next.
        glDepthMask(GL_TRUE);
    }

    if (!ui_.indices.empty() && Drawn(kHudLayer)) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha gets its own factors so that the HUD leaves an opaque target opaque. Alpha 0.5
        // over 1 gives 0.5 + 1 * 0.5 = 1; using source alpha there too would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas_);
        glBindVertexArray(uiVao_);
        // Runs of quads of one shape, in the list's order (each quad is four vertices and
        // six indices), each with its shape's program.
        auto shapeOf = [&](int quad) {
            // The shape travels as a float, so adding a half before truncating rounds it: 2.999
            // becomes 3. The clamp keeps the index within uiPrograms_.
            const int shape = int(ui_.vertices[size_t(quad) * 4].params.x + 0.5f);
            return std::clamp(shape, 0, kUIShapes - 1);
        };
        const int quads = ui_.QuadCount();
        // Only neighbours are merged, because overlapping quads must keep their order. Shapes 0,
        // 0, 3, 0 make three draws, and the second starts 2 * 6 * 4 = 48 bytes into the indices.
        for (int first = 0; first < quads;) {
            const int shape = shapeOf(first);
            int end = first + 1;
            while (end < quads && shapeOf(end) == shape) ++end;
            const GLuint program = uiPrograms_[shape];
            glUseProgram(program);
            glUniform2f(glGetUniformLocation(program, "uScreen"), float(width), float(height));
            glDrawElements(GL_TRIANGLES, GLsizei(end - first) * 6, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(size_t(first) * 6 * sizeof(uint32_t)));
            ++stats_.drawCalls;
            first = end;
        }
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    stats_.cpuSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Does nothing when called twice or when Init never ran, so such a renderer can be destroyed
// without a context. Testing meshProgram_ as well catches an Init that stopped half way.
void GLRenderer::Shutdown() {
    if (!ready_ && !meshProgram_) return;
    for (GLuint p :
         {meshProgram_, meshLowProgram_, flatProgram_, flatGridProgram_, gridProgram_, discProgram_,
          stickmanProgram_, stickmanLowProgram_, shadowProgram_, particleProgram_})
        if (p) glDeleteProgram(p);
    for (GLuint& p : uiPrograms_)
        if (p) glDeleteProgram(p), p = 0;
    meshProgram_ = meshLowProgram_ = flatProgram_ = flatGridProgram_ = gridProgram_ = discProgram_ =
        stickmanProgram_ = stickmanLowProgram_ = shadowProgram_ = particleProgram_ = 0;
    auto dropTexture = [](InstanceTexture& t) {
        if (t.texture) glDeleteTextures(1, &t.texture);
        // Clearing rows matters as much as clearing the name: with an old row count, Upload would
        // think a new texture already had storage and skip allocating it.
        t = InstanceTexture{};
    };
    for (auto& t : solid_) dropTexture(t);
    for (auto& t : seeThrough_) dropTexture(t);
    for (auto& t : stickmen_) dropTexture(t);
    for (InstanceTexture* t : {&shadows_, &glow_, &smoke_}) dropTexture(*t);
    auto dropMesh = [](Mesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vertices) glDeleteBuffers(1, &m.vertices);
        if (m.indices) glDeleteBuffers(1, &m.indices);
        m = Mesh{};
    };
    for (auto& m : meshes_) dropMesh(m);
    dropMesh(quads_);
    for (GLuint* b : {&uiVertices_, &uiIndices_})
        if (*b) glDeleteBuffers(1, b), *b = 0;
    if (uiVao_) glDeleteVertexArrays(1, &uiVao_), uiVao_ = 0;
    if (atlas_) glDeleteTextures(1, &atlas_), atlas_ = 0;
    uiVertexCapacity_ = uiIndexCapacity_ = 0;
    ready_ = false;
}

}  // namespace ca
