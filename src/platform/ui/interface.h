#pragma once
// The interface's hit tests as the game reads them: whether the pointer is over an interface
// element, and which element is selected.

namespace kel {

class Scene;
class SceneObject;

/// True while the pointer (the first touch, or the mouse) is over an interface element.
bool PointerOverInterface(const Scene& scene);
/// The interface element that is currently selected, or null.
SceneObject* SelectedObject(const Scene& scene);

}  // namespace kel
