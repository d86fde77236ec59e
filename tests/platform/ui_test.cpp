// Interface labels and fill images: what a scene file gives them and how the fill is held.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/content/scene_loader.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"

namespace {

TEST(Ui, LabelAndImageTakeTheirSettingsFromTheSceneFile) {
  kel::Scene scene;
  kel::LoadError error;
  const std::string text = R"({"objects": [
      {"name": "Label", "components": [{"type": "TextLabel", "text": "12%"}]},
      {"name": "Bar", "components": [{"type": "Image", "fill": 0.25}]}]})";
  // Stops the test if loading fails, because the lookups below dereference what Find returns with
  // no null check.
  ASSERT_TRUE(kel::SceneLoader::LoadText(scene, text, "ui.json", ".", error)) << error.ToString();
  auto* label = scene.Find("Label")->GetComponent<kel::TextLabel>();
  auto* bar = scene.Find("Bar")->GetComponent<kel::Image>();
  EXPECT_EQ(label->Text(), "12%");
  // Exact comparison works because 0.25 has an exact binary form, so parsing and narrowing to
  // float lose nothing.
  EXPECT_EQ(bar->FillAmount(), 0.25f);
  label->SetText("13%");
  EXPECT_EQ(label->Text(), "13%");
}

TEST(Ui, FillIsHeldWithinZeroAndOne) {
  kel::Scene scene;
  auto* bar = scene.CreateObject("Bar")->AddComponent<kel::Image>();
  // NaN has its own row because every ordered comparison with it is false, so a clamp built on
  // comparisons alone can let it through. It comes after 1.5, which leaves the shared bar at 1, so
  // a setter that merely ignored NaN would fail here.
  const struct {
    float in, out;
  } cases[] = {{0.37f, 0.37f}, {-0.5f, 0.0f}, {1.5f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (const auto& c : cases) {
    bar->SetFillAmount(c.in);
    EXPECT_EQ(bar->FillAmount(), c.out) << c.in;
  }
}

TEST(Ui, AFileWithAFillOutsideZeroAndOneIsRefused) {
  kel::Scene scene;
  kel::LoadError error;
  const std::string text = R"({"objects": [{"name": "Bar", "components": [{"type": "Image", "fill": 1.5}]}]})";
  // Loading is stricter than SetFillAmount: 1.5 fails the load instead of becoming 1.
  EXPECT_FALSE(kel::SceneLoader::LoadText(scene, text, "ui.json", ".", error));
  EXPECT_NE(error.ToString().find("fill"), std::string::npos) << error.ToString();
  // The refused file must not leave a partly built Bar among the scene's roots.
  EXPECT_EQ(scene.RootCount(), 0u);
}

}  // namespace
