/*
 * Builds the road number label and the win card in code, then fills the card in when the road is
 * won. Make creates every object once, leaves the card hidden and keeps references to the parts
 * needed later. ShowCard writes the texts and reveals the card. References are tested before use,
 * so ShowCard does nothing while they are empty.
 */
#include "campaign/road_panels.h"

#include <cstdio>

#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace {

// The look of the game's own interface (the money panel, the shop's buttons).
constexpr kel::Color kPanel{0.2f, 0.14f, 0.1f, 0.6f};
// The same brown as kPanel but more opaque, as the card carries text over the middle of the
// picture.
constexpr kel::Color kCard{0.2f, 0.14f, 0.1f, 0.88f};
constexpr kel::Color kButton{1.0f, 0.7f, 0.26f, 1.0f};
constexpr kel::Color kPressed{0.85f, 0.55f, 0.2f, 1.0f};
constexpr kel::Color kText{1.0f, 0.98f, 0.92f, 1.0f};
constexpr kel::Color kOutline{0.3f, 0.18f, 0.08f, 0.85f};

// Both anchors get the same point, so the object hangs from one spot of its parent. `target` is
// true for the card and its button and false for labels, which keeps a button's text from being a
// raycast target in front of it.
kel::UiRect* Place(kel::SceneObject& o, kel::Vec2 anchor, kel::Vec2 pivot, kel::Vec2 size, kel::Vec2 position,
                   bool target) {
  kel::UiRect* r = o.AddComponent<kel::UiRect>();
  r->anchor_min = r->anchor_max = anchor;
  r->pivot = pivot;
  r->size = size;
  r->position = position;
  r->raycast_target = target;
  return r;
}

void Paint(kel::SceneObject& o, kel::Color color, float radius) {
  kel::Image* image = o.AddComponent<kel::Image>();
  image->color = color;
  image->corner_radius = radius;
}

// A line of text filling its parent's width at height `y` (reference pixels from the centre).
kel::TextLabel* Line(kel::Scene& scene, kel::SceneObject& parent, const char* name, float y, float width, float letters,
                     const std::string& text) {
  kel::SceneObject* o = scene.CreateObject(name, &parent);
  // The row is 1.6 times the letter size high: 48 gives 76.8.
  Place(*o, {0.5f, 0.5f}, {0.5f, 0.5f}, {width, letters * 1.6f}, {0.0f, y}, false);
  kel::TextLabel* label = o->AddComponent<kel::TextLabel>();
  label->text = text;
  label->size = letters;
  label->color = kText;
  label->outline = kOutline;
  return label;
}

}  // namespace

void RoadPanels::Make(kel::Scene& scene, int32_t road) {
  // Top left, beside the money panel and above the progress display.
  kel::SceneObject* number = scene.CreateObject("Road number");
  // Anchor and pivot are both the top left corner, so the offset is 20 to the right and 60 down.
  Place(*number, {0.0f, 1.0f}, {0.0f, 1.0f}, {290.0f, 100.0f}, {20.0f, -60.0f}, false);
  Paint(*number, kPanel, 55.0f);
  Line(scene, *number, "Text", 0.0f, 290.0f, 48.0f, "Road " + std::to_string(road));

  // Under the "Road repaired!" banner.
  kel::SceneObject* card = scene.CreateObject("Road card");
  card->SetActive(false);
  Place(*card, {0.5f, 0.5f}, {0.5f, 0.5f}, {820.0f, 560.0f}, {0.0f, -150.0f}, true);
  Paint(*card, kCard, 60.0f);
  _card = card;
  _title = Line(scene, *card, "Title", 190.0f, 800.0f, 76.0f, "");
  _time = Line(scene, *card, "Time", 85.0f, 800.0f, 54.0f, "");
  _earned = Line(scene, *card, "Earned", 0.0f, 800.0f, 54.0f, "");
  kel::SceneObject* next = scene.CreateObject("Next road", card);
  // Centred at -160 and 150 high, the button spans -235 to -85: inside the card's lower edge at
  // -280 and clear of the "Earned" row, which ends near -43.
  Place(*next, {0.5f, 0.5f}, {0.5f, 0.5f}, {520.0f, 150.0f}, {0.0f, -160.0f}, true);
  Paint(*next, kButton, 50.0f);
  kel::Button* button = next->AddComponent<kel::Button>();
  button->pressed_color = kPressed;
  _next = button;
  Line(scene, *next, "Text", 0.0f, 520.0f, 64.0f, "Next road");
}

// The texts are set before the card is activated, so it does not appear with the blank lines Make
// gave it.
void RoadPanels::ShowCard(int32_t road, double seconds, int32_t earned) {
  if (kel::TextLabel* t = _title.Get()) t->SetText("Road " + std::to_string(road));
  if (kel::TextLabel* t = _time.Get()) t->SetText("Time  " + Clock(seconds));
  if (kel::TextLabel* t = _earned.Get()) t->SetText("Money earned  $" + std::to_string(earned));
  if (kel::SceneObject* card = _card.Get()) card->SetActive(true);
}

bool RoadPanels::CardShown() const {
  const kel::SceneObject* card = _card.Get();
  return card && card->IsShown();
}

std::string RoadPanels::Clock(double seconds) {
  // Zero, negative and NaN times all fail the comparison and show as 0:00. The cast drops the
  // fraction: 3723.9 becomes 3723, which is 1 hour, 62 % 60 = 2 minutes and 3 seconds, "1:02:03".
  const long long s = seconds > 0.0 ? static_cast<long long>(seconds) : 0;
  char text[32];
  if (s >= 3600) std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  else std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
  return text;
}
