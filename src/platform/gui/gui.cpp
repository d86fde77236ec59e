/*
 * Turns the calls of a pass into Dear ImGui windows and items, with the state of the frame kept in
 * the shared GuiContext. A control takes the same path each time: BeforeControl positions it in
 * the current row, FontScope sets its font size, ImGui lays it out, and AfterControl records its
 * rectangle for LastRect. Row and scroll sizes are measured when a row or view ends and kept in
 * the window's storage, so layout works with the size from the frame before. Begin and End calls
 * must pair up, and neither rows nor scroll views nest.
 */
#include "platform/gui/gui.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <string>

#include "platform/log/assert.h"
#include "platform/gui/gui_context.h"

namespace kel::gui {
namespace {

constexpr ImGuiWindowFlags kAreaFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
                                        ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoNav |
                                        ImGuiWindowFlags_NoFocusOnAppearing;
// The wheel is switched off here because BeginScrollView applies it itself; with both active one
// step would scroll twice.
constexpr ImGuiWindowFlags kScrollFlags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                          ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNav;

// Keys in a window's storage.
const ImGuiID kContentHeightKey = 0x6b656c01;

ImVec4 ToImGui(const Color& c) { return ImVec4(c.r, c.g, c.b, c.a); }

// ImGui wants zero-terminated text; one buffer per use keeps steady frames free of allocations.
const char* Terminated(std::string& buffer, std::string_view text) {
  buffer.assign(text.data(), text.size());
  return buffer.c_str();
}

// Draws with the font of a style's size for as long as it lives.
class FontScope {
 public:
  explicit FontScope(int size) {
    float scale = 1.0f;
    _font = Context().fonts.For(size, scale);
    if (!_font) return;
    _saved = _font->Scale;
    // Set before the push, because PushFont works out the text size from the scale.
    _font->Scale = scale;
    ImGui::PushFont(_font);
  }
  ~FontScope() {
    if (!_font) return;
    _font->Scale = _saved;  // before the pop, which measures the font it returns to
    ImGui::PopFont();
  }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  ImFont* _font = nullptr;
  float _saved = 1.0f;
};

// The key is the row's position among the frame's rows, which DrawFrame counts from 0, so a row
// finds its own width again as long as the rows before it stay the same.
ImGuiID RowKey(unsigned index) { return ImGui::GetID(reinterpret_cast<const void*>(static_cast<uintptr_t>(index) + 1)); }

// Places the next control of a row; outside rows controls flow down.
void BeforeControl() {
  GuiContext& g = Context();
  if (!g.in_row) return;
  const bool first = g.row_first;
  g.row_first = false;
  if (!g.row_flexible) {
    if (!first) ImGui::SameLine();
    return;
  }
  g.row_flexible = false;
  g.row_after_flexible = true;
  g.flexible_min_x = FLT_MAX;
  g.flexible_max_x = -FLT_MAX;
  if (!first) ImGui::SameLine();
  // The controls after the space end at the row's right: their width is the last frame's.
  const float trailing = ImGui::GetStateStorage()->GetFloat(RowKey(g.row_index), 0.0f);
  const float x = ImGui::GetWindowContentRegionMax().x - trailing;
  // The stored width is 0 the first time, which puts the controls at the right edge for one frame;
  // max keeps them from sliding back over earlier controls when the row is too full.
  ImGui::SetCursorPosX(std::max(x, ImGui::GetCursorPosX()));
}

void Place(std::string_view text, const Rect& rect) {
  GuiContext& g = Context();
  g.placed.push_back({std::string(ShownText(text)), rect});
}

// Must follow the control before another item is submitted, because it reads the rectangle of
// ImGui's last item.
void AfterControl(std::string_view text) {
  GuiContext& g = Context();
  const ImVec2 lo = ImGui::GetItemRectMin();
  const ImVec2 hi = ImGui::GetItemRectMax();
  Place(text, Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
  if (g.in_row && g.row_after_flexible) {
    g.flexible_min_x = std::min(g.flexible_min_x, lo.x);
    g.flexible_max_x = std::max(g.flexible_max_x, hi.x);
  }
}

// ImGui takes a zero size as fit to the text and a negative one as measured from the right or
// bottom edge; the floor of 1 rules out both.
ImVec2 Size(float width, float height) { return ImVec2(std::max(1.0f, width), std::max(1.0f, height)); }

}  // namespace

TextStyle SkinLabel() { return TextStyle{}; }
TextStyle SkinButton() { return TextStyle{}; }
TextStyle SkinToggle() { return TextStyle{}; }

bool InFrame() { return Context().in_frame; }

Vec2 DisplaySize() {
  if (!InFrame()) return Vec2(0.0f);
  const ImVec2 s = ImGui::GetIO().DisplaySize;
  return Vec2(s.x, s.y);
}

void Box(const Rect& rect) {
  if (!InFrame()) return;
  const ImGuiStyle& style = ImGui::GetStyle();
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  const ImVec2 lo(rect.x, rect.y);
  const ImVec2 hi(rect.x + rect.width, rect.y + rect.height);
  // See-through enough to keep the game in view behind a full-screen box.
  list->AddRectFilled(lo, hi, ImGui::GetColorU32(ImGuiCol_WindowBg, 0.8f), style.WindowRounding);
  list->AddRect(lo, hi, ImGui::GetColorU32(ImGuiCol_Border), style.WindowRounding);
}

void BeginArea(std::string_view name, const Rect& rect) {
  if (!InFrame()) return;
  static std::string buffer;
  ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
  ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height));
  // ImGui finds a window again by its name, so an area that keeps its name also keeps the row
  // widths stored in the last frame.
  ImGui::Begin(Terminated(buffer, name), nullptr, kAreaFlags);
  ++Context().areas_open;
  Place(name, rect);
}

void EndArea() {
  GuiContext& g = Context();
  if (!g.in_frame) return;
  KEL_ASSERT(g.areas_open > 0, "EndArea without a BeginArea in this pass");
  if (g.areas_open == 0) return;
  KEL_ASSERT(g.scroll_views_open == 0, "EndArea inside a scroll view: call EndScrollView first");
  g.in_row = false;
  ImGui::End();
  --g.areas_open;
}

Vec2 BeginScrollView(Vec2 scroll, float footer_height) {
  GuiContext& g = Context();
  if (!g.in_frame) return scroll;
  KEL_ASSERT(g.scroll_views_open == 0, "BeginScrollView inside a scroll view: scroll views do not nest");
  const ImGuiStyle& style = ImGui::GetStyle();
  // With 400 pixels left, a footer of 40 and a spacing of 8, the view gets 352; the spacing is the
  // gap ImGui puts between the view and the footer.
  const float height = std::max(1.0f, ImGui::GetContentRegionAvail().y - footer_height - style.ItemSpacing.y);
  ImGui::BeginChild("##scroll view", ImVec2(0.0f, height), false, kScrollFlags);
  ++g.scroll_views_open;
  const float content = ImGui::GetStateStorage()->GetFloat(kContentHeightKey, 0.0f);
  // Content of 500 in a view of 300 scrolls at most 200. Before the first measurement the content
  // counts as 0, so the offset is held at 0.
  const float max_scroll = std::max(0.0f, content - ImGui::GetWindowHeight());
  const float wheel = ImGui::GetIO().MouseWheel;
  // One wheel step moves three font heights, 54 pixels at size 18; turning the wheel up is
  // positive and lowers the offset.
  if (wheel != 0.0f && ImGui::IsWindowHovered()) scroll.y -= wheel * ImGui::GetFontSize() * 3.0f;
  scroll.x = 0.0f;
  scroll.y = std::clamp(scroll.y, 0.0f, max_scroll);
  g.scroll_start_y = ImGui::GetCursorPosY();
  g.scroll_y = scroll.y;
  ImGui::SetCursorPosY(g.scroll_start_y - scroll.y);
  return scroll;
}

void EndScrollView() {
  GuiContext& g = Context();
  if (!g.in_frame) return;
  KEL_ASSERT(g.scroll_views_open > 0, "EndScrollView without a BeginScrollView in this pass");
  if (g.scroll_views_open == 0) return;
  // Measured for the next frame's limit: from the content's top to below its last control.
  const float top = g.scroll_start_y - g.scroll_y;
  // With a start of 0 and an offset of 50, controls 500 tall leave the cursor at 450 plus the
  // spacing; taking off the spacing and the top of -50 gives 500.
  const float content = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y - top;
  // Written before EndChild, while the child window's storage is the current one.
  ImGui::GetStateStorage()->SetFloat(kContentHeightKey, std::max(0.0f, content));
  ImGui::EndChild();
  --g.scroll_views_open;
}

void BeginRow() {
  GuiContext& g = Context();
  if (!g.in_frame) return;
  KEL_ASSERT(!g.in_row, "BeginRow inside a row: rows do not nest (was EndRow forgotten?)");
  g.in_row = true;
  g.row_first = true;
  g.row_flexible = false;
  g.row_after_flexible = false;
}

void EndRow() {
  GuiContext& g = Context();
  if (!g.in_frame || !g.in_row) return;
  // Controls from x = 300 to x = 380 after the space store 80; a row without a space stores 0.
  const float trailing = g.row_after_flexible && g.flexible_max_x > g.flexible_min_x ? g.flexible_max_x - g.flexible_min_x : 0.0f;
  ImGui::GetStateStorage()->SetFloat(RowKey(g.row_index), trailing);
  ++g.row_index;
  g.in_row = false;
}

void FlexibleSpace() {
  GuiContext& g = Context();
  // Only leaves a mark, which the next control consumes in BeforeControl, so a space with nothing
  // after it has no effect.
  if (g.in_frame && g.in_row) g.row_flexible = true;
}

void Label(std::string_view text, const TextStyle& style) {
  if (!InFrame()) return;
  BeforeControl();
  FontScope font(style.font_size);
  ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(style.color));
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  AfterControl(text);
}

// The full text is also ImGui's id, so two buttons in one window need different text, if only
// after "##".
bool Button(std::string_view text, const TextStyle& style, float width, float height) {
  if (!InFrame()) return false;
  static std::string buffer;
  BeforeControl();
  FontScope font(style.font_size);
  ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(style.color));
  const bool clicked = ImGui::Button(Terminated(buffer, text), Size(width, height));
  ImGui::PopStyleColor();
  AfterControl(text);
  return clicked;
}

bool Toggle(bool value, std::string_view text, const TextStyle& style, float width, float height) {
  if (!InFrame()) return value;
  static std::string buffer;
  BeforeControl();
  FontScope font(style.font_size);
  const ImVec2 size = Size(width, height);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const char* label = Terminated(buffer, text);
  // An invisible button supplies the click, hover and held state; the check box and text are then
  // drawn by hand over its area.
  if (ImGui::InvisibleButton(label, size)) value = !value;
  const bool hovered = ImGui::IsItemHovered();
  const bool held = ImGui::IsItemActive();

  // A check box, then the text, both centred in the control's height; text wider than the
  // control is drawn smaller until it fits rather than cut off or run into the next control.
  ImDrawList* list = ImGui::GetWindowDrawList();
  const ImGuiStyle& skin = ImGui::GetStyle();
  const std::string_view shown = ShownText(text);
  const float box = std::min(ImGui::GetFontSize() * 0.75f, size.y);
  const float room = size.x - box - skin.FramePadding.x * 0.5f - skin.ItemInnerSpacing.x;
  const float text_width = ImGui::CalcTextSize(label, label + shown.size()).x;
  // Text 200 wide in a room of 150 is drawn at 0.75 of its size. The factor stops at 0.5, and the
  // clip rectangle cuts what still does not fit.
  const float font_size =
      ImGui::GetFontSize() * (text_width > room && room > 0.0f ? std::max(0.5f, room / text_width) : 1.0f);
  const ImVec2 box_lo(at.x + skin.FramePadding.x * 0.5f, at.y + (size.y - box) * 0.5f);
  const ImVec2 box_hi(box_lo.x + box, box_lo.y + box);
  const ImGuiCol frame = held ? ImGuiCol_FrameBgActive : hovered ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg;
  list->PushClipRect(at, ImVec2(at.x + size.x, at.y + size.y), true);
  list->AddRectFilled(box_lo, box_hi, ImGui::GetColorU32(frame), skin.FrameRounding);
  if (value) {
    const float pad = std::max(1.0f, box / 5.0f);
    const ImVec2 mark[3] = {ImVec2(box_lo.x + pad, box_lo.y + box * 0.5f),
                            ImVec2(box_lo.x + box * 0.42f, box_hi.y - pad),
                            ImVec2(box_hi.x - pad, box_lo.y + pad)};
    list->AddPolyline(mark, 3, ImGui::GetColorU32(ImGuiCol_CheckMark), ImDrawFlags_None, std::max(1.0f, box / 8.0f));
  }
  const ImVec2 text_at(box_hi.x + skin.ItemInnerSpacing.x, at.y + (size.y - font_size) * 0.5f);
  list->AddText(ImGui::GetFont(), font_size, text_at, ImGui::ColorConvertFloat4ToU32(ToImGui(style.color)), label,
                label + shown.size());
  list->PopClipRect();
  AfterControl(text);
  return value;
}

bool LastRect(std::string_view text, Rect& out) {
  // While a pass runs this is still the previous frame's list; DrawFrame swaps in the new one once
  // the passes are done.
  for (const auto& p : Context().last_placed) {
    if (p.text == text) {
      out = p.rect;
      return true;
    }
  }
  return false;
}

}  // namespace kel::gui
