// The renderer in a hidden window on the (virtual) display: meshes shown, hidden, moved,
// destroyed and added between frames are drawn where they are now (they share one merged vertex
// buffer and move through their slots), and more meshes do not mean more draw calls.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game_run.h"
#include "platform/app/window.h"
#include "platform/render/camera.h"
#include "platform/mesh/mesh.h"
#include "platform/draw/renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "virtual_display.h"

namespace {

struct Drawn {
  std::unique_ptr<kel::Window> window;
  kel::Renderer renderer;
  std::string error;

  bool Open() {
    kel::Window::Options o;
    o.vsync = false;
    o.hidden = true;
    window = kel::Window::Open(o, error);
    return window && renderer.Init(error);
  }
  std::vector<uint8_t> Draw(kel::Scene& scene) {
    scene.Frame(1.0f / 60.0f);
    renderer.Draw(scene, window->DrawableSize());
    return renderer.ReadPixels(window->DrawableSize());
  }
};

// Pixels of one strong colour (0 red, 1 green) in the left or the right half of a 540 x 960 frame.
int Count(const std::vector<uint8_t>& rgba, int channel, bool right) {
  int n = 0;
  for (int y = 0; y < 960; ++y)
    for (int x = right ? 270 : 0; x < (right ? 540 : 270); ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * 540 + x) * 4];
      const int c = p[channel], o1 = p[(channel + 1) % 3], o2 = p[(channel + 2) % 3];
      if (c > o1 + 60 && c > o2 + 60) ++n;
    }
  return n;
}

kel::SceneObject* Box(kel::Scene& scene, const char* name, kel::Vec3 at, kel::Vec3 size, kel::Color color) {
  kel::SceneObject* o = scene.CreateObject(name);
  o->transform().SetPosition(at);
  o->AddComponent<kel::MeshHolder>()->SetSharedMesh(kel::Mesh::Box(size));
  o->AddComponent<kel::MeshRenderer>()->color = color;
  return o;
}

// Every failed check, one a line; empty when all hold.
std::string ShownHiddenMovedDestroyedAndAdded() {
  std::string failures;
  auto check = [&](bool ok, const std::string& what) {
    if (!ok) failures += what + "\n";
  };
  Drawn d;
  if (!d.Open()) return "no window: " + d.error + "\n";
  kel::Scene scene;
  scene.CreateObject("Camera")->AddComponent<kel::Camera>();  // at the origin, looking along +z
  const kel::Color red{0.9f, 0.1f, 0.1f, 1.0f}, green{0.1f, 0.8f, 0.1f, 1.0f};
  kel::SceneObject* a = Box(scene, "A", {-1.2f, 0, 6}, kel::Vec3(1.0f), red);
  kel::SceneObject* b = Box(scene, "B", {1.2f, 0, 6}, kel::Vec3(1.0f), green);
  constexpr int kSeen = 500, kNone = 10;

  std::vector<uint8_t> f = d.Draw(scene);
  check(Count(f, 0, false) > kSeen, "the first mesh is not drawn");
  check(Count(f, 1, true) > kSeen, "the second mesh is not drawn");
  const int calls = d.renderer.Stats().draw_calls;

  a->SetActive(false);
  f = d.Draw(scene);
  check(Count(f, 0, false) < kNone, "a hidden mesh is still drawn");
  check(Count(f, 1, true) > kSeen, "hiding one mesh hides another");

  b->transform().SetPosition({-1.2f, 0, 6});
  f = d.Draw(scene);
  check(Count(f, 1, false) > kSeen && Count(f, 1, true) < kNone, "a moved mesh is not drawn where it is now");

  a->SetActive(true);
  a->transform().SetPosition({1.2f, 0, 6});
  scene.Destroy(b);
  d.Draw(scene);  // the destroy takes effect at the end of this frame
  f = d.Draw(scene);
  check(Count(f, 0, true) > kSeen, "a mesh shown again is not drawn where it is now");
  check(Count(f, 1, false) + Count(f, 1, true) < kNone, "a destroyed mesh is still drawn");

  // A new renderer (which may take the destroyed one's slot), and forty more meshes of forty
  // sizes: the same draws as before, however many meshes.
  Box(scene, "C", {-1.2f, 0, 6}, kel::Vec3(0.9f), green);
  for (int i = 0; i < 40; ++i)
    Box(scene, "Many", {-4.0f + 0.2f * static_cast<float>(i), -2.5f, 9}, kel::Vec3(0.1f + 0.003f * i), red);
  f = d.Draw(scene);
  check(Count(f, 1, false) > kSeen, "a mesh added later is not drawn");
  check(Count(f, 0, true) > kSeen, "adding meshes hides another");
  check(d.renderer.Stats().draw_calls == calls, "more meshes took " + std::to_string(d.renderer.Stats().draw_calls) +
                                                    " draw calls, not " + std::to_string(calls));
  return failures;
}

// In a child process that ends without the exit handlers: the GL driver keeps allocations to
// the end of the process, which the leak checker would take for the test's.
TEST(Renderer, MeshesShownHiddenMovedDestroyedAndAddedAreDrawnWhereTheyAreNow) {
  KEL_REQUIRE_DISPLAY(false);
  EXPECT_EXIT(
      {
        const std::string failures = ShownHiddenMovedDestroyedAndAdded();
        std::fputs(failures.c_str(), stderr);
        std::_Exit(failures.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
