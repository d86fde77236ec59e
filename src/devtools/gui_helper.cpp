/*
 * Draws areas, labels, buttons and toggles sized for the current display. Each drawing call runs
 * Setup before it uses a style or factor, and Setup measures the screen only while logLabel is
 * empty, so that style also marks the measuring as done. All of this state is static and shared by
 * every caller.
 */
#include "devtools/gui_helper.h"

#include <cmath>

void GUIHelper::Setup() {
  if (!kel::gui::InFrame()) return;  // the screen is measured inside a drawing pass only
  if (!logLabel) {
    // Must come before any font size is set, since ScaledFontSize reads the factor stored here.
    SetScreenSizeFactor();
    logLabel = kel::gui::SkinLabel();
    logLabel->font_size = ScaledFontSize();
  }
  if (!btnStyle) {
    btnStyle = kel::gui::SkinButton();
    btnStyle->font_size = ScaledFontSize();
  }
  if (!toggleStyle) {
    toggleStyle = kel::gui::SkinToggle();
    toggleStyle->font_size = ScaledFontSize();
  }
}

// A factor of 1.5 gives 52.5 and so 52, while 0.5 gives 17.5 and so 18.
int GUIHelper::ScaledFontSize() {
  // The current rounding mode rounds halves to the even neighbour.
  return static_cast<int>(std::nearbyint(fontSizeFactor * kFontSize));
}

void GUIHelper::SetScreenSizeFactor() {
  const kel::Vec2 screen = kel::gui::DisplaySize();
  SetScreenSizeFactor(screen.x, screen.y);
}

void GUIHelper::SetScreenSizeFactor(float width, float height) {
  if (height > width) {
    factorX = width / portraitWidth;
    factorY = height / portraitHeight;
    fontSizeFactor = factorY;
    // A 1080 x 2400 screen gives factorX 1, factorY 1.25 and rectY 2400 - 1920 = 480. A screen
    // wider than 9:16 makes it negative, and rectX keeps its earlier value.
    rectY = height - 16.0f * width / 9.0f;
  } else {
    factorX = width / landscapeWidth;
    factorY = height / landscapeHeight;
    fontSizeFactor = factorX;
    rectX = width - 16.0f * height / 9.0f;
  }
}

void GUIHelper::DrawArea(const kel::gui::Rect& rect, const std::function<void()>& content, std::string_view name) {
  if (!kel::gui::InFrame()) return;
  Setup();
  kel::gui::Box(rect);
  kel::gui::BeginArea(name, rect);
  if (content) content();
  kel::gui::EndArea();
}

void GUIHelper::DrawLabel(std::string_view text, const kel::Color& color) {
  if (!kel::gui::InFrame()) return;
  Setup();
  logLabel->color = color;
  kel::gui::Label(text, *logLabel);
}

bool GUIHelper::DrawButton(std::string_view text, float width, float height) {
  if (!kel::gui::InFrame()) return false;
  Setup();
  return kel::gui::Button(text, *btnStyle, factorX * width, factorY * height);
}

bool GUIHelper::DrawToggle(bool value, std::string_view text, float width, float height) {
  if (!kel::gui::InFrame()) return value;
  Setup();
  return kel::gui::Toggle(value, text, *toggleStyle, factorX * width, factorY * height);
}

void GUIHelper::Reset() {
  logLabel.reset();
  btnStyle.reset();
  toggleStyle.reset();
  factorX = factorY = fontSizeFactor = 1;
  rectX = rectY = 0;
}
