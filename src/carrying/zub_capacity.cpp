/*
 * Shows a heap's load as text and keeps the label turned with the view. Each tick does two
 * independent halves: without a heap or label only the text is skipped, and without a camera only
 * the turn.
 */
#include "carrying/zub_capacity.h"

#include <cstdio>

#include "carrying/zub_heap.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

void ZUB_Capacity::Wake() {
  _transform = &transform();
  _text = Owner().GetComponent<kel::TextLabel>();
}

void ZUB_Capacity::Tick() {
  const ZUB_Heap* heap = HEAP.Get();
  kel::TextLabel* text = _text.Get();
  if (heap && text) {
    // Written in place: the label's text keeps its storage from frame to frame.
    std::array<char, 32> buffer{};
    // Widened to 64 bits before multiplying, so a large `MUL` cannot overflow; `MUL` 10 with 3 of
    // 20 pieces gives "30/200".
    const int n = std::snprintf(buffer.data(), buffer.size(), "%lld/%lld",
                                static_cast<long long>(MUL) * heap->CountPieces(),
                                static_cast<long long>(MUL) * heap->MaxPieces());
    if (n > 0 && text->text != buffer.data()) text->text.assign(buffer.data());
  }
  kel::Transform* own = _transform.Get();
  const kel::Camera* camera = _camera.Get();
  if (!camera || !camera->IsActiveAndEnabled() || !camera->Owner().CompareTag("MainCamera")) {
    _camera = kel::Camera::Main(GetScene());
    camera = _camera.Get();
  }
  if (own && camera) own->SetRotation(kel::LookRotation(own->Position() - camera->transform().Position()));
}

