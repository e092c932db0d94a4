#pragma once
// The OpenGL functions the renderer calls: desktop OpenGL through libepoxy; in a browser, WebGL 2
// through emscripten's OpenGL ES 3.0 header (the shaders and calls keep to what both offer).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
