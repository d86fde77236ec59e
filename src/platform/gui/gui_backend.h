#pragma once
// The immediate-mode interface's backend: the window starts it, hands it every SDL event and
// has it draw once per frame after the scene. Game code never sees this header's libraries: it
// draws through platform/ui/gui.h from a pass registered with kel::GuiPasses.

struct SDL_Window;
union SDL_Event;

namespace kel {

class Scene;

namespace gui {

/// Starts the interface on a window and its current GL ES 3 context; false (with a logged error)
/// when the backend refuses it. Call once, after the context is made current.
bool BackendInit(SDL_Window* window, void* gl_context);

/// Starts the interface without a window: frames are laid out and answer pointer input, nothing
/// is drawn (tests and headless runs).
void BackendInitHeadless();

/// Hands one window event to the interface (keys, text, the mouse wheel, focus).
void BackendProcessEvent(const SDL_Event& event);

/// Builds one interface frame from the scene's input (pointer and screen size from its
/// kel::InputState), runs every pass of its kel::GuiPasses and draws the result over whatever the
/// window drew before. Does nothing before an init or after the shutdown.
void DrawFrame(Scene& scene);

/// Stops the interface and frees what it holds; the GL context must still be current.
void BackendShutdown();

/// True between an init and the shutdown.
bool BackendRunning();

}  // namespace gui
}  // namespace kel
