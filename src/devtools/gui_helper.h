#pragma once
// Layout helper of the developer windows: scales fonts and control sizes to the screen against a
// 1920 x 1080 reference (1080 x 1920 in portrait). The styles and factors are made once, by the
// first drawing call, and kept for the rest of the run.

#include <functional>
#include <optional>
#include <string_view>

#include "platform/scene/debug_draw.h"
#include "platform/gui/gui.h"

class GUIHelper {
 public:
  static inline std::optional<kel::gui::TextStyle> logLabel;
  static inline std::optional<kel::gui::TextStyle> btnStyle;
  static inline std::optional<kel::gui::TextStyle> toggleStyle;
  static inline float landscapeWidth = 1920;
  static inline float landscapeHeight = 1080;
  static inline float portraitWidth = 1080;
  static inline float portraitHeight = 1920;
  static inline float factorX = 1;
  static inline float factorY = 1;
  static inline float fontSizeFactor = 1;
  /// Horizontal and vertical margin totals of a 16:9 (9:16) area centred on the screen.
  static inline float rectX = 0;
  static inline float rectY = 0;

  /// Font size of every style at the reference size.
  static constexpr float kFontSize = 35;

  /// Makes the styles the first time (measuring the screen first); later calls keep them. Does
  /// nothing outside a drawing pass, as do the four drawing calls.
  static void Setup();
  /// Measures the interface's screen and sets the factors and margins from it.
  static void SetScreenSizeFactor();
  /// Sets the factors and margins for a screen of `width` x `height` pixels.
  static void SetScreenSizeFactor(float width, float height);

  /// An empty box over `rect` as background, and a layout area at `rect` holding `content`.
  static void DrawArea(const kel::gui::Rect& rect, const std::function<void()>& content,
                       std::string_view name = "Area");
  /// A label of `text` in `color`.
  static void DrawLabel(std::string_view text, const kel::Color& color);
  /// A button of `width` x `height` at the reference size; true in the frame it is clicked.
  static bool DrawButton(std::string_view text, float width, float height);
  /// A toggle of `width` x `height` at the reference size; returns its new value.
  static bool DrawToggle(bool value, std::string_view text, float width, float height);

  /// Forgets the styles and puts the factors and margins back to their first values, so that the
  /// next drawing call measures the screen again (a new display, a new test).
  static void Reset();

 private:
  static int ScaledFontSize();
};
