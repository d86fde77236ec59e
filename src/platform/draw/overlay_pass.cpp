/*
 * Turns particles, debug lines, text and interface elements into quads for one SpriteBatch, then
 * flushes them in layers. DrawWorldOverlays needs the camera's axes and matrix and flushes twice,
 * so labels land after particles and lines; DrawInterface works in screen pixels and flushes once.
 * Within a layer, things are handed over back to front: a shadow before its knob, an outline
 * before its fill, the code-drawn overlay after the elements. Text goes through a scratch glyph
 * vector that is cleared before each layout and kept between frames.
 */
#include "platform/draw/overlay_pass.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/motion/particle_effect.h"
#include "platform/render/camera.h"
#include "platform/draw/sprite_batch.h"
#include "platform/draw/textures.h"
#include "platform/scene/component_list.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/interface_layout.h"
#include "platform/ui/joystick.h"
#include "platform/ui/screen_overlay.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"

namespace kel {
namespace {

// Lower than the fill's edge by 80/255, about 0.31, so the same glyphs drawn with it come out
// fatter and show as a rim around the fill.
constexpr float kOutlineEdge = Font::kEdge - 80.0f / 255.0f;

glm::vec4 Rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }
// Multiplies alpha along with the colour, so a tint with alpha 0.5 also halves the opacity.
glm::vec4 Tinted(const Color& c, const glm::vec4& tint) { return Rgba(c) * tint; }

// One line of text: its glyphs placed with the baseline's left end at `origin` along the axes
// `right` and `up` (pixels on the screen, units in the world).
void Text(SpriteBatch& sprites, uint32_t atlas, const std::vector<GlyphQuad>& glyphs, const Vec3& origin,
          const Vec3& right, const Vec3& up, const glm::vec4& color, float edge) {
  for (const GlyphQuad& g : glyphs) {
    // Corners run lower left, lower right, upper right, upper left, the order the particle quads
    // use too; uv_min belongs to the first corner and uv_max to the third.
    const Vec3 corners[4] = {origin + right * g.min.x + up * g.min.y, origin + right * g.max.x + up * g.min.y,
                             origin + right * g.max.x + up * g.max.y, origin + right * g.min.x + up * g.max.y};
    sprites.Quad(atlas, corners, g.uv_min, g.uv_max, color, (g.max - g.min) * 0.5f, 0.0f, SpriteMode::text, edge);
  }
}

// Where the text starts between `left` and `right`; an unknown alignment counts as centred. With
// 100, 300 and a width of 50 it gives 100, 250 or 175. When both ends are 0, as for world labels,
// it gives 0, -50 or -25, which aligns the text about the point itself.
float AlignedStart(const std::string& alignment, float left, float right, float width) {
  if (alignment == "left") return left;
  if (alignment == "right") return right - width;
  return (left + right - width) * 0.5f;
}

// Lays the text out once and draws it up to twice. `left` and `right_end` are distances along
// `right` from `origin_left`, in the same unit as `size`; the baseline sits half a size below the
// origin, which roughly centres the line on it.
void Label(SpriteBatch& sprites, Textures& textures, const TextLabel& label, const Vec3& origin_left,
           const Vec3& right, const Vec3& up, float left, float right_end, float size, const glm::vec4& tint,
           std::vector<GlyphQuad>& glyphs) {
  const Font* font = textures.InterfaceFont();
  if (!font || label.text.empty()) return;
  glyphs.clear();
  const float width = font->Layout(label.text, size, glyphs);
  const float x = AlignedStart(label.alignment, left, right_end, width);
  const Vec3 origin = origin_left + right * x - up * (size * 0.5f);
  const uint32_t atlas = textures.FontAtlas(*font);
  // The outline goes first so that the fill covers its inside; an outline with alpha 0 costs no
  // quads.
  if (label.outline.a > 0.0f) Text(sprites, atlas, glyphs, origin, right, up, Tinted(label.outline, tint), kOutlineEdge);
  Text(sprites, atlas, glyphs, origin, right, up, Tinted(label.color, tint), Font::kEdge);
}

// One interface element, drawn as the interface's own parts say: its image, its joystick, then
// its label, in the rectangle the layout gave it.
void DrawElement(SpriteBatch& sprites, Textures& textures, std::vector<GlyphQuad>& glyphs, Vec2 screen,
                 const InterfaceLayout::Element& e, const glm::vec4& tint) {
  const Rect r = e.screen;
  const float scale = UiRect::ScaleFor(screen);
  Vec2 lo(r.x, r.y), hi(r.x + r.width, r.y + r.height);
  if (const Image* image = e.image; image && image->IsActiveAndEnabled() && image->fill > 0.0f) {
    // A partly filled image shrinks its rectangle and its texture range together, so the picture
    // is cropped and not squeezed: 200 pixels wide at fill 0.25 draws 50 pixels with u up to 0.25.
    Vec2 fill_hi = hi, uv_hi(1.0f);
    // Any other method fills from the left. Vertical fills from the bottom, since y grows upwards
    // in the interface's projection.
    if (image->fill_method == "vertical") {
      fill_hi.y = lo.y + (hi.y - lo.y) * image->fill;
      uv_hi.y = image->fill;
    } else {
      fill_hi.x = lo.x + (hi.x - lo.x) * image->fill;
      uv_hi.x = image->fill;
    }
    const uint32_t tex = image->texture.empty() ? 0 : textures.File(image->texture);
    // Texture 0 means plain colour only when the image names no file; a named file that gives no
    // texture is skipped instead of showing as a flat block.
    if (tex || image->texture.empty()) sprites.Rect(tex, lo, fill_hi, Vec2(0.0f), uv_hi, Tinted(image->color, tint), image->corner_radius * scale);
  }
  if (const Joystick* stick = e.joystick; stick && stick->IsActiveAndEnabled()) {
    const Vec2 c = r.Center();
    const float radius = std::min(r.width, r.height) * 0.5f;
    const uint32_t plain = 0;  // no texture: the colour alone
    const glm::vec4 ring = Tinted(stick->ring_color, tint);
    // A corner radius of half the side turns the square into a disc, here a faint one behind the
    // ring.
    sprites.Rect(plain, c - radius, c + radius, Vec2(0.0f), Vec2(1.0f), ring * glm::vec4(1, 1, 1, 0.45f), radius);
    // The ring is 8 pixels thick at scale 1 and never thinner than 2, so it stays visible on small
    // screens.
    sprites.Rect(plain, c - radius, c + radius, Vec2(0.0f), Vec2(1.0f), ring, radius, std::max(2.0f, 8.0f * scale));
    const float knob = radius * 0.42f;
    // The knob's centre travels radius - knob, so at a direction of length 1 its rim just meets
    // the ring's: with radius 100 the knob is 42, travels 58, and 58 + 42 = 100.
    const Vec2 at = c + stick->Direction() * (radius - knob);
    // The knob's shadow follows the tint's alpha but not its colour, and lies 6 scaled pixels
    // lower.
    const glm::vec4 shade(0.2f, 0.12f, 0.05f, 0.25f * tint.w);
    sprites.Rect(plain, at - knob + Vec2(0, -6.0f * scale), at + knob + Vec2(0, -6.0f * scale), Vec2(0.0f),
                 Vec2(1.0f), shade, knob);
    sprites.Rect(plain, at - knob, at + knob, Vec2(0.0f), Vec2(1.0f), Tinted(stick->knob_color, tint), knob);
  }
  if (const TextLabel* label = e.label; label && label->IsActiveAndEnabled()) {
    // x stays 0 here because the element's left and right ends, passed below, are already screen
    // positions.
    const Vec3 origin(0.0f, r.y + r.height * 0.5f, 0.0f);
    Label(sprites, textures, *label, origin, Vec3(1, 0, 0), Vec3(0, 1, 0), r.x, r.x + r.width, label->size * scale,
          tint, glyphs);
  }
}

// The tint of an element: the pressed colour of every pressed button on its object and above it,
// multiplied from the top down.
glm::vec4 PressedTint(const SceneObject& o, const std::vector<const Button*>& pressed,
                      std::vector<const Button*>& chain) {
  glm::vec4 tint(1.0f);
  // With nothing pressed, the common case, the walk up the parents is spared for each element.
  if (pressed.empty()) return tint;
  chain.clear();
  for (const SceneObject* up = &o; up; up = up->Parent()) {
    for (const Button* b : pressed) {
      // Comparing with GetComponent lets one object add at most one button to the chain, even if
      // it carries several.
      if (&b->Owner() == up && up->GetComponent<Button>() == b) chain.push_back(b);
    }
  }
  // The chain was gathered from the object upwards, so it is read backwards. A parent's 0.8 and a
  // child's 0.5 give 0.4.
  for (size_t i = chain.size(); i-- > 0;) tint *= Rgba(chain[i]->pressed_color);
  return tint;
}

// The code-drawn interface (platform/ui/screen_overlay.h), over the interface elements.
void DrawOverlay(const ScreenOverlay& overlay, SpriteBatch& sprites, Textures& textures,
                 std::vector<GlyphQuad>& glyphs) {
  // Without a font the text shapes are skipped, while the quads are still drawn.
  const Font* font = textures.InterfaceFont();
  for (const auto& layer : overlay.Layers()) {
    for (const OverlayShape& s : layer->Shapes()) {
      if (s.kind == OverlayShape::Kind::quad) {
        const Vec3 corners[4] = {Vec3(s.corners[0], 0.0f), Vec3(s.corners[1], 0.0f), Vec3(s.corners[2], 0.0f),
                                 Vec3(s.corners[3], 0.0f)};
        sprites.Quad(0, corners, Vec2(0.0f), Vec2(1.0f), Rgba(s.color), s.half_size, s.radius, SpriteMode::rect,
                     s.ring);
      } else if (font && !s.text.empty()) {
        glyphs.clear();
        const float width = font->Layout(s.text, s.size, glyphs);
        // Negative starts the text at the point, positive ends it there, zero centres it: at x 300
        // with a width of 80 it starts at 300, 220 or 260.
        const float x = s.align < 0 ? s.at.x : s.align > 0 ? s.at.x - width : s.at.x - width * 0.5f;
        const Vec3 origin(x, s.at.y - s.size * 0.5f, 0.0f);
        const uint32_t atlas = textures.FontAtlas(*font);
        if (s.outline.a > 0.0f) Text(sprites, atlas, glyphs, origin, Vec3(1, 0, 0), Vec3(0, 1, 0), Rgba(s.outline), kOutlineEdge);
        Text(sprites, atlas, glyphs, origin, Vec3(1, 0, 0), Vec3(0, 1, 0), Rgba(s.color), Font::kEdge);
      }
    }
  }
}

}  // namespace

void DrawWorldOverlays(Scene& scene, const Camera& camera, const glm::mat4& view_proj, SpriteBatch& sprites,
                       Textures& textures) {
  // Static to keep its capacity from frame to frame; being shared by all calls, it ties this
  // function to one thread.
  static std::vector<GlyphQuad> glyphs;
  const Vec3 right = camera.transform().Right();
  const Vec3 up = camera.transform().Up();
  const uint32_t plain = 0;  // no texture: the colour alone
  for (const ParticleEffect* e : scene.System<ComponentList<ParticleEffect>>().InHierarchyOrder()) {
    if (!e->IsActiveAndEnabled()) continue;
    for (int32_t i = 0; i < e->ParticleCount(); ++i) {
      const ParticleEffect::Particle& p = e->ParticleAt(i);
      // How much of its life the particle has used, 0 to 1. A lifetime of 0 or less counts as used
      // up, which avoids the division and makes the particle fully transparent.
      const float life = e->lifetime > 0.0f ? std::clamp(p.age / e->lifetime, 0.0f, 1.0f) : 1.0f;
      // Shrinks to 60% by the end of its life: size 0.2 at half its life gives 0.1 * 0.8 = 0.08.
      const float half = e->size * 0.5f * (1.0f - 0.4f * life);
      // Spanned by the camera's own right and up, so the quad faces the view whichever way the
      // camera turns.
      const Vec3 corners[4] = {p.position - right * half - up * half, p.position + right * half - up * half,
                               p.position + right * half + up * half, p.position - right * half + up * half};
      glm::vec4 color = Rgba(e->color);
      color.w *= 1.0f - life;
      sprites.Quad(plain, corners, Vec2(0.0f), Vec2(1.0f), color, Vec2(half), 0.0f, SpriteMode::circle, 0.0f);
    }
  }
  for (const DebugLine& line : scene.Debug().Lines()) sprites.Line(line.from, line.to, Rgba(line.color));
  sprites.Flush(SpriteLayer::world, view_proj, true);

  for (const TextLabel* label : scene.System<ComponentList<TextLabel>>().InHierarchyOrder()) {
    // Labels with a UiRect belong to DrawInterface and would otherwise show twice.
    if (!label->IsActiveAndEnabled() || label->Owner().GetComponent<UiRect>()) continue;
    const Vec3 at = label->transform().Position();
    // A point that is not in front of the camera has no usable place on the screen.
    if (camera.WorldToScreenPoint(at).z <= 0.0f) continue;
    // A label's size counts hundredths of a world unit here: size 36 is 0.36 units high.
    Label(sprites, textures, *label, at, right, up, 0.0f, 0.0f, label->size * 0.01f, glm::vec4(1.0f), glyphs);
  }
  sprites.Flush(SpriteLayer::world_on_top, view_proj, false);
}

void DrawInterface(Scene& scene, SpriteBatch& sprites, Textures& textures, Vec2 screen) {
  static std::vector<GlyphQuad> glyphs;
  static std::vector<const Button*> pressed, chain;
  // These vectors outlive the call and hold bare pointers, so last frame's buttons must go before
  // anything reads them.
  pressed.clear();
  if (auto* buttons = scene.FindSystem<ComponentList<Button>>()) {
    for (const Button* b : buttons->Members())
      if (b->Pressed()) pressed.push_back(b);
  }
  // The order Compute gives is the drawing order: later elements cover earlier ones.
  for (const InterfaceLayout::Element& e : scene.System<InterfaceLayout>().Compute())
    DrawElement(sprites, textures, glyphs, screen, e, PressedTint(e.rect->Owner(), pressed, chain));
  if (const ScreenOverlay* overlay = scene.FindSystem<ScreenOverlay>()) DrawOverlay(*overlay, sprites, textures, glyphs);
  // One unit is one pixel, with the origin at the lower left and y upwards.
  sprites.Flush(SpriteLayer::interface, glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f), false);
}

}  // namespace kel
