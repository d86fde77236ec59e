// The prototype level as shipped: it loads, logs its work zone and its polygon check, and a walk
// with the joystick carves the surface and picks up the pin.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/log/log.h"
#include "platform/mesh/mesh.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "prototype/draw.h"
#include "prototype/pin.h"
#include "support/log_capture.h"

namespace {

TEST(PrototypeLevel, LoadsRunsAndAWalkCarvesTheSurfaceAndTakesThePin) {
  test::LogCapture capture;
  kel::Scene scene;
  kel::LoadError error;
  ASSERT_TRUE(kel::SceneLoader::LoadFile(scene, KELDRON_SOURCE_DIR "/assets/levels/prototype.json", error))
      << error.ToString();
  scene.Frame(1 / 60.f);
  Draw* zone = scene.FindFirst<Draw>();
  ASSERT_NE(zone, nullptr);
  const std::string count = std::to_string(zone->indexesArea.size()) + "count work zone";
  EXPECT_GT(zone->indexesArea.size(), 100u);
  const std::vector<std::string> lines = capture.Texts();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), count), 1);
  const std::vector<std::string> check = {"start:", "0", "2", "end"};
  EXPECT_NE(std::search(lines.begin(), lines.end(), check.begin(), check.end()), lines.end());

  auto lowered = [&] {
    return std::count_if(zone->oMesh->Vertices().begin(), zone->oMesh->Vertices().end(),
                         [&](const kel::Vec3& v) { return v.z == zone->h2; });
  };
  scene.Frame(1 / 60.f);  // the first physics step
  const auto before = lowered();
  EXPECT_GT(before, 0);  // the tool stands over the zone from the start
  // Down and right on the stick walks towards +x and +z, where the pin stands.
  scene.FindFirst<kel::Joystick>()->SetValues(1.0f, -1.0f);
  for (int i = 0; i < 60; ++i) scene.Frame(1 / 60.f);
  scene.FindFirst<kel::Joystick>()->Release();
  scene.Frame(1 / 60.f);
  EXPECT_GT(lowered(), before);
  Pin* pin = scene.FindFirst<Pin>();
  ASSERT_NE(pin->Owner().Parent(), nullptr);
  EXPECT_EQ(pin->Owner().Parent()->Name(), "Hand");
  EXPECT_TRUE(pin->button->Owner().ActiveSelf());
}

}  // namespace
