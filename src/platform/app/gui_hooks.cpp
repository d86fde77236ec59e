/*
 * Forwards the window's four calls straight to the developer interface's backend, keeping no state
 * of its own.
 */
#include "platform/app/gui_hooks.h"

#include "platform/gui/gui_backend.h"

namespace kel::gui_hooks {

void Init(SDL_Window* window, void* gl_context) { gui::BackendInit(window, gl_context); }
void ProcessEvent(const SDL_Event& event) { gui::BackendProcessEvent(event); }
void Draw(Scene& scene) { gui::DrawFrame(scene); }
void Shutdown() { gui::BackendShutdown(); }

}  // namespace kel::gui_hooks
