#pragma once
// Whether a mesh encloses a volume with its front faces outside, so that its back faces can never
// be seen from outside it and the renderer may skip them.

#include "platform/mesh/mesh.h"

namespace kel {

/// True when every edge of the triangles (corners matched by position, so flat-shaded meshes with
/// corners of their own count) is shared with a neighbour that runs it the other way, and the
/// enclosed volume is positive: a watertight surface wound counter-clockwise seen from outside.
/// Open sheets (planes, boards), inside-out and inconsistently wound meshes are not closed.
bool IsClosedSurface(const Mesh& mesh);

}  // namespace kel
