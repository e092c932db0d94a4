#pragma once
// The water's shader: surfaces whose material has the "water" shader (the sea, ponds). The
// vertices rise and fall with a gentle swell (the material's `waveHeight` times the vertex colour's
// alpha, so a mesh can keep its edges still where it meets a quay or another surface); each pixel
// takes its facet's normal from how the point moves across the screen, so every triangle of the
// moving surface is lit as the flat face it is. The facets' tilt is drawn steeper than the swell
// that makes it, the sky is reflected in them (more at grazing angles) and the sun glints on the
// facets that face it. Fog and the sun's shadow map as in the scene's shader. Written without a
// version line, like every shader here; the scene pass's instance inputs (`instanceWorld`) go in
// front of the vertex source, its sky function (`skyColor`) in front of both sources, and
// `SHADOW_TAPS` for the shadowed form.

namespace engine::water {

inline constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uCameraPosition;
uniform float uTime;
uniform float uWaveHeight;
uniform float uShadowNormalOffset;
out vec3 vAlbedo;
out vec3 vToPoint;
out vec3 vFogColor;
out vec3 vShadow;
// Two long swells crossing and a short chop over them, between 0 and 1: the water rises from the
// mesh's height, never sinks below it.
float swell(vec2 p, float t) {
    return 0.5 + 0.22 * sin(dot(p, vec2(0.23, 0.11)) + t * 0.9) +
           0.18 * sin(dot(p, vec2(-0.09, 0.29)) + t * 1.3) +
           0.10 * sin(dot(p, vec2(0.41, -0.37)) + t * 2.1);
}
void main() {
    vec3 world = instanceWorld(aPosition);
    world.y += uWaveHeight * aColor.a * swell(world.xz, uTime);
    gl_Position = uViewProjection * vec4(world, 1.0);
    vAlbedo = aColor.rgb * iColor.rgb;
    vToPoint = world - uCameraPosition;
    vec3 dir = normalize(vToPoint + vec3(0.0, 0.0, 1e-4));
    vFogColor = skyColor(vec3(dir.x, max(dir.y, 0.0), dir.z));
    vShadow = (uLightViewProjection * vec4(world + vec3(0.0, uShadowNormalOffset, 0.0), 1.0)).xyz * 0.5 + 0.5;
}
)";

inline constexpr const char* kFragment = R"(
in vec3 vAlbedo;
in vec3 vToPoint;
in vec3 vFogColor;
in vec3 vShadow;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec2 uFog;
out vec4 fragColor;
#ifdef SHADOW_TAPS
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowFade;
#endif
void main() {
    float dist = length(vToPoint);
    // The facet's normal: the way to the point changes linearly across a triangle, so its screen
    // derivatives span the triangle's plane. Turned up, and tilted more steeply than it is.
    vec3 n = cross(dFdx(vToPoint), dFdy(vToPoint));
    n = n.y < 0.0 ? -n : n;
    n = normalize(vec3(n.x * 4.0, n.y + 1e-6, n.z * 4.0));
    vec3 view = vToPoint / max(dist, 1e-4);
    float reach = 1.0;
#ifdef SHADOW_TAPS
    float fade = clamp((dist - uShadowFade.x) / max(uShadowFade.y - uShadowFade.x, 1e-3), 0.0, 1.0);
    vec3 s = vShadow;
    bool inMap = s.x > 0.0 && s.y > 0.0 && s.x < 1.0 && s.y < 1.0 && s.z < 1.0;
    if (fade < 1.0 && inMap) reach = mix(texture(uShadowMap, s), 1.0, fade);
#endif
    float sun = max(dot(n, uSunDirection), 0.0);
    vec3 lit = vAlbedo * (uAmbient + uSunColor * (sun * reach));
    // The sky in the facet, more of it the lower the view grazes the water.
    vec3 r = reflect(view, n);
    float grazing = 1.0 - max(dot(-view, n), 0.0);
    float sky = 0.06 + 0.44 * grazing * grazing * grazing;
    lit = mix(lit, skyColor(vec3(r.x, max(r.y, 0.0), r.z)), sky);
    // The sun's glint on the facets that mirror it.
    float glint = pow(max(dot(r, uSunDirection), 0.0), 90.0) * reach;
    lit += uSunColor * (0.7 * glint);
    float fog = uFog.y > uFog.x ? clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
    fragColor = vec4(mix(lit, vFogColor, fog), 1.0);
}
)";

} // namespace engine::water
