// A worker's heap and a shop that raises its capacity, as a level file writes them.

#include <gtest/gtest.h>

#include <string>

#include "carrying/zub_heap.h"
#include "economy/zub_shop.h"
#include "platform/content/scene_loader.h"
#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"

namespace {

// Splices `levels` in as the JSON text of the heap's _LEVELS, so a test varies the capacity table
// alone. The worker has two slots, s0 and s1, which no capacity may exceed, and the shop sells it
// one level, VAL 1 for 40.
std::string Level(const std::string& levels) {
  return R"({"objects": [
    {"name": "Composition", "components": [{"type": "MainInstaller", "_GAME_VERSION": 3, "_CHEAT": true,
      "_STORAGE": "@storage", "_ROCK": "@rocks", "_PARENT": "@pooled"}]},
    {"name": "Storage", "id": "storage", "components": [{"type": "ZUB_Storage"}]},
    {"name": "Pooled", "id": "pooled"},
    {"name": "Templates", "active": false, "children": [
      {"name": "Rock", "id": "rock", "components": [{"type": "ZUB_Piece"}]}]},
    {"name": "Rock pool", "id": "rocks", "components": [{"type": "ZUB_Pull", "_TEMPLATE": "@rock", "_PRECREATED_NUM": 2}]},
    {"name": "Worker", "id": "worker", "components": [
      {"type": "SphereCollider"},
      {"type": "ZUB_Heap", "_PAUSE": 0.25, "_CNT": 2, "_ROCKS": ["@s0", "@s1"], "_LEVELS": )" +
         levels + R"(}],
     "children": [
      {"name": "S0", "id": "s0", "active": false, "position": [0, 1, 0], "components": [{"type": "ZUB_Piece"}]},
      {"name": "S1", "id": "s1", "active": false, "position": [0, 1.3, 0], "components": [{"type": "ZUB_Piece"}]}]},
    {"name": "Shop", "components": [{"type": "ZUB_Shop", "_SAVE_NAME": "HEAP", "_UGRADE": ["@worker"],
      "_LEVELS": [{"VAL": 1, "PRICE": 40}]}]}
  ]})";
}

TEST(HeapFile, LoadsComposedAndTheShopRaisesItsCapacity) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  kel::Scene scene;
  scene.SetStore(&store);
  kel::LoadError error;
  // Asserted rather than expected, because the lines below dereference what Find returns from the
  // loaded scene.
  ASSERT_TRUE(kel::SceneLoader::LoadText(scene, Level("[1, 2]"), "heap.json", ".", error)) << error.ToString();
  auto* heap = scene.Find("Worker")->GetComponent<ZUB_Heap>();
  // These checks run before the first frame, so loading alone has to fill the fields and inject
  // the cheat switch, pool and parent, even into slots that start inactive.
  EXPECT_TRUE(heap->_cheat);
  EXPECT_EQ(heap->PAUSE, 0.25f);
  EXPECT_EQ(heap->CNT, 2);
  EXPECT_EQ(heap->MaxPieces(), 1);
  EXPECT_EQ(heap->ROCKS[1]->_pull.Get(), scene.Find("Rock pool")->GetComponent<ZUB_Pull>());
  EXPECT_EQ(heap->ROCKS[1]->_parent.Get(), &scene.Find("Pooled")->transform());
  scene.Frame(1.0f / 60.0f);
  scene.Signals().Fire(ZUB_SignalGui(ZUB_DoGUI::refresh));
  auto* shop = scene.Find("Shop")->GetComponent<ZUB_Shop>();
  shop->OnClick();  // the cheat's money pays for it
  // The bought VAL 1 selects the second entry of [1, 2], so the capacity goes from 1 to 2.
  EXPECT_EQ(heap->MaxPieces(), 2);
  // The level has no source, so nothing is carried and both slots wait empty in the stack.
  EXPECT_EQ(heap->_stack.size(), 2u);
}

TEST(HeapFile, ACapacityTableThatDoesNotFitTheSlotsIsRefused) {
  kel::Scene scene;
  kel::LoadError error;
  // The table 1, 3 does not decrease, and only its second entry exceeds the two slots, so the
  // message names index 1, counted from zero.
  EXPECT_FALSE(kel::SceneLoader::LoadText(scene, Level("[1, 3]"), "heap.json", ".", error));
  const std::string text = error.ToString();
  EXPECT_NE(text.find("heap.json"), std::string::npos) << text;
  EXPECT_NE(text.find("_LEVELS/1: capacity 3 is more than the 2 slots of _ROCKS"), std::string::npos) << text;
}

}  // namespace
