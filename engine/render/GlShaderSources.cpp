/*
 * Holds the GLSL 3.30 sources for meshes, UI quads and billboards. The UI and billboard fragment
 * shaders are joined at run time from a version line, a shared set of distance functions and their
 * own body; the others are complete literals. Names and types passed between a vertex shader and
 * its fragment shader must match, and the attribute locations must agree with the vertex layouts
 * the passes set up. UI and billboards output premultiplied colour, while meshes leave colour
 * unmultiplied.
 */
#include "engine/render/GlShaderSources.h"

#include <string>

namespace engine {

namespace {

// Signed distances (negative inside) of the UI shapes, in the units of p, for a shape filling
// the box of half size hs centred at the origin. Shape numbers follow UiShape.
const char* const kShapeFunctions = R"(
float Dot2(vec2 v) { return dot(v, v); }

float SdBox(vec2 p, vec2 b) {
    vec2 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}

// A cheap ellipse distance, exact for circles.
float SdEllipse(vec2 p, vec2 r) {
    float k0 = length(p / r);
    float k1 = length(p / (r * r));
    return k1 > 0.0 ? k0 * (k0 - 1.0) / k1 : -min(r.x, r.y);
}

// Five points, one straight up; rf sets how deep the notches are.
float SdStar5(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

// Tip at the origin, lobes reaching y = 1.1036 and x = +-0.6036.
float SdHeart(vec2 p) {
    p.x = abs(p.x);
    if (p.y + p.x > 1.0)
        return sqrt(Dot2(p - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0;
    return sqrt(min(Dot2(p - vec2(0.0, 1.0)), Dot2(p - 0.5 * max(p.x + p.y, 0.0)))) * sign(p.x - p.y);
}

// Pointing up, filling the box of half size hs (the distance is exact along the edges' normals).
float SdTriangle(vec2 p, vec2 hs) {
    vec2 n = normalize(vec2(2.0 * hs.y, hs.x));
    return max(dot(vec2(abs(p.x), p.y) - vec2(0.0, hs.y), n), -p.y - hs.y);
}

float SdDiamond(vec2 p, vec2 hs) {
    vec2 n = normalize(hs.yx);
    return dot(abs(p) - vec2(hs.x, 0.0), n);
}

float SdCross(vec2 p, vec2 hs) {
    float arm = 0.34 * min(hs.x, hs.y);
    return min(SdBox(p, vec2(hs.x, arm)), SdBox(p, vec2(arm, hs.y)));
}

float SdHexagon(vec2 p, vec2 hs) {
    const vec3 k = vec3(-0.866025404, 0.5, 0.577350269);
    float r = min(hs.x * 0.866025404, hs.y);
    p = abs(p);
    p -= 2.0 * min(dot(k.xy, p), 0.0) * k.xy;
    p -= vec2(clamp(p.x, -k.z * r, k.z * r), r);
    return length(p) * sign(p.y);
}

float SdMoon(vec2 p, vec2 hs) {
    float r = min(hs.x, hs.y);
    return max(length(p) - r, -(length(p - vec2(0.45 * r, 0.15 * r)) - 0.78 * r));
}

float ShapeDistance(vec2 p, vec2 hs, int shape, float cornerRadius, float ringThickness) {
    if (shape == 1) {
        float r = clamp(cornerRadius, 0.0, min(hs.x, hs.y));
        return SdBox(p, hs - r) - r;
    }
    if (shape == 2)
        return SdEllipse(p, hs);
    if (shape == 3) {
        float d = SdEllipse(p, hs);
        return max(d, -d - ringThickness * min(hs.x, hs.y));
    }
    if (shape == 4) {
        // The star's box is 1.902 r wide and 1.809 r tall, its centre 0.0955 r below the tip's circle centre.
        float r = min(hs.x / 0.9511, hs.y / 0.9045);
        return SdStar5(p + vec2(0.0, 0.0955 * r), r, 0.5);
    }
    if (shape == 5) {
        float s = min(hs.x / 0.6036, hs.y / 0.5518);
        return SdHeart(p / s + vec2(0.0, 0.5518)) * s;
    }
    if (shape == 6)
        return SdTriangle(p, hs);
    if (shape == 7)
        return SdDiamond(p, hs);
    if (shape == 8)
        return SdCross(p, hs);
    if (shape == 9)
        return SdHexagon(p, hs);
    if (shape == 10)
        return SdMoon(p, hs);
    if (shape == 11)
        return SdTriangle(vec2(p.x, -p.y), hs);
    if (shape == 12)
        return SdCross(vec2(p.x + p.y, p.y - p.x) * 0.7071068, vec2(min(hs.x, hs.y)));
    return SdBox(p, hs);
}

// Coverage of a pixel by the inside of a distance field, one pixel of soft edge.
float EdgeCoverage(float d) {
    float w = length(vec2(dFdx(d), dFdy(d)));
    return clamp(0.5 - d / max(w, 1e-5), 0.0, 1.0);
}
)";

// #version must precede all other code, so a body must not bring its own, and the functions come
// before the body because GLSL needs them declared first. EdgeCoverage divides the distance by its
// change per pixel: 0.5 on the edge, 1 from half a pixel inside. ShapeDistance scales fixed shapes
// to fit: a heart in half size 30 x 30 gets s = min(49.7, 54.4) = 49.7, and its distance is
// multiplied back by s.
std::string Fragment(const char* body) {
    return std::string("#version 330 core\n") + kShapeFunctions + body;
}

// Adding 0.5 before int() rounds numbers carried as floats. A horizontal fill of 0.25 on a 200
// wide quad ends at 50, with coverage 0.5 there and 1 at 49.5. The radial fill measures arc length
// to the nearer end of the sweep; past the end it turns negative and clamps to 0. With y up,
// origin 0 starts at the bottom and runs clockwise to the left. The font's red channel is copied
// to all four components, so glyphs are premultiplied like pictures.
const char* const kUiFragmentBody = R"(
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in vec2 vSize;
flat in vec4 vShape; // shape, texture mode (0 none, 1 picture, 2 font atlas), corner radius, ring thickness
flat in vec4 vFill;  // method, amount, origin, clockwise
flat in vec4 vClip;  // the visible screen box: x0, y0, x1, y1
in vec2 vScreen;
uniform sampler2D uPicture;
uniform sampler2D uFont;
out vec4 oColor;

const float kTwoPi = 6.28318530718;

float FillCoverage(vec2 local, vec2 size) {
    int method = int(vFill.x + 0.5);
    float amount = vFill.y;
    int origin = int(vFill.z + 0.5);
    if (method == 0 || amount >= 1.0)
        return 1.0;
    if (amount <= 0.0)
        return 0.0;
    if (method == 1) {
        float x = origin == 0 ? local.x : 1.0 - local.x;
        return clamp((amount - x) * size.x + 0.5, 0.0, 1.0);
    }
    if (method == 2) {
        float y = origin == 0 ? local.y : 1.0 - local.y;
        return clamp((amount - y) * size.y + 0.5, 0.0, 1.0);
    }
    vec2 p = (local - 0.5) * size;
    vec2 start = origin == 0 ? vec2(0.0, -1.0) : origin == 1 ? vec2(1.0, 0.0) : origin == 2 ? vec2(0.0, 1.0) : vec2(-1.0, 0.0);
    // Angle from the start direction, growing clockwise on screen.
    float angle = atan(p.x * start.y - p.y * start.x, dot(p, start));
    if (vFill.w < 0.5)
        angle = -angle;
    if (angle < 0.0)
        angle += kTwoPi;
    return clamp(min(angle, amount * kTwoPi - angle) * length(p) + 0.5, 0.0, 1.0);
}

void main() {
    if (vScreen.x < vClip.x || vScreen.y < vClip.y || vScreen.x > vClip.z || vScreen.y > vClip.w)
        discard;
    int shape = int(vShape.x + 0.5);
    int textureMode = int(vShape.y + 0.5);
    vec2 size = max(vSize, vec2(1e-3));
    float coverage = shape == 0 ? 1.0 : EdgeCoverage(ShapeDistance((vLocal - 0.5) * size, size * 0.5, shape, vShape.z, vShape.w));
    coverage *= FillCoverage(vLocal, size);
    vec4 texel = vec4(1.0);
    if (textureMode == 1)
        texel = texture(uPicture, vUv);
    else if (textureMode == 2)
        texel = vec4(texture(uFont, vUv).r);
    // Pictures are stored premultiplied; so is the output.
    oColor = vec4(vColor.rgb * vColor.a, vColor.a) * texel * coverage;
}
)";

// Distances are in fractions of the quad, as vCorner runs from -0.5 to 0.5; EdgeCoverage still
// softens about one screen pixel at any size. The corner radius is fixed at 0.15, and a ring is
// 0.3 * 0.5 = 0.15 of the quad thick. Pixels with zero coverage are not discarded, so they would
// still write depth if depth writes were on.
const char* const kBillboardFragmentBody = R"(
in vec2 vCorner;
in vec4 vColor;
flat in int vShape;
out vec4 oColor;

void main() {
    float coverage = vShape == 0 ? 1.0 : EdgeCoverage(ShapeDistance(vCorner, vec2(0.5), vShape, 0.15, 0.3));
    oColor = vec4(vColor.rgb * vColor.a, vColor.a) * coverage;
}
)";

} // namespace

// The model matrix arrives as four columns in locations 2 to 5. Normals have their own matrix
// because non-uniform scaling by the model matrix would tilt them off the surface; their length is
// restored in the fragment shader.
const char* GlShaderSources::MeshVertex() {
    return R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;

void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = iColor;
    gl_Position = uViewProjection * world;
}
)";
}

// uLightDirection and uCameraForward are used without normalising, so they must be unit vectors.
// Wrapped light, squared, is 1 facing the light, 0.25 side-on and 0 facing away. Ambient blends
// from ground to sky as the normal turns upwards. The rim term grows towards the outline: at
// facing 0.5 it is 0.125 of uRim. With an orthographic camera all view rays are parallel, so one
// direction serves for every pixel.
const char* GlShaderSources::MeshFragment() {
    return R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLightDirection; // towards the light
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uSpecular;
uniform float uShininess;
uniform float uRim;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform int uOrthographic;
out vec4 oColor;

void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uOrthographic != 0 ? -uCameraForward : normalize(uCameraPosition - vWorldPosition);
    // Wrapped diffuse keeps the shadow side soft, as toys under a big window light look.
    float wrap = dot(n, uLightDirection) * 0.5 + 0.5;
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 color = vColor.rgb * (ambient + uLightColor * wrap * wrap);
    vec3 halfway = normalize(uLightDirection + toEye);
    color += uLightColor * uSpecular * pow(max(dot(n, halfway), 0.0), uShininess);
    float facing = clamp(dot(n, toEye), 0.0, 1.0);
    color += uRim * pow(1.0 - facing, 3.0) * mix(vec3(1.0), vColor.rgb, 0.5);
    oColor = vec4(color, vColor.a);
}
)";
}

// Positions share the units of uScreenSize, with the origin at the bottom left: on 800 x 600,
// (400, 300) maps to the centre and (0, 0) to (-1, -1). vScreen passes the same units on for the
// clip test. Flat outputs take their value from a single vertex of each triangle, so all vertices
// of a quad must carry the same size, shape, fill and clip.
const char* GlShaderSources::UiVertex() {
    return R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aSize;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec4 aFill;
layout(location = 7) in vec4 aClip;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out vec2 vSize;
flat out vec4 vShape;
flat out vec4 vFill;
flat out vec4 vClip;
out vec2 vScreen;

void main() {
    vClip = aClip;
    vScreen = aPosition;
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vSize = aSize;
    vShape = aShape;
    vFill = aFill;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

const char* GlShaderSources::UiFragment() {
    // Static so the text is joined once, on the first call, and the returned pointer stays valid
    // afterwards; a local string would leave it dangling.
    static const std::string source = Fragment(kUiFragmentBody);
    return source.c_str();
}

// The angle is in degrees and turns counterclockwise as seen by the camera: at 90, corner (0.5, 0)
// moves to (0, 0.5). vCorner keeps the unturned corner, so the shape rotates with its quad.
// Corners span one unit, so w is the full side length, provided uCameraRight and uCameraUp are
// unit vectors.
const char* GlShaderSources::BillboardVertex() {
    return R"(#version 330 core
layout(location = 0) in vec2 aCorner;     // -0.5 ... 0.5
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec2 iRotationShape;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
flat out int vShape;

void main() {
    float angle = radians(iRotationShape.x);
    vec2 turned = mat2(cos(angle), sin(angle), -sin(angle), cos(angle)) * aCorner;
    vec3 world = iPositionSize.xyz + (uCameraRight * turned.x + uCameraUp * turned.y) * iPositionSize.w;
    vCorner = aCorner;
    vColor = iColor;
    vShape = int(iRotationShape.y + 0.5);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";
}

const char* GlShaderSources::BillboardFragment() {
    // Kept static for the same reason as in UiFragment: the caller receives a pointer into this
    // string.
    static const std::string source = Fragment(kBillboardFragmentBody);
    return source.c_str();
}

} // namespace engine
