#pragma once
// The one place where the window hands its events and frames to the developer interface
// (kel::gui: BackendInit, BackendProcessEvent, DrawFrame, BackendShutdown). The window calls
// these four and nothing else of it.

union SDL_Event;
struct SDL_Window;

namespace kel {
class Scene;
namespace gui_hooks {

/// After the GL context is made.
void Init(SDL_Window* window, void* gl_context);
/// For every event the window receives, before the game sees it.
void ProcessEvent(const SDL_Event& event);
/// After the scene and the interface are drawn, before the buffers swap.
void Draw(Scene& scene);
/// Before the GL context goes away.
void Shutdown();

}  // namespace gui_hooks
}  // namespace kel
