/*
 * Runs the interface's life cycle and its frame. An init creates the ImGui context; DrawFrame then
 * feeds it the scene's pointer, lets the registered passes lay out controls, closes what they left
 * open and renders. State lives in the one GuiContext that Context returns, and its running,
 * headless and in_frame flags decide which calls take effect. Shutdown, like a failed init, puts
 * that state back to its defaults, after which the interface can be started again.
 */
#include "platform/gui/gui_backend.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cfloat>

#include "platform/input/input_state.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/gui_passes.h"

namespace kel::gui {

GuiContext& Context() {
  static GuiContext context;
  return context;
}

std::string_view ShownText(std::string_view name) {
  const size_t hidden = name.find("##");
  return hidden == std::string_view::npos ? name : name.substr(0, hidden);
}

namespace {

void StartContext() {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the interface is saved between runs
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  Context().fonts.Init(*io.Fonts);
}

void StopContext() {
  GuiContext& g = Context();
  // The fonts were set up on the atlas that DestroyContext frees, so they are cleared while it
  // still exists.
  g.fonts.Clear();
  ImGui::DestroyContext();
  g = GuiContext{};
}

// The pointer comes from the scene's input, so a replay drives the interface like a hand does:
// the mouse while one of its buttons is held or it moved last, else the first finger.
void FeedPointer(Scene& scene, ImGuiIO& io) {
  const InputState& in = scene.System<InputState>();
  const Vec2 screen = in.ScreenSize();
  if (screen.x > 0.0f && screen.y > 0.0f) io.DisplaySize = ImVec2(screen.x, screen.y);
  if (io.DisplaySize.x < 0.0f || io.DisplaySize.y < 0.0f) io.DisplaySize = ImVec2(0.0f, 0.0f);  // never measured
  const float height = io.DisplaySize.y;
  bool down[3] = {};
  for (int b = 0; b < 3; ++b) {
    const auto button = static_cast<MouseButton>(b);
    // A button that went down counts even if it is no longer held, so a very short press still
    // reaches ImGui.
    down[b] = in.MouseHeld(button) || in.MouseWentDown(button);
  }
  GuiContext& g = Context();
  Vec2 at = in.MousePosition();
  bool present = true;
  if (!down[0] && !down[1] && !down[2] && in.TouchCount() > 0) {
    const Touch& t = in.GetTouch(0);
    at = t.position;
    // An ended touch still supplies its position with the button up, so ImGui sees the release
    // where the finger was.
    down[0] = t.phase != TouchPhase::ended;
    g.pointer_from_touch = true;
    g.mouse_at_touch = in.MousePosition();
  } else if (g.pointer_from_touch) {
    // A lifted finger hovers nothing; the mouse takes over once it moves or presses.
    present = down[0] || down[1] || down[2] || in.MousePosition() != g.mouse_at_touch;
    g.pointer_from_touch = !present;
  }
  // Input counts y from the bottom, ImGui from the top: at height 720, y = 700 becomes 20. The far
  // negative position is ImGui's sign for no pointer.
  io.MousePos = present ? ImVec2(at.x, height - at.y) : ImVec2(-FLT_MAX, -FLT_MAX);
  for (int b = 0; b < 3; ++b) io.MouseDown[b] = down[b];
}

// Closes what a pass left open, so one faulty pass cannot break the interface for good.
void CloseUnbalanced() {
  GuiContext& g = Context();
  if (g.scroll_views_open == 0 && g.areas_open == 0 && !g.in_row) return;
  static bool reported = false;
  if (!reported) {
    reported = true;
    log::Error("interface: a pass left a scroll view, area or row open; closed after the passes");
  }
  while (g.scroll_views_open > 0) EndScrollView();
  // The row goes before its area, because EndArea would drop it without storing its width.
  if (g.in_row) EndRow();
  while (g.areas_open > 0) EndArea();
}

}  // namespace

bool BackendInit(SDL_Window* window, void* gl_context) {
  GuiContext& g = Context();
  if (g.running) {
    log::Error("interface: started twice; the first start stands");
    return false;
  }
  StartContext();
  if (!ImGui_ImplSDL2_InitForOpenGL(window, gl_context)) {
    log::Error("interface: the SDL backend refused the window");
    StopContext();
    return false;
  }
  if (!ImGui_ImplOpenGL3_Init("#version 300 es")) {
    log::Error("interface: the OpenGL ES 3 backend refused the context");
    ImGui_ImplSDL2_Shutdown();
    StopContext();
    return false;
  }
  g.running = true;
  g.window = window;
  return true;
}

void BackendInitHeadless() {
  GuiContext& g = Context();
  if (g.running) {
    log::Error("interface: started twice; the first start stands");
    return;
  }
  StartContext();
  ImGui::GetIO().Fonts->Build();
  g.running = true;
  g.headless = true;
}

bool BackendRunning() { return Context().running; }

void BackendProcessEvent(const SDL_Event& event) {
  GuiContext& g = Context();
  if (!g.running || g.headless) return;
  ImGui_ImplSDL2_ProcessEvent(&event);
}

void DrawFrame(Scene& scene) {
  GuiContext& g = Context();
  // Also refuses a call made from inside a pass, which would start a second ImGui frame within the
  // first.
  if (!g.running || g.in_frame) return;
  ImGuiIO& io = ImGui::GetIO();
  // Must come before NewFrame: ImGui locks the font atlas while a frame is being built.
  if (g.fonts.AddPending()) {
    if (g.headless) {
      io.Fonts->Build();
    } else {
      ImGui_ImplOpenGL3_DestroyFontsTexture();
      ImGui_ImplOpenGL3_CreateFontsTexture();
    }
  }
  if (g.headless) {
    // ImGui needs a positive time step, so a scene that stands still advances the interface by
    // 1/60 s.
    io.DeltaTime = scene.DeltaTime() > 0.0f ? scene.DeltaTime() : 1.0f / 60.0f;
    FeedPointer(scene, io);
  } else {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Comes after the SDL backend's NewFrame, which writes its own pointer and display size.
    FeedPointer(scene, io);
    // The interface is laid out in the input's pixels; the framebuffer may hold more of them.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(g.window, &w, &h);
    if (io.DisplaySize.x > 0.0f && io.DisplaySize.y > 0.0f && w > 0 && h > 0) {
      io.DisplayFramebufferScale = ImVec2(static_cast<float>(w) / io.DisplaySize.x, static_cast<float>(h) / io.DisplaySize.y);
    }
  }
  ImGui::NewFrame();
  g.in_frame = true;
  g.row_index = 0;
  g.placed.clear();
  if (GuiPasses* passes = scene.FindSystem<GuiPasses>()) passes->Run();
  // Needs in_frame still set: the End calls return early without it, and the loops waiting for
  // their counters would not finish.
  CloseUnbalanced();
  g.in_frame = false;
  g.last_placed.swap(g.placed);
  ImGui::Render();
  if (!g.headless) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void BackendShutdown() {
  GuiContext& g = Context();
  if (!g.running) return;
  if (!g.headless) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  StopContext();
}

}  // namespace kel::gui
