#pragma once
// The browser build's stand-in for libepoxy: WebGL 2 is OpenGL ES 3.0, whose functions
// emscripten links directly, so the renderer's GL calls need only the ES 3 headers.

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
