// In a browser the renderer's OpenGL calls go to WebGL 2 through emscripten's OpenGL ES 3.0 header:
// there is no loader to ask for entry points, so this stands in for libepoxy's header. The browser
// build alone puts this folder on its include path.
#pragma once
#include <GLES3/gl3.h>
