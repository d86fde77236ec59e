#include "repair/zub_brush.h"

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

bool ZUB_Brush::CheckSettings(std::string& error) {
  if (PRICE_ONE <= 0) return error = "_PRICE_ONE must be positive: it is the texels one piece pays for", false;
  return true;
}

void ZUB_Brush::Wake() {
  _my_sphere = Owner().GetComponent<kel::PaintSphere>();
  _transform = &transform();
}

kel::Transform& ZUB_Brush::Own() {
  if (!_transform) _transform = &transform();
  return *_transform;
}

void ZUB_Brush::Paint(ZUB_BrushType brush_type) {
  if (brush_type != _type) return;
  if (ZUB_Heap* heap = HEAP.Get(); heap && _can_spend <= 0) {
    if (!heap->HavePiece()) return;
    _can_spend = 0;
  }
  if (kel::PaintSphere* sphere = _my_sphere.Get()) {
    const kel::Transform& t = Own();
    sphere->Stamp(t.Position() + kel::Vec3(0.0f, -0.5f, 0.0f), t.Rotation(), 1.0f, 0, 0, false);
  }
}

bool ZUB_Brush::WasPaintingSlow(int32_t cnt) {
  ZUB_Heap* heap = HEAP.Get();
  if (!heap) return true;
  _can_spend -= cnt;
  // A price that buys nothing would never settle the debt (and, with the cheat switch on, never
  // stop spending): such a brush charges but pays nothing.
  while (_can_spend <= 0 && PRICE_ONE > 0) {
    if (!heap->SpendPiece(Own())) break;
    _can_spend += PRICE_ONE;
  }
  return false;
}

