/*
 * Turns the completion of a stage into a short drawn fade of its leftover dirt. Attach subscribes
 * to the stages, each completion queues a fade with its colour and start time, and AfterLateTicks
 * passes the eased progress to the paint look until the time is up.
 */
#include "feel/dirt_fade.h"

#include <algorithm>
#include <cmath>

#include "platform/motion/tween.h"
#include "platform/paint/paintable_surface.h"
#include "platform/render/paint_look.h"
#include "platform/scene/scene_object.h"
#include "repair/zub_stage.h"

void DirtFade::Attach() {
  std::vector<ZUB_Stage*> stages;
  _scene.FindAll(stages, true);
  for (ZUB_Stage* stage : stages) stage->EVT_ON_STAGE_COMPLETE.Subscribe<&DirtFade::OnStageComplete>(this);
}

kel::Color DirtFade::PaintedColor(const kel::PaintableSurface& surface) {
  const uint32_t reference = surface.ReferenceRGBA8();
  const uint8_t* p = surface.Pixels();
  const int64_t n = static_cast<int64_t>(surface.Width()) * surface.Height();
  double sum[3] = {0, 0, 0};
  int64_t count = 0;
  for (int64_t i = 0; p && i < n; ++i, p += 4) {
    // Packs red into the lowest byte to compare with the reference in one step; alpha is cast
    // first because shifting a set top bit into a signed int could overflow.
    const uint32_t texel = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    if (texel == reference) continue;
    for (int c = 0; c < 3; ++c) sum[c] += p[c];
    ++count;
  }
  if (count == 0) return surface.color;
  // Red values of 100 and 200 average 150, which becomes about 0.59.
  const auto mean = [&](int c) { return static_cast<float>(sum[c] / static_cast<double>(count) / 255.0); };
  return {mean(0), mean(1), mean(2), 1.0f};
}

void DirtFade::OnStageComplete(ZUB_Stage* stage) {
  // The stage's own surface: the one its dirt counter counts.
  auto* surface = stage->Owner().GetComponentInChildren<kel::PaintableSurface>();
  if (!surface || !surface->IsBuilt()) return;
  _fades.push_back({surface, PaintedColor(*surface), _scene.Time()});
}

void DirtFade::AfterLateTicks(float) {
  if (_fades.empty()) return;
  kel::PaintLook& look = _scene.System<kel::PaintLook>();
  const double now = _scene.Time();
  for (const Fade& f : _fades) {
    const kel::PaintableSurface* surface = f.surface.Get();
    if (!surface) continue;
    const float t = std::clamp(static_cast<float>((now - f.start) / kSeconds), 0.0f, 1.0f);
    look.SetClean(surface->Id(), kel::Evaluate(kel::Ease::OutQuad, t), f.color);
  }
  // A fade that has ended stays in the look; it need not be moved on again.
  std::erase_if(_fades, [&](const Fade& f) { return !f.surface || now - f.start >= kSeconds; });
}
