#include "platform/render/gl/GLShaders.h"

#include <vector>

namespace ca::gl {

// Attribute locations are fixed in the sources so every program shares the VAO layouts of
// the renderer: 0 position (a quad corner for shadows and particles), 1 normal, 2 rig part,
// 3 the copy of the mesh in its batch.
//
// Instances are drawn in batches: a batch mesh holds the shape many times over, and each
// copy reads its instance's data (6 vec4s for a mesh, 19 for a stickman, 2 for a shadow, 3
// for a particle) from a float texture, as many instances a row as fit in 2,048 texels, the
// least width OpenGL ES 3 promises: a software GPU pays a set-up for every instance of an
// instanced draw, but not for the copies in one mesh. GLRenderer::DrawBatched fills it.
#define CA_INSTANCE_FETCH(VEC4S)                          \
    "layout(location = 3) in float aCopy;\n"              \
    "uniform highp sampler2D uInstances;\n"               \
    "uniform int uBase;\n"                                \
    "const int kPerRow = 2048 / " #VEC4S                  \
    ";\n"                                                 \
    "vec4 Instance(int k) {\n"                            \
    "    int i = uBase + int(aCopy + 0.5);\n"             \
    "    return texelFetch(uInstances, ivec2(k + " #VEC4S \
    " * (i % kPerRow), i / kPerRow), 0);\n"               \
    "}\n"

// The look, shared by the fragment shader and, in the VERTEX_LIT variants (small things far
// off: the low rig, low shapes, discs), by the vertex shaders, which then hand the fragment
// shader a finished colour: a software GPU pays for every pixel's lighting, and over a few
// screen pixels of a low mesh a colour worked out at its corners looks the same. In the FLAT
// variant (flat faces: boxes, planes, rings) the vertices work out what depends only on the
// face's normal, which is the same all over the face, and the pixels only the rim and fog.
#define CA_LIGHTING                                                                                \
    "uniform vec3 uCameraPosition;\n"                                                              \
    "uniform vec3 uLightDirection;  // the way the sunlight travels\n"                             \
    "uniform vec3 uLightColor;\n"                                                                  \
    "uniform vec3 uSkyColor;\n"                                                                    \
    "uniform vec3 uGroundColor;\n"                                                                 \
    "uniform vec3 uFogColor;\n"                                                                    \
    "uniform vec2 uFogRange;\n"                                                                    \
    "// Soft look: hemisphere light from the sky and the ground, a wrapped sun, and a faint rim\n" \
    "// so figures stand out from the floor. n and toEye are of unit length.\n"                    \
    "vec3 Diffuse(vec3 base, vec3 n) {\n"                                                          \
    "    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);\n"                          \
    "    float sun = max((dot(n, -uLightDirection) + 0.6) / 1.6, 0.0);\n"                          \
    "    return base * (ambient + uLightColor * sun);\n"                                           \
    "}\n"                                                                                          \
    "vec3 RimColor(vec3 base) { return 0.16 * mix(vec3(1.0), base, 0.4); }\n"                      \
    "float Rim(vec3 n, vec3 toEye) {\n"                                                            \
    "    float edge = 1.0 - max(dot(n, toEye), 0.0);\n"                                            \
    "    return edge * edge * edge;\n"                                                             \
    "}\n"                                                                                          \
    "vec3 Light(vec3 base, vec3 n, vec3 world) {\n"                                                \
    "    vec3 toEye = normalize(uCameraPosition - world);\n"                                       \
    "    return Diffuse(base, n) + Rim(n, toEye) * RimColor(base);\n"                              \
    "}\n"                                                                                          \
    "vec3 Fog(vec3 color, vec3 world) {\n"                                                         \
    "    float fog = smoothstep(uFogRange.x, uFogRange.y, distance(uCameraPosition, world));\n"    \
    "    return mix(color, uFogColor, fog);\n"                                                     \
    "}\n"

const char* const kMeshVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
)" CA_INSTANCE_FETCH(6) R"(
uniform mat4 uViewProjection;
)" CA_LIGHTING R"(
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uCameraForward;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec2 vParams;
#ifdef FLAT
out vec3 vRimColor;
#endif
void main() {
    vec4 aModel0 = Instance(0), aModel1 = Instance(1), aModel2 = Instance(2);
    vec4 aModel3 = Instance(3), aColor = Instance(4), aParams = Instance(5);
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
#ifdef FACING
    // A disc turned to face the camera, as wide as the ball it stands for.
    float r = sqrt(max(max(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz)),
                       dot(aModel2.xyz, aModel2.xyz)));
    vec4 world =
        vec4(aModel3.xyz + (uCameraRight * aPosition.x + uCameraUp * aPosition.y) * r, 1.0);
    vNormal = -uCameraForward;
#else
    vec4 world = model * vec4(aPosition, 1.0);
    // Normals of a rotated, stretched shape: divide by the squared scale, then rotate.
    vec3 s = vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz),
                  dot(aModel2.xyz, aModel2.xyz));
    vNormal = mat3(model) * (aNormal / max(s, vec3(1e-8)));
#endif
    vWorld = world.xyz;
#if defined(VERTEX_LIT)
    vec3 lit = aParams.x < 0.5 ? Light(aColor.rgb, normalize(vNormal), world.xyz) : aColor.rgb;
    vColor = vec4(Fog(lit, world.xyz), aColor.a);
#elif defined(FLAT)
    vNormal = normalize(vNormal);
    bool unlit = aParams.x > 0.5;
    vColor = vec4(unlit ? aColor.rgb : Diffuse(aColor.rgb, vNormal), aColor.a);
    vRimColor = unlit ? vec3(0.0) : RimColor(aColor.rgb);
#else
    vColor = aColor;
#endif
    vParams = aParams.xy;
    gl_Position = uViewProjection * world;
}
)";

// A stickman's instance is its colour and, for each of the six parts, the top three rows
// of the matrix that takes the part's own space to the world (the object's matrix times
// PoseMatrices' part matrix, worked out once per stickman on the CPU). Each vertex reads
// only its own part. Stickmen are scaled evenly (MeshRenderer draws them at one scale on
// every axis), so the matrix turns normals too.
const char* const kStickmanVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aPart;
)" CA_INSTANCE_FETCH(19) R"(
uniform mat4 uViewProjection;
)" CA_LIGHTING R"(
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec2 vParams;
void main() {
    int row = 1 + 3 * int(aPart + 0.5);
    vec4 r0 = Instance(row), r1 = Instance(row + 1), r2 = Instance(row + 2);
    vec4 p = vec4(aPosition, 1.0);
    vec4 world = vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);
    vNormal = vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal));
    vWorld = world.xyz;
    vColor = Instance(0);
#ifdef VERTEX_LIT
    vColor.rgb = Fog(Light(vColor.rgb, normalize(vNormal), vWorld), vWorld);
#endif
    vParams = vec2(0.0);
    gl_Position = uViewProjection * world;
}
)";

const char* const kLitFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec2 vParams;  // x: unlit, y: grid spacing
)" CA_LIGHTING R"(
#ifdef FLAT
in vec3 vRimColor;
#endif
out vec4 fragColor;
void main() {
#ifdef VERTEX_LIT
    fragColor = vColor;
#else
#ifdef FLAT
    vec3 color = vColor.rgb + Rim(vNormal, normalize(uCameraPosition - vWorld)) * vRimColor;
#else
    vec3 color = vParams.x < 0.5 ? Light(vColor.rgb, normalize(vNormal), vWorld) : vColor.rgb;
#endif
#ifdef GRID
    if (vParams.y > 0.0) {
        vec2 g = vWorld.xz / vParams.y;
        vec2 w = max(fwidth(g), vec2(1e-4));
        vec2 l = abs(fract(g - 0.5) - 0.5) / w;
        float line = 1.0 - min(min(l.x, l.y) / 1.2, 1.0);
        float tile = mod(floor(g.x) + floor(g.y), 2.0);
        color *= 1.0 - 0.035 * tile;
        color = mix(color, color * 0.78, line * 0.7);
    }
#endif
    fragColor = vec4(Fog(color, vWorld), vColor.a);
#endif
}
)";

const char* const kShadowVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aCorner;
)" CA_INSTANCE_FETCH(2) R"(
uniform mat4 uViewProjection;
out vec2 vCorner;
out float vDarkness;
void main() {
    vec4 aCentreRadius = Instance(0), aParams = Instance(1);
    vec3 p = aCentreRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * aCentreRadius.w;
    p.y += 0.015;
    vCorner = aCorner;
    vDarkness = aParams.x;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

const char* const kShadowFragment = R"(#version 300 es
precision highp float;
in vec2 vCorner;
in float vDarkness;
out vec4 fragColor;
void main() {
    float d = length(vCorner);
    float a = vDarkness * (1.0 - smoothstep(0.35, 1.0, d));
    fragColor = vec4(0.05, 0.07, 0.15, a);
}
)";

const char* const kParticleVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aCorner;
)" CA_INSTANCE_FETCH(3) R"(
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vCorner;
out vec4 vColor;
flat out int vShape;
void main() {
    vec4 aCentreSize = Instance(0), aColor = Instance(1), aParams = Instance(2);
    float c = cos(aParams.y), s = sin(aParams.y);
    vec2 corner = mat2(c, s, -s, c) * aCorner;
    vec4 p = uView * vec4(aCentreSize.xyz, 1.0);
    p.xy += corner * aCentreSize.w * 0.5;
    vCorner = aCorner;
    vColor = aColor;
    vShape = int(aParams.x + 0.5);
    gl_Position = uProjection * p;
}
)";

const char* const kParticleFragment = R"(#version 300 es
precision highp float;
in vec2 vCorner;
in vec4 vColor;
flat in int vShape;
uniform float uAdditive;
out vec4 fragColor;
void main() {
    float a;
    if (vShape == 1) {
        float d = length(vec2(vCorner.x, vCorner.y * 3.0));
        a = 1.0 - smoothstep(0.2, 1.0, d);
    } else if (vShape == 2) {
        float d = length(vCorner);
        a = 1.0 - smoothstep(0.0, 0.12, abs(d - 0.85));
    } else if (vShape == 3) {
        float d = length(vCorner);
        a = 1.0 - smoothstep(0.45, 1.0, d);
    } else {
        float d = length(vCorner);
        a = 1.0 - smoothstep(0.0, 1.0, d);
        a *= a;
    }
    a *= vColor.a;
    if (a < 0.004) discard;
    // Glow adds light (premultiplied); smoke covers what is behind it.
    fragColor = uAdditive > 0.5 ? vec4(vColor.rgb * a, a) : vec4(vColor.rgb, a);
}
)";

const char* const kUIVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec4 vParams;
void main() {
    vUV = aUV;
    vColor = aColor;
    vParams = aParams;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUIFragment = R"(#version 300 es
precision highp float;
in vec2 vUV;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uAtlas;
uniform float uDistanceScale;
out vec4 fragColor;

float Coverage(float d) { return clamp(0.5 - d, 0.0, 1.0); }  // d: pixels outside the edge
float Box(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float Triangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}

// Built once per shape (SHAPE, the UIShape's number; 6 and over: the skull), and each run
// of quads of one shape drawn with its own: a software GPU would run every shape's code for
// every pixel of one program that branches on the shape.
void main() {
#if SHAPE == 0
    float dist = (texture(uAtlas, vUV).r * 255.0 - 128.0) / uDistanceScale * vParams.y;
    float fill = clamp(dist + 0.5, 0.0, 1.0);
    float outer = vParams.z > 0.0 ? clamp(dist + vParams.z + 0.5, 0.0, 1.0) : fill;
    float lum = dot(vColor.rgb, vec3(0.299, 0.587, 0.114));
    vec3 rim = lum > 0.35 ? vec3(0.07, 0.08, 0.14) : vec3(1.0);
    vec3 rgb = mix(rim, vColor.rgb, outer > 0.0 ? fill / outer : 1.0);
    fragColor = vec4(rgb, outer * vColor.a);
#elif SHAPE == 2
    fragColor = vColor;
#else
    vec2 size = vParams.yz;
    vec2 p = (vUV - 0.5) * size;
    float unit = min(size.x, size.y) * 0.5;
    vec3 color = vColor.rgb;
    float d;         // signed distance to the shape's edge in pixels
    float rimWidth;  // a darker band inside the edge (negative: a dark outline outside)
#if SHAPE == 1
    d = Box(p, size * 0.5, vParams.w);
    rimWidth = clamp(unit * 0.08, 1.5, 4.0);
    color *= 1.0 + 0.10 * (vUV.y - 0.5);
#elif SHAPE == 3
    d = length(p) - unit;
    rimWidth = clamp(unit * 0.1, 1.5, 4.0);
#elif SHAPE == 4
    d = abs(length(p) - unit * 0.9) - unit * 0.08;
    rimWidth = 0.0;
#elif SHAPE == 5
    vec2 q = p / unit;
    d = Triangle(q, vec2(0.0, 0.9), vec2(0.75, -0.55), vec2(-0.75, -0.55));
    d = max(d, -Triangle(q, vec2(0.0, -0.15), vec2(0.45, -0.75), vec2(-0.45, -0.75)));
    d *= unit;
    rimWidth = -clamp(unit * 0.12, 1.5, 4.0);
#else
    vec2 q = p / unit;
    float head = length(q - vec2(0.0, 0.15)) - 0.72;
    float jaw = Box(q - vec2(0.0, -0.55), vec2(0.38, 0.3), 0.12);
    d = min(head, jaw);
    float eyes = min(length(q - vec2(-0.3, 0.12)) - 0.2, length(q - vec2(0.3, 0.12)) - 0.2);
    float nose = Triangle(q, vec2(0.0, -0.12), vec2(0.1, -0.3), vec2(-0.1, -0.3));
    d = max(d, -min(eyes, nose));
    d *= unit;
    rimWidth = -clamp(unit * 0.1, 1.5, 4.0);
#endif
    float alpha;
    if (rimWidth >= 0.0) {
        alpha = Coverage(d);
        color = mix(color * 0.68, color, Coverage(d + rimWidth));
    } else {
        alpha = Coverage(d + rimWidth);
        color = mix(vec3(0.07, 0.08, 0.14), color, Coverage(d));
    }
    fragColor = vec4(color, alpha * vColor.a);
#endif
}
)";

namespace {
GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        std::vector<char> log(size_t(n > 1 ? n : 1));
        glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
                log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The source with `defines` after its first line (the #version line, which must come first).
std::string WithDefines(const char* source, const std::string& defines) {
    std::string s(source);
    const size_t line = s.find('\n');
    s.insert(line == std::string::npos ? s.size() : line + 1, defines);
    return s;
}
}  // namespace

GLuint BuildProgram(const char* vertex, const char* fragment, std::string& error,
                    const std::string& defines) {
    GLuint vs = Compile(GL_VERTEX_SHADER, WithDefines(vertex, defines).c_str(), error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, WithDefines(fragment, defines).c_str(), error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
        std::vector<char> log(size_t(n > 1 ? n : 1));
        glGetProgramInfoLog(p, GLsizei(log.size()), nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace ca::gl
