// Shader sources by name: a file of that name overrides the built-in text.
//
// The built-in texts: thirteen shaders (a vertex and a fragment text each)
// and four include texts.  They are written for the preprocessing of
// Shader::precompile, which inserts SI_LIGHTS, the stage define
// (SI_VERTEX, SI_FRAGMENT), the specialisation constants (S_...) and the
// capability defines (SI_FRAMEBUFFER_SRGB, SI_TEX_SAMPLER_SRGB,
// SI_FBO_DEPTH_ATTACHMENT) after the version line.  Vertex inputs carry
// the mesh attribute names; every fragment text writes "fragColor";
// engine uniforms begin with "g_".  Lighting works in linear space:
// texture colours are decoded on reading and encoded for the framebuffer
// on writing (sre_utils_incl.glsl).
#include <fstream>
#include <iterator>
#include <map>

#include "sre/Shader.hpp"

namespace sre {

namespace {

// The per-pass block (std140; the offsets are those the render pass
// writes) and the per-draw matrices.
const char* const kGlobalUniforms = R"(#if __VERSION__ > 100
layout(std140) uniform g_global_uniforms {
    mat4 g_view;                              // offset 0
    mat4 g_projection;                        // offset 64
    vec4 g_viewport;                          // offset 128: width, height, x, y
    vec4 g_cameraPos;                         // offset 144
    vec4 g_ambientLight;                      // offset 160
#if SI_LIGHTS > 0
    vec4 g_lightColorRange[SI_LIGHTS];        // offset 176: colour, range
    vec4 g_lightPosType[SI_LIGHTS];           // offset 176 + 16 SI_LIGHTS
#endif
};
#else
uniform mat4 g_view;
uniform mat4 g_projection;
uniform vec4 g_viewport;
uniform vec4 g_cameraPos;
uniform vec4 g_ambientLight;
#if SI_LIGHTS > 0
uniform vec4 g_lightColorRange[SI_LIGHTS];
uniform vec4 g_lightPosType[SI_LIGHTS];
#endif
#endif
uniform mat4 g_model;
uniform mat3 g_model_it;
uniform mat3 g_model_view_it;)";

// Colour space helpers, gamma 2.2 where the hardware does not convert.
const char* const kUtils = R"(vec4 toLinear(vec4 colour) {
#ifdef SI_TEX_SAMPLER_SRGB
    return colour;
#else
    return vec4(pow(colour.rgb, vec3(2.2)), colour.a);
#endif
}

vec4 toOutput(vec4 colour) {
#ifdef SI_FRAMEBUFFER_SRGB
    return colour;
#else
    return vec4(pow(colour.rgb, vec3(1.0 / 2.2)), colour.a);
#endif
}

vec4 toOutput(vec3 rgb, float alpha) {
    return toOutput(vec4(rgb, alpha));
})";

// Normals: the tangent frame in the vertex stage, the shading normal in
// the fragment stage (normal map, tangents or screen-space derivatives).
const char* const kNormalMap = R"(#ifdef SI_VERTEX
mat3 computeTBN(mat3 modelInverseTranspose, vec3 normal, vec4 tangent) {
    vec3 n = normalize(modelInverseTranspose * normal);
    vec3 t = normalize(modelInverseTranspose * tangent.xyz);
    vec3 b = cross(n, t) * tangent.w;
    return mat3(t, b, n);
}
#endif
#ifdef SI_FRAGMENT
vec3 getNormal() {
#ifdef S_NORMALMAP
#ifdef S_TANGENTS
    mat3 frame = vTBN;
#else
    vec3 dPosX = dFdx(vWsPos);
    vec3 dPosY = dFdy(vWsPos);
    vec2 dUVX = dFdx(vUV);
    vec2 dUVY = dFdy(vUV);
    vec3 t = (dUVY.t * dPosX - dUVX.t * dPosY) / (dUVX.s * dUVY.t - dUVY.s * dUVX.t);
    vec3 ng = normalize(vNormal);
    t = normalize(t - ng * dot(ng, t));
    vec3 b = normalize(cross(ng, t));
    mat3 frame = mat3(t, b, ng);
#endif
    vec3 texel = texture(normalTex, vUV).rgb;
    vec3 n = normalize(frame * ((2.0 * texel - 1.0) * vec3(normalScale, normalScale, 1.0)));
#else
    vec3 n = normalize(vNormal);
#endif
#ifdef S_TWO_SIDED
    if (!gl_FrontFacing) {
        n = -n;
    }
#endif
    return n;
}
#endif)";

// Lights: the slot code in the fourth component of g_lightPosType is
// 0 directional (xyz towards the light), 1 point (xyz its position),
// 2 none.
const char* const kLight = R"(#ifdef S_SHADOW
in vec4 vShadowmapCoord;
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
#define SHADOW_PRECISION highp
#else
#define SHADOW_PRECISION mediump
#endif
#else
#define SHADOW_PRECISION
#endif
#ifdef SI_FBO_DEPTH_ATTACHMENT
uniform SHADOW_PRECISION sampler2DShadow shadowMap;
#else
uniform SHADOW_PRECISION sampler2D shadowMap;
#endif
#endif

// rgb: colour of the highlight; a: its exponent (0 or less: no highlight).
uniform vec4 specularity;

float unpackDepth(const in vec4 rgbaDepth) {
    const vec4 bitShift = vec4(1.0 / (256.0 * 256.0 * 256.0), 1.0 / (256.0 * 256.0), 1.0 / 256.0, 1.0);
    return dot(rgbaDepth, bitShift);
}

// 1 lit, 0 in shadow.
float getShadow() {
#ifndef S_SHADOW
    return 0.0;
#else
#ifdef GL_ES
    if (vShadowmapCoord.x < 0.0 || vShadowmapCoord.y < 0.0 ||
        vShadowmapCoord.x > vShadowmapCoord.w || vShadowmapCoord.y > vShadowmapCoord.w) {
        return 1.0;
    }
#endif
#ifdef SI_FBO_DEPTH_ATTACHMENT
    return textureProj(shadowMap, vShadowmapCoord);
#else
    vec3 c = vShadowmapCoord.xyz / vShadowmapCoord.w;
    return unpackDepth(texture(shadowMap, c.xy)) > c.z ? 1.0 : 0.0;
#endif
#endif
}

// The attenuation of a light at a point, and the unit direction towards it.
float lightDirectionAndAttenuation(vec4 lightPosType, float lightRange, vec3 position, bool useShadow,
                                   out vec3 lightDirection) {
    if (lightPosType.w == 0.0) {
        lightDirection = lightPosType.xyz;
        float attenuation = 1.0;
#ifdef S_SHADOW
        if (useShadow) {
            attenuation = getShadow();
        }
#endif
        return attenuation;
    }
    if (lightPosType.w == 1.0) {
        vec3 toLight = lightPosType.xyz - position;
        float lightDistance = length(toLight);
        lightDirection = toLight / lightDistance;
        if (lightRange <= 0.0) {
            return 1.0;
        }
        if (lightDistance >= lightRange) {
            return 0.0;
        }
        return pow(1.0 - lightDistance / lightRange, 1.5);
    }
    lightDirection = vec3(0.0);
    return 0.0;
}

// Diffuse light (at least the ambient light) and the highlight, with the
// Blinn-Phong half vector or the Phong reflection.
vec3 computeLight(vec3 wsPos, vec3 wsCameraPos, vec3 normal, bool blinn, out vec3 specularOut) {
    specularOut = vec3(0.0);
    vec3 lightColour = vec3(0.0);
#if SI_LIGHTS > 0
    vec3 toCamera = normalize(wsCameraPos - wsPos);
    for (int i = 0; i < SI_LIGHTS; i++) {
        vec3 lightDirection;
        float attenuation = lightDirectionAndAttenuation(g_lightPosType[i], g_lightColorRange[i].w, wsPos, i == 0,
                                                         lightDirection);
        if (attenuation <= 0.0) {
            continue;
        }
        float diffuse = dot(lightDirection, normal);
        if (diffuse > 0.0) {
            lightColour += attenuation * diffuse * g_lightColorRange[i].rgb;
        }
        if (specularity.a > 0.0) {
            float s = blinn ? dot(normal, normalize(lightDirection + toCamera))
                            : dot(toCamera, reflect(-lightDirection, normal));
            if (s > 0.0) {
                specularOut += specularity.rgb * pow(s, specularity.a) * attenuation;
            }
        }
    }
#endif
    return max(g_ambientLight.rgb, lightColour);
}

vec3 computeLightBlinnPhong(vec3 wsPos, vec3 wsCameraPos, vec3 normal, out vec3 specularOut) {
    return computeLight(wsPos, wsCameraPos, normal, true, specularOut);
}

vec3 computeLightPhong(vec3 wsPos, vec3 wsCameraPos, vec3 normal, out vec3 specularOut) {
    return computeLight(wsPos, wsCameraPos, normal, false, specularOut);
})";

// Only uv.xy is passed on; the z and w of the attribute serve shaders such as the particle one,
// where they hold cell size and rotation. The include line has to be replaced by the text of that
// name before compilation, since GLSL has no include and the g_ matrices would otherwise be
// undeclared. S_VERTEX_COLOR must be set alike for both stages: the fragment text declares vColor
// as an input under the same define and needs this output to link.
const char* const kUnlitVert = R"(#version 330
in vec3 position;
in vec3 normal;
in vec4 uv;
#ifdef S_VERTEX_COLOR
in vec4 vertex_color;
out vec4 vColor;
#endif
out vec2 vUV;

#pragma include "global_uniforms_incl.glsl"

void main() {
    gl_Position = g_projection * g_view * g_model * vec4(position, 1.0);
    vUV = uv.xy;
#ifdef S_VERTEX_COLOR
    vColor = vertex_color;
#endif
})";

// Products are formed in linear space: the texel is decoded first, multiplied by the tint, and
// encoded last. With neither sRGB define, a texel channel of 0.5 decodes to about 0.218; a tint of
// 0.5 makes that 0.109, which is written as about 0.365, not 0.25. The color uniform and vColor
// are not decoded here, so both must already be linear; UniformValueSet converts a Color when it
// is set. Alpha is multiplied too but skips both conversions.
const char* const kUnlitFrag = R"(#version 330
out vec4 fragColor;
in vec2 vUV;
#ifdef S_VERTEX_COLOR
in vec4 vColor;
#endif

uniform vec4 color;
uniform sampler2D tex;

#pragma include "sre_utils_incl.glsl"

void main() {
    vec4 c = color * toLinear(texture(tex, vUV));
#ifdef S_VERTEX_COLOR
    c = c * vColor;
#endif
    fragColor = toOutput(c);
})";

// The tint comes with each vertex and not from a uniform, so sprites of different tints can share
// one mesh and one draw. Unlike in the unlit shader, vertex_color is declared without a define, so
// no specialisation constant is needed to switch it on, and the fragment text reads vColor
// unconditionally in turn.
const char* const kSpriteVert = R"(#version 330
in vec3 position;
in vec4 uv;
in vec4 vertex_color;
out vec2 vUV;
out vec4 vColor;

#pragma include "global_uniforms_incl.glsl"

void main() {
    gl_Position = g_projection * g_view * g_model * vec4(position, 1.0);
    vUV = uv.xy;
    vColor = vertex_color;
})";

// Only the texel is decoded; vColor enters the product as linear. The result is not premultiplied:
// rgb is left unscaled by alpha, so blending has to apply the alpha itself. Texel and tint alphas
// multiply, so 0.5 and 0.5 give 0.25.
const char* const kSpriteFrag = R"(#version 330
out vec4 fragColor;
in vec2 vUV;
in vec4 vColor;

uniform sampler2D tex;

#pragma include "sre_utils_incl.glsl"

void main() {
    fragColor = toOutput(vColor * toLinear(texture(tex, vUV)));
})";

// The model matrix places the quad in clip space directly.
const char* const kBlitVert = R"(#version 330
in vec3 position;
in vec3 normal;
in vec4 uv;
out vec2 vUV;

#pragma include "global_uniforms_incl.glsl"

void main() {
    gl_Position = g_model * vec4(position, 1.0);
    vUV = uv.xy;
})";

// Decoding and then encoding looks redundant but keeps a copy right in the mixed cases. With
// neither define the powers 2.2 and 1 / 2.2 cancel, and with both defines the two helpers return
// their input. When only SI_TEX_SAMPLER_SRGB is set, the sampler has already decoded the texel, so
// the single power 1 / 2.2 in toOutput is what brings it back; dropping the pair would darken the
// copy.
const char* const kBlitFrag = R"(#version 330
out vec4 fragColor;
in vec2 vUV;

uniform sampler2D tex;

#pragma include "sre_utils_incl.glsl"

void main() {
    fragColor = toOutput(toLinear(texture(tex, vUV)));
})";

// Point sprites: uv holds the corner of the sprite's cell in the texture
// (xy), the cell size (z) and a rotation in radians (w).
const char* const kParticlesVert = R"(#version 330
in vec3 position;
in float particleSize;
in vec4 uv;
in vec4 vertex_color;
out mat3 vUVMat;
out vec3 uvSize;
out vec4 vColor;

#pragma include "global_uniforms_incl.glsl"

mat3 translation(vec2 offset) {
    return mat3(1.0, 0.0, 0.0,
                0.0, 1.0, 0.0,
                offset.x, offset.y, 1.0);
}

mat3 rotation(float angle) {
    float c = cos(angle);
    float s = sin(angle);
    return mat3(c, s, 0.0,
                -s, c, 0.0,
                0.0, 0.0, 1.0);
}

mat3 scaling(float factor) {
    return mat3(factor, 0.0, 0.0,
                0.0, factor, 0.0,
                0.0, 0.0, 1.0);
}

void main() {
    vec4 eyePosition = g_view * g_model * vec4(position, 1.0);
    gl_Position = g_projection * eyePosition;
    // A perspective projection (third column, fourth row non-zero) shrinks
    // distant particles.
    if (g_projection[2][3] != 0.0) {
        gl_PointSize = (g_viewport.y / 600.0) * particleSize / -eyePosition.z;
    } else {
        gl_PointSize = particleSize * (g_viewport.y / 600.0);
    }
    vUVMat = translation(uv.xy) * scaling(uv.z) * translation(vec2(0.5)) * rotation(uv.w) * translation(vec2(-0.5));
    uvSize = uv.xyz;
    vColor = vertex_color;
})";

// vUVMat maps gl_PointCoord, which runs from 0 to 1 over the point, into the sprite's cell,
// turning about the cell's centre. For uv (0.25, 0.5, 0.25, 0) the middle of the point reads the
// texture at (0.375, 0.625). A rotated square sticks out of its cell: with a turn of 45 degrees
// the point's corner (0, 0) lands at y = 0.448, below the cell's edge at 0.5. Such fragments are
// discarded, or they would show texels of neighbouring cells. A point has one vertex, so the
// inputs are constant across it.
const char* const kParticlesFrag = R"(#version 330
out vec4 fragColor;
in mat3 vUVMat;
in vec3 uvSize;
in vec4 vColor;

uniform sampler2D tex;

#pragma include "global_uniforms_incl.glsl"
#pragma include "sre_utils_incl.glsl"

void main() {
    vec2 p = (vUVMat * vec3(gl_PointCoord, 1.0)).xy;
    if (p.x < uvSize.x || p.y < uvSize.y || p.x > uvSize.x + uvSize.z || p.y > uvSize.y + uvSize.z) {
        discard;
    }
    fragColor = toOutput(vColor * toLinear(texture(tex, p)));
})";

// Uses the view and projection of the current pass, so the per-pass block must hold the light's
// matrices while this shader draws. Receivers find the stored depth again through
// shadowViewProjOffset in the standard vertex text. That matrix has to combine the same projection
// and view with a remapping of x, y and z to the range 0 to 1, because getShadow uses the result
// both as texture coordinates and as the depth to compare.
const char* const kShadowVert = R"(#version 330
in vec3 position;

#pragma include "global_uniforms_incl.glsl"

void main() {
    gl_Position = g_projection * g_view * g_model * vec4(position, 1.0);
})";

// Without depth attachments the depth is packed into the colour, most
// significant byte in alpha (unpackDepth reads it back).
const char* const kShadowFrag = R"(#version 330
out vec4 fragColor;

void main() {
#ifdef SI_FBO_DEPTH_ATTACHMENT
    fragColor = vec4(0.0);
#else
    const vec4 bitShift = vec4(256.0 * 256.0 * 256.0, 256.0 * 256.0, 256.0, 1.0);
    const vec4 bitMask = vec4(0.0, 1.0 / 256.0, 1.0 / 256.0, 1.0 / 256.0);
    vec4 depthBytes = fract(gl_FragCoord.z * bitShift);
    depthBytes -= depthBytes.xxyz * bitMask;
    fragColor = depthBytes;
#endif
})";

// The model matrix brings the projection; the view's translation is dropped.
const char* const kSkyboxVert = R"(#version 330
in vec3 position;
out vec3 vUV;

#pragma include "global_uniforms_incl.glsl"

void main() {
    vec4 eyeDirection = g_view * vec4(position, 0.0);
    eyeDirection.w = 1.0;
    gl_Position = g_model * eyeDirection;
    vUV = position;
})";

// vUV is the vertex position before the view rotation, so the cube map stays fixed to the world
// while the camera turns. It needs no normalising: a cube lookup depends on direction only, and
// (2, 0, 0) reads the same texel as (1, 0, 0).
const char* const kSkyboxFrag = R"(#version 330
out vec4 fragColor;
in vec3 vUV;

uniform vec4 color;
uniform samplerCube tex;

#pragma include "sre_utils_incl.glsl"

void main() {
    fragColor = toOutput(color * toLinear(texture(tex, vUV)));
})";

// Setting w to 0 before the view matrix keeps its rotation but not its translation, so the sky
// stays centred on the camera; w returns to 1 because g_model then has to project a point. The
// loop counts down so that the lowest directional slot is written last and wins: with slot 0 a
// point light and slots 1 and 2 directional, slot 2 is stored first and then replaced by slot 1.
// Without a directional light the direction remains (1, 1, 1).
const char* const kSkyboxProcVert = R"(#version 330
in vec3 position;
out vec3 vUV;
out vec3 vSunDirection;

#pragma include "global_uniforms_incl.glsl"

void main() {
    vec4 eyeDirection = g_view * vec4(position, 0.0);
    eyeDirection.w = 1.0;
    gl_Position = g_model * eyeDirection;
    vUV = position;
    // The first directional light is the sun.
    vSunDirection = vec3(1.0);
#if SI_LIGHTS > 0
    for (int i = SI_LIGHTS - 1; i >= 0; i--) {
        if (g_lightPosType[i].w == 0.0) {
            vSunDirection = g_lightPosType[i].xyz;
        }
    }
#endif
})";

// The height y chooses the gradient, and at y = 0 both branches reach horizonColor, so no seam
// shows, provided the exponents are positive. With skyPow 0.5, a height of 0.25 gives a weight of
// 0.5, halfway to skyColor. The branch also keeps the base of pow from going negative, which GLSL
// leaves undefined. Heights should stay within -1 to 1, because mix extrapolates beyond its end
// colours. The clamp to 0 comes before squaring, or a second glow would appear opposite the sun; a
// dot product of 0.5 with sunIntensity 0.4 adds 0.1 to each channel.
const char* const kSkyboxProcFrag = R"(#version 330
out vec4 fragColor;
in vec3 vUV;
in vec3 vSunDirection;

uniform vec4 skyColor;
uniform vec4 horizonColor;
uniform vec4 groundColor;
uniform float skyPow;
uniform float sunIntensity;
uniform float groundPow;

#pragma include "sre_utils_incl.glsl"

void main() {
    float y = vUV.y;
    vec4 c;
    if (y > 0.0) {
        c = mix(horizonColor, skyColor, pow(y, skyPow));
        float sun = max(0.0, dot(vUV, vSunDirection));
        c.rgb += sun * sun * sunIntensity;
    } else {
        c = mix(horizonColor, groundColor, pow(-y, groundPow));
    }
    fragColor = toOutput(c);
})";

// Shared by the Blinn-Phong, Phong and physically based shaders.
const char* const kStandardVert = R"(#version 330
in vec3 position;
in vec3 normal;
in vec4 uv;
#if defined(S_TANGENTS) && defined(S_NORMALMAP)
in vec4 tangent;
out mat3 vTBN;
#else
out vec3 vNormal;
#endif
#ifdef S_VERTEX_COLOR
in vec4 vertex_color;
out vec4 vColor;
#endif
#ifdef S_SHADOW
uniform mat4 shadowViewProjOffset;
out vec4 vShadowmapCoord;
#endif
out vec2 vUV;
out vec3 vWsPos;

#pragma include "global_uniforms_incl.glsl"
#pragma include "normalmap_incl.glsl"

void main() {
    vec4 wsPos = g_model * vec4(position, 1.0);
    gl_Position = g_projection * g_view * wsPos;
#if defined(S_TANGENTS) && defined(S_NORMALMAP)
    vTBN = computeTBN(g_model_it, normal, tangent);
#else
    vNormal = normalize(g_model_it * normal);
#endif
    vUV = uv.xy;
    vWsPos = wsPos.xyz;
#ifdef S_VERTEX_COLOR
    vColor = vertex_color;
#endif
#ifdef S_SHADOW
    vShadowmapCoord = shadowViewProjOffset * wsPos;
#endif
})";

// Builds the fragment text for both the Blinn-Phong and the Phong shader, which differ only in the
// lighting function called. lightFunction is pasted in as a bare name, so it must be non-null and
// match a function in light_incl.glsl that takes three vec3 values and an out vec3 and returns a
// vec3. The C++ compiler cannot check this; a wrong name shows up only when the GLSL is compiled.
std::string standardFragment(const char* lightFunction) {
  // The first piece is wrapped in std::string because two character pointers cannot be added. The
  // includes come after the inputs and uniforms since getNormal reads vNormal or vTBN, normalTex
  // and normalScale, and light_incl.glsl follows the global uniforms because computeLight reads
  // their light arrays. The highlight is added after the surface colour is multiplied in, so it is
  // not tinted: colour (0.5, 0, 0), light 0.8 and highlight 0.2 give (0.6, 0.2, 0.2). Its fourth
  // component is 0, which leaves the alpha of c unchanged.
  return std::string(R"(#version 330
out vec4 fragColor;
#if defined(S_TANGENTS) && defined(S_NORMALMAP)
in mat3 vTBN;
#else
in vec3 vNormal;
#endif
in vec2 vUV;
in vec3 vWsPos;
#ifdef S_VERTEX_COLOR
in vec4 vColor;
#endif

uniform vec4 color;
uniform sampler2D tex;
#ifdef S_NORMALMAP
uniform sampler2D normalTex;
uniform float normalScale;
#endif

#pragma include "global_uniforms_incl.glsl"
#pragma include "light_incl.glsl"
#pragma include "normalmap_incl.glsl"
#pragma include "sre_utils_incl.glsl"

void main() {
    vec4 c = color * toLinear(texture(tex, vUV));
#ifdef S_VERTEX_COLOR
    c = c * vColor;
#endif
    vec3 n = getNormal();
    vec3 specular;
    vec3 light = )") + lightFunction + R"((vWsPos, g_cameraPos.xyz, n, specular);
    fragColor = toOutput(c * vec4(light, 1.0) + vec4(specular, 0.0));
})";
}

// Metallic-roughness shading: Schlick's Fresnel term, Smith's geometric
// occlusion and the Trowbridge-Reitz distribution.
const char* const kStandardPbrFrag = R"(#version 330
#extension GL_EXT_shader_texture_lod : enable
#extension GL_OES_standard_derivatives : enable
out vec4 fragColor;
#if defined(S_TANGENTS) && defined(S_NORMALMAP)
in mat3 vTBN;
#else
in vec3 vNormal;
#endif
in vec2 vUV;
in vec3 vWsPos;
#ifdef S_VERTEX_COLOR
in vec4 vColor;
#endif

uniform vec4 color;
uniform vec4 metallicRoughness;
uniform sampler2D tex;
#ifdef S_METALROUGHNESSMAP
uniform sampler2D mrTex;
#endif
#ifdef S_NORMALMAP
uniform sampler2D normalTex;
uniform float normalScale;
#endif
#ifdef S_EMISSIVEMAP
uniform sampler2D emissiveTex;
uniform vec4 emissiveFactor;
#endif
#ifdef S_OCCLUSIONMAP
uniform sampler2D occlusionTex;
uniform float occlusionStrength;
#endif

#pragma include "global_uniforms_incl.glsl"
#pragma include "normalmap_incl.glsl"
#pragma include "light_incl.glsl"
#pragma include "sre_utils_incl.glsl"

const float PI = 3.141592653589793;

// Smith's term for one direction, alpha2 the squared alpha.
float geometricOcclusion(float x, float alpha2) {
    return 2.0 * x / (x + sqrt(alpha2 + (1.0 - alpha2) * x * x));
}

void main() {
    float roughness = metallicRoughness.y;
    float metallic = metallicRoughness.x;
#ifdef S_METALROUGHNESSMAP
    vec4 mrSample = texture(mrTex, vUV);
    roughness = roughness * mrSample.g;
    metallic = metallic * mrSample.b;
#endif
    roughness = clamp(roughness, 0.04, 1.0);
    metallic = clamp(metallic, 0.0, 1.0);
    float alpha = roughness * roughness;
    float alpha2 = alpha * alpha;

#ifdef S_NO_BASECOLORMAP
    vec4 base = color;
#else
    vec4 base = toLinear(texture(tex, vUV)) * color;
#endif
#ifdef S_VERTEX_COLOR
    base = base * vColor;
#endif

    vec3 f0 = vec3(0.04);
    vec3 diffuseColour = base.rgb * (vec3(1.0) - f0) * (1.0 - metallic);
    vec3 specularColour = mix(f0, base.rgb, metallic);
    float reflectance = max(max(specularColour.r, specularColour.g), specularColour.b);
    vec3 r0 = specularColour;
    vec3 r90 = vec3(clamp(reflectance * 25.0, 0.0, 1.0));

    vec3 colour = base.rgb * g_ambientLight.rgb;
    vec3 n = getNormal();
    vec3 v = normalize(g_cameraPos.xyz - vWsPos);
#if SI_LIGHTS > 0
    for (int i = 0; i < SI_LIGHTS; i++) {
        vec3 l;
        float attenuation = lightDirectionAndAttenuation(g_lightPosType[i], g_lightColorRange[i].w, vWsPos, i == 0, l);
        if (attenuation <= 0.0) {
            continue;
        }
        vec3 h = normalize(l + v);
        float NdotL = clamp(dot(n, l), 0.0001, 1.0);
        float NdotV = abs(dot(n, v)) + 0.0001;
        float NdotH = clamp(dot(n, h), 0.0, 1.0);
        float VdotH = clamp(dot(v, h), 0.0, 1.0);
        vec3 F = r0 + (r90 - r0) * pow(clamp(1.0 - VdotH, 0.0, 1.0), 5.0);
        float G = geometricOcclusion(NdotL, alpha2) * geometricOcclusion(NdotV, alpha2);
        float f = (NdotH * alpha2 - NdotH) * NdotH + 1.0;
        float D = alpha2 / (PI * f * f);
        vec3 diffuse = (1.0 - F) * diffuseColour / PI;
        vec3 specular = F * G * D / (4.0 * NdotL * NdotV);
        colour += attenuation * NdotL * g_lightColorRange[i].rgb * (diffuse + specular);
    }
#endif
#ifdef S_OCCLUSIONMAP
    float ao = texture(occlusionTex, vUV).r;
    colour = mix(colour, colour * ao, occlusionStrength);
#endif
#ifdef S_EMISSIVEMAP
    colour += toLinear(texture(emissiveTex, vUV)).rgb * emissiveFactor.rgb;
#endif
    fragColor = toOutput(colour, base.a);
})";

// The normal is passed on in object space, without g_model_it, so a face keeps its colour when the
// object is rotated. This shows the mesh data itself and not the normal used for lighting.
const char* const kDebugNormalVert = R"(#version 330
in vec3 position;
in vec3 normal;
out vec3 vNormal;

#pragma include "global_uniforms_incl.glsl"

void main() {
    gl_Position = g_projection * g_view * g_model * vec4(position, 1.0);
    vNormal = normal;
})";

// Maps each component from -1..1 to 0..1, so (0, 0, 1) becomes (0.5, 0.5, 1). The value is then
// encoded like any linear colour: without SI_FRAMEBUFFER_SRGB a 0.5 is written as about 0.73,
// which matters when normals are read back from pixels. The interpolated normal is not normalised
// again, so colours drift towards the middle value between vertices whose normals diverge.
const char* const kDebugNormalFrag = R"(#version 330
out vec4 fragColor;
in vec3 vNormal;

#pragma include "sre_utils_incl.glsl"

void main() {
    fragColor = toOutput(vec4(vNormal * 0.5 + 0.5, 1.0));
})";

// Forwards all four components of uv, where the textured shaders cut it to xy, so that extra data
// such as a particle's cell size and rotation can be seen as well.
const char* const kDebugUVVert = R"(#version 330
in vec3 position;
in vec4 uv;
out vec4 vUV;

#pragma include "global_uniforms_incl.glsl"

void main() {
    gl_Position = g_projection * g_view * g_model * vec4(position, 1.0);
    vUV = uv;
})";

// Shows u as red, v as green, z as blue and w as alpha. The colour channels are encoded and alpha
// is not: without SI_FRAMEBUFFER_SRGB a u of 0.25 is written as about 0.53. With blending on, a w
// of 0 makes the surface invisible. On a normalised framebuffer values above 1 are clamped, so a
// tiled coordinate of 1.5 looks the same as 1.
const char* const kDebugUVFrag = R"(#version 330
out vec4 fragColor;
in vec4 vUV;

#pragma include "sre_utils_incl.glsl"

void main() {
    fragColor = toOutput(vUV);
})";

// Multiplies the tangent by its w, the sign with which computeTBN flips the bitangent, so mirrored
// parts of a mesh stand out: (1, 0, 0, -1) is passed on as (-1, 0, 0). Like the normal in the
// shader above, it stays in object space.
const char* const kDebugTangentVert = R"(#version 330
in vec3 position;
in vec4 tangent;
out vec3 vTangent;

#pragma include "global_uniforms_incl.glsl"

void main() {
    gl_Position = g_projection * g_view * g_model * vec4(position, 1.0);
    vTangent = tangent.xyz * tangent.w;
})";

// With the same mapping to 0..1, a tangent (1, 0, 0, 1) gives (1, 0.5, 0.5) before encoding, and
// its mirrored counterpart with w = -1 gives (0, 0.5, 0.5). An even grey means the tangent or its
// w is zero.
const char* const kDebugTangentFrag = R"(#version 330
out vec4 fragColor;
in vec3 vTangent;

#pragma include "sre_utils_incl.glsl"

void main() {
    fragColor = toOutput(vec4(vTangent * 0.5 + 0.5, 1.0));
})";

// The table is built on the first call and lives until the program ends; initialisation of a local
// static is thread-safe, and being const the map can be read from several threads afterwards.
const std::map<std::string, std::string>& builtinSources() {
  // Keys pair up as a shader name followed by _vert.glsl or _frag.glsl, and the four include keys
  // must equal the names in the include lines of the texts above. Three shaders share
  // kStandardVert, so a change to it reaches the physically based, Blinn-Phong and Phong shaders
  // together. Keys must be unique, as a map drops a repeated one without an error.
  static const std::map<std::string, std::string> sources = {
      {"global_uniforms_incl.glsl", kGlobalUniforms},
      {"sre_utils_incl.glsl", kUtils},
      {"normalmap_incl.glsl", kNormalMap},
      {"light_incl.glsl", kLight},
      {"unlit_vert.glsl", kUnlitVert},
      {"unlit_frag.glsl", kUnlitFrag},
      {"sprite_vert.glsl", kSpriteVert},
      {"sprite_frag.glsl", kSpriteFrag},
      {"blit_vert.glsl", kBlitVert},
      {"blit_frag.glsl", kBlitFrag},
      {"particles_vert.glsl", kParticlesVert},
      {"particles_frag.glsl", kParticlesFrag},
      {"shadow_vert.glsl", kShadowVert},
      {"shadow_frag.glsl", kShadowFrag},
      {"skybox_vert.glsl", kSkyboxVert},
      {"skybox_frag.glsl", kSkyboxFrag},
      {"skybox_proc_vert.glsl", kSkyboxProcVert},
      {"skybox_proc_frag.glsl", kSkyboxProcFrag},
      {"standard_pbr_vert.glsl", kStandardVert},
      {"standard_pbr_frag.glsl", kStandardPbrFrag},
      {"standard_blinn_phong_vert.glsl", kStandardVert},
      {"standard_blinn_phong_frag.glsl", standardFragment("computeLightBlinnPhong")},
      {"standard_phong_vert.glsl", kStandardVert},
      {"standard_phong_frag.glsl", standardFragment("computeLightPhong")},
      {"debug_normal_vert.glsl", kDebugNormalVert},
      {"debug_normal_frag.glsl", kDebugNormalFrag},
      {"debug_uv_vert.glsl", kDebugUVVert},
      {"debug_uv_frag.glsl", kDebugUVFrag},
      {"debug_tangent_vert.glsl", kDebugTangentVert},
      {"debug_tangent_frag.glsl", kDebugTangentFrag},
  };
  // A reference is enough because the map is never destroyed or altered while the program runs
  // normally.
  return sources;
}

}  // namespace

// Tries the permitted sources in a fixed order, files first and the built-in table second, and
// returns the first text found as a copy of its own.
std::string loadTextResource(const std::string& name, ResourceSource sources) {
  // The enumerators are tested as bits, so one value can permit both sources.
  int allowed = static_cast<int>(sources);
  // The name is used as a path unchanged, so a relative one is looked up from the working
  // directory of the process.
  if ((allowed & static_cast<int>(ResourceSource::FileSystem)) != 0) {
    // Binary mode keeps the bytes as they are on disk, with no translation of line ends.
    std::ifstream file(name, std::ios::binary);
    // The test is whether the file opened, not whether it has content: an empty file yields an
    // empty text and still hides the built-in one. A file that cannot be opened falls through to
    // the table without a message.
    if (file) return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  if ((allowed & static_cast<int>(ResourceSource::Memory)) != 0) {
    const auto& table = builtinSources();
    // The match is exact, including case and the extension.
    auto found = table.find(name);
    if (found != table.end()) return found->second;
  }
  // An unknown name is no error here. Callers get the same result as for an empty file and have to
  // check for it themselves.
  return "";
}

}  // namespace sre
