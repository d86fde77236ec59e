#pragma once
#include <cstdint>

#include "core/zub_signals_types.h"

/// The painter's side of a worker (the player's or a bot's): what the painter asks when the
/// worker's turn comes and when its stamp is measured. The worker must be a component, so that
/// the painter can tell when it is gone.
class IZUB_PaintWorker {
 public:
  virtual ~IZUB_PaintWorker() = default;
  /// True while the worker holds a brush; a worker without one is passed over at its turn.
  virtual bool HasBrush() const = 0;
  /// The worker's turn: it records `cnt` (the union's count just before its stamp) and lets its
  /// brush paint for `brush_type`.
  virtual void RealPaint(int32_t cnt, ZUB_BrushType brush_type) = 0;
  /// One late tick after its stamp: the union's count now. The worker settles the growth over
  /// what it recorded with its brush.
  virtual void OnPaintResult(int32_t cnt) = 0;
};
