// Drawing the repair level, and the worker and economy levels while their worker paints the
// road, on Mesa's software renderer, in a hidden 540 x 960 window of SDL's offscreen driver (no display needed):
// time per frame, draw calls, and the bytes a paint stamp sends to the GPU.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "carrying/zub_heap.h"
#include "carrying/zub_sources.h"
#include "unit/zub_unit.h"
#include "core/zub_storage.h"
#include "harness/run_report.h"
#include "economy/zub_gui.h"
#include "alloc_counter.h"
#include "figures.h"
#include "platform/app/window.h"
#include "platform/content/scene_loader.h"
#include "platform/paint/paint_sphere.h"
#include "platform/paint/paintable_surface.h"
#include "platform/physics/character_mover.h"
#include "platform/draw/renderer.h"
#include "platform/scene/scene.h"
#include "repair/zub_dirty.h"
#include "row_driver.h"

namespace {

struct Drawn {
  std::unique_ptr<kel::Window> window;
  kel::Renderer renderer;
  kel::Scene scene;
  bool ok = false;
  std::string error;

  explicit Drawn(int samples = -1, const std::string& level = "repair.json", int warm_up = 30) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    kel::Window::Options o;
    o.samples = samples;
    o.vsync = false;
    o.hidden = true;
    window = kel::Window::Open(o, error);
    if (!window || !renderer.Init(error)) return;
    kel::LoadError load;
    if (!kel::SceneLoader::LoadFile(scene, std::string(KELDRON_SOURCE_DIR) + "/assets/levels/" + level, load)) {
      error = load.ToString();
      return;
    }
    for (int i = 0; i < warm_up; ++i) Frame();
    ok = true;
  }
  void Frame() {
    scene.Frame(1.0f / 60.0f);
    renderer.Draw(scene, window->DrawableSize());
    glFinish();
  }
};

void BM_RenderFrameRepair(benchmark::State& state) {
  Drawn d(static_cast<int>(state.range(0)));
  if (!d.ok) return state.SkipWithError(d.error.c_str());
  for (auto _ : state) {
    d.renderer.Draw(d.scene, d.window->DrawableSize());
    glFinish();
  }
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  if (state.range(0) < 0) {
    // What the player gets: multisampled on a GPU, not on the software renderer.
    kel::bench::FigureTime(state, "render_frame_repair", "ms");
    kel::bench::Figure(state, "draw_calls_repair", d.renderer.Stats().draw_calls, "calls");
    kel::bench::Figure(state, "render_samples_repair", samples, "samples");
  } else {
    kel::bench::FigureTime(state, "render_frame_repair_msaa4", "ms");
  }
}
// Wall time: Mesa draws on its own threads, so the main thread's CPU time says little.
BENCHMARK(BM_RenderFrameRepair)->Arg(-1)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// A level drawn while its worker drives rows over the road and paints it, as in the whole-level
// frame benchmarks: loaded heaps that never run out (every spend still throws a piece), stages
// that never complete, a finger fed each frame. Only the drawing is timed; the scene's frame
// before it (which stamps the paint the drawing then uploads) is not. `name` names the figures.
void RenderWhilePainting(benchmark::State& state, const std::string& level, const std::string& name, float first_x,
                         float half_width, bool buy_bots) {
  Drawn d(-1, level, 0);
  if (!d.ok) return state.SkipWithError(d.error.c_str());
  kel::Scene& scene = d.scene;
  ZUB_Unit* unit = scene.FindFirst<ZUB_Unit>();
  ZUB_Sources* source = scene.FindFirst<ZUB_Sources>();
  if (!unit || !source) return state.SkipWithError("the level has no worker or no source");
  ZUB_Heap* heap = unit->Owner().GetComponent<ZUB_Heap>();
  heap->SetLevel(2);
  heap->_cheat = true;
  kel::bench::KeepEveryStageDirty(scene);
  d.Frame();
  if (buy_bots && !kel::bench::HireBotsWithEndlessHeaps(scene)) return state.SkipWithError("the level has no shop");
  scene.System<kel::bench::RowDriver>().FillThenLay(*unit, first_x, half_width, 1.0f / 60.0f);
  for (int i = 0; i < 120; ++i) d.Frame();  // warm up: on the road, painting
  RunReport& report = scene.System<RunReport>();
  const int64_t stamps = report.Stamps();
  int64_t frames = 0;
  double draw_calls = 0, draw_calls_sum = 0, upload_bytes = 0, paint_bytes = 0, shadow_triangles = 0;
  uint64_t allocations = 0, first_allocations = 0;
  int64_t steady_frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.Frame(1.0f / 60.0f);
    state.ResumeTiming();
    const uint64_t allocated = kel::bench::Allocations();
    d.renderer.Draw(scene, d.window->DrawableSize());
    // A frame that draws a mesh for the first time stores its vertices; the others allocate nothing.
    if (d.renderer.Stats().meshes_new == 0) {
      allocations += kel::bench::Allocations() - allocated;
      ++steady_frames;
    } else {
      first_allocations += kel::bench::Allocations() - allocated;
    }
    glFinish();
    ++frames;
    shadow_triangles += static_cast<double>(d.renderer.Stats().shadow_triangles);
    draw_calls = std::max(draw_calls, static_cast<double>(d.renderer.Stats().draw_calls));
    draw_calls_sum += static_cast<double>(d.renderer.Stats().draw_calls);
    upload_bytes += static_cast<double>(d.renderer.Stats().upload_bytes);
    paint_bytes += static_cast<double>(d.renderer.Stats().paint_upload_bytes);
  }
  kel::bench::FigureTime(state, "render_frame_" + name, "ms");
  // The most of any measured frame: flying pieces and effects come and go.
  kel::bench::Figure(state, "draw_calls_" + name, draw_calls, "calls");
  state.counters["draw_calls_mean"] = draw_calls_sum / static_cast<double>(frames);
  // Everything a steady frame sends the GPU (buffers and textures), and the paint's part of it.
  kel::bench::Figure(state, "render_upload_bytes_" + name, upload_bytes / static_cast<double>(frames), "bytes");
  state.counters["paint_upload_bytes"] = paint_bytes / static_cast<double>(frames);
  state.counters["shadow_triangles"] = shadow_triangles / static_cast<double>(frames);
  // The drawing allocates nothing in a steady frame (heap allocations of the program's own code,
  // in frames that draw no mesh for the first time; the others are counted apart).
  kel::bench::Figure(state, "render_allocs_per_frame_" + name,
                     steady_frames ? static_cast<double>(allocations) / static_cast<double>(steady_frames) : 0.0,
                     "allocations");
  state.counters["frames_with_new_meshes"] = static_cast<double>(frames - steady_frames);
  state.counters["allocs_in_those"] = static_cast<double>(first_allocations);
  state.counters["stamps_per_frame"] = static_cast<double>(report.Stamps() - stamps) / static_cast<double>(frames);
}

void BM_RenderFrameWorker(benchmark::State& state) {
  RenderWhilePainting(state, "worker.json", "worker", -9.6f, 5.6f, false);
}
BENCHMARK(BM_RenderFrameWorker)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

// The economy level with both helper bots bought: they walk to their blocks and paint too.
void BM_RenderFrameEconomy(benchmark::State& state) {
  RenderWhilePainting(state, "economy.json", "economy", -10.6f, 7.0f, true);
}
BENCHMARK(BM_RenderFrameEconomy)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

// The road, the default level, with both helper bots bought: the worker paints the first block
// of the first union while the bots work the union too; the street, its houses and the later
// unions' finished looks stand in view.
void BM_RenderFrameRoad(benchmark::State& state) {
  RenderWhilePainting(state, "road.json", "road", -10.0f, 3.0f, true);
}
BENCHMARK(BM_RenderFrameRoad)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

// One stamp on the shown road, then a frame: the bytes uploaded over the texels of the
// rectangles the stamp changed (summed over every surface it reached).
void BM_PaintUploadPerStamp(benchmark::State& state) {
  Drawn d;
  if (!d.ok) return state.SkipWithError(d.error.c_str());
  std::vector<kel::PaintableSurface*> all, surfaces;
  d.scene.FindAll(all);
  for (kel::PaintableSurface* s : all)
    if (s->IsActiveAndEnabled() && s->Build()) surfaces.push_back(s);
  if (surfaces.empty()) return state.SkipWithError("no shown paintable surface");
  auto* brush = d.scene.CreateObject("Brush")->AddComponent<kel::PaintSphere>();
  brush->radius = 0.4f;
  std::vector<std::vector<uint8_t>> before(surfaces.size());
  double bytes = 0, texels = 0;
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t k = 0; k < surfaces.size(); ++k)
      before[k].assign(surfaces[k]->Pixels(),
                       surfaces[k]->Pixels() + static_cast<size_t>(surfaces[k]->Width()) * surfaces[k]->Height() * 4);
    brush->color = kel::Color{(step % 2) ? 0.9f : 0.1f, 0.2f, 0.2f, 1.0f};
    kel::Vec3 lo, hi;
    surfaces[0]->WorldBounds(lo, hi);
    const float t = static_cast<float>(step % 7) / 7.0f;
    brush->Stamp(kel::Vec3(lo.x + (hi.x - lo.x) * t, hi.y, lo.z + (hi.z - lo.z) * (1.0f - t)), kel::Identity());
    ++step;
    for (size_t k = 0; k < surfaces.size(); ++k) {
      const int32_t w = surfaces[k]->Width(), h = surfaces[k]->Height();
      const uint8_t* now = surfaces[k]->Pixels();
      int32_t x0 = w, y0 = h, x1 = 0, y1 = 0;
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          const size_t i = (static_cast<size_t>(y) * w + x) * 4;
          if (std::equal(now + i, now + i + 4, before[k].begin() + static_cast<std::ptrdiff_t>(i))) continue;
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x + 1);
          y1 = std::max(y1, y + 1);
        }
      if (x1 > x0) texels += static_cast<double>(x1 - x0) * (y1 - y0);
    }
    state.ResumeTiming();
    d.renderer.Draw(d.scene, d.window->DrawableSize());
    glFinish();
    bytes += static_cast<double>(d.renderer.Stats().paint_upload_bytes);
  }
  kel::bench::Figure(state, "paint_upload_bytes_per_stamp", texels > 0 ? bytes / texels : 0.0, "bytes per texel");
}
BENCHMARK(BM_PaintUploadPerStamp)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
