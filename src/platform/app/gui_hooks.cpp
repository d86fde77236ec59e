#include "platform/app/gui_hooks.h"

namespace kel::gui_hooks {

void Init(SDL_Window* /*window*/, void* /*gl_context*/) {}
void ProcessEvent(const SDL_Event& /*event*/) {}
void Draw(Scene& /*scene*/) {}
void Shutdown() {}

}  // namespace kel::gui_hooks
