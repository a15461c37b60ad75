#pragma once
// The GLSL ES 3.00 sources of every program the renderer uses (the same text runs on
// desktop GLES 3 and on WebGL2), and a helper that compiles and links one.
#include <string>

#include <GLES3/gl3.h>

namespace ca::gl {

// Variants by #define: GRID (floor tiles), FACING (discs turned to the camera), VERTEX_LIT
// (lighting and fog worked out at the vertices, for small things far off) and FLAT (flat
// faces: only the rim and fog per pixel).
extern const char* const kMeshVertex;      // unit shapes, one instance per renderer
extern const char* const kStickmanVertex;  // the posed rig, one instance per stickman
extern const char* const kLitFragment;     // hemisphere + sun, fog
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUIVertex;
extern const char* const kUIFragment;

// Compiles and links; 0 and a message in `error` on failure. `defines` ("#define X 1\n"
// lines) goes into both sources after their #version line: a variant of a program built
// for one use, since a software GPU runs both sides of a branch that its pixels disagree on
// (and often both sides anyway).
GLuint BuildProgram(const char* vertex, const char* fragment, std::string& error,
                    const std::string& defines = {});

}  // namespace ca::gl
