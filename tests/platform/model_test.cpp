// Models: every shipped model loads with its nodes, meshes and clips; a loaded worker plays its
// clips; overrides reach into models; broken model files are refused with one message.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "platform/content/scene_loader.h"
#include "platform/motion/animation_player.h"
#include "platform/mesh/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/settings/settings.h"
#include "platform/scene/registry.h"
#include "support/test_types.h"
#include "support/command.h"
#include "support/log_capture.h"
#include "support/recorder.h"
#include "support/temp_dir.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
// Ends in a slash, so a file name can be appended as it is.
const std::string kModels = std::string(KELDRON_SOURCE_DIR) + "/assets/models/";

// Holds a reference that scene text fills with "@id", which lets a test see which object an id led
// to.
struct Pointer : kel::Component {
  kel::Ref<kel::SceneObject> target;
};

// Ties the type name and its one setting to the struct. A test hands this to test::UseTypes before
// it loads text that uses "Pointer".
void AddPointer(kel::Registry& registry) {
  registry.Add<Pointer>("Pointer", {
      kel::Setting("target", &Pointer::target),
  });
}

// The temporary stream is closed at the end of the statement, so the file is complete before the
// next line reads it. Binary mode keeps the bytes of buffers unchanged.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A level beside the model file: a level may name files in its own folder and in assets/.
kel::SceneObject* Place(kel::Scene& scene, const std::string& file, kel::LoadError& error) {
  const std::string text = R"({"objects": [{"model": ")" + file + R"("}]})";
  const std::string folder = std::filesystem::path(file).parent_path().string();
  // On failure the caller gets null and finds the reason in `error`. On success the model is root
  // 0, as the level text holds nothing else.
  if (!kel::SceneLoader::LoadText(scene, text, "level.json", folder, error)) return nullptr;
  return scene.Root(0);
}

// Follows a path of child names one step at a time and gives null as soon as a step is missing.
// For "Body/LegL" the first pass takes "Body" and sets start to 5; the second finds no further
// slash, takes "LegL" and stops.
kel::SceneObject* At(kel::SceneObject* root, const std::string& path) {
  kel::SceneObject* o = root;
  size_t start = 0;
  while (o && start <= path.size()) {
    const size_t slash = path.find('/', start);
    o = o->FindChild(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return o;
}

// One row of expectations for a model file. An empty clip list is a claim too: such a model must
// have no AnimationPlayer. A short name such as "run" becomes "worker.gltf#run" when the player is
// asked for it.
struct Shipped {
  const char* file;
  std::vector<const char*> nodes;  // paths that must exist below the root
  std::vector<const char*> clips;  // short names
};

// The table is built on the first call and shared afterwards. A .gltf file added to or removed
// from assets/models/ needs the same change here, since the number of rows is compared with the
// number of files.
const std::vector<Shipped>& ShippedModels() {
  static const std::vector<Shipped> models = {
      {"worker.gltf",
       {"Body", "Body/Torso/Head/Helmet", "Body/Torso/ArmL/HandL", "Body/Torso/ArmR", "Body/LegL/BootL", "Body/LegR",
        "RockCarry", "RockCarry/Wheel", "AsphaltCarry", "RockStation", "RockStation/Deck", "AsphaltStation",
        "AsphaltStation/Drum"},
       {"idle", "run", "jump", "carry_idle", "carry_run", "ride_idle", "ride_run"}},
      {"worker_helper.gltf", {"Body", "RockCarry", "AsphaltCarry", "RockStation", "AsphaltStation"},
       {"idle", "run", "jump", "carry_idle", "carry_run", "ride_idle", "ride_run"}},
      {"rock_spreader.gltf", {"RockSpreader", "RockSpreader/Hopper", "RockSpreader/WheelFL"}, {}},
      {"asphalt_roller.gltf", {"AsphaltRoller", "AsphaltRoller/Drum", "AsphaltRoller/Canopy/Roof"}, {}},
      {"rock_chunk.gltf", {"Chunk"}, {}},
      {"asphalt_chunk.gltf", {"Chunk"}, {}},
      {"rock_pile.gltf", {"Pile", "Pile/Rocks"}, {}},
      {"asphalt_pile.gltf", {"Pile", "Pile/Lumps"}, {}},
      {"station_booth.gltf", {"Booth", "Booth/Roof", "Booth/Counter"}, {}},
      {"cone.gltf", {"Cone", "Cone/Band"}, {}},
      {"barrier.gltf", {"Barrier", "Barrier/Red", "Barrier/White"}, {}},
      {"money.gltf", {"Bundle", "Bundle/Band"}, {"spin"}},
      {"tree.gltf", {"Tree", "Tree/Crown"}, {}},
      {"house.gltf", {"House", "House/Roof", "House/Door", "House/Windows", "House/Chimney"}, {}},
  };
  return models;
}

// Every mesh below `o`: sound arrays, and a renderer beside it.
void CheckMeshes(kel::SceneObject& o, int& meshes, const std::string& file) {
  if (auto* holder = o.GetComponent<kel::MeshHolder>()) {
    // The count is passed by reference through the whole recursion, so the caller can demand at
    // least one mesh in the model.
    ++meshes;
    const auto mesh = holder->SharedMesh();
    EXPECT_GE(mesh->Vertices().size(), 3u) << file << " " << o.Name();
    EXPECT_EQ(mesh->Triangles().size() % 3, 0u) << file << " " << o.Name();
    EXPECT_EQ(mesh->Normals().size(), mesh->Vertices().size()) << file << " " << o.Name();
    // A negative index turns into a huge size_t and fails here as well. ASSERT leaves only the
    // current call, so the rest of the tree above it is still visited.
    for (int32_t t : mesh->Triangles()) ASSERT_LT(static_cast<size_t>(t), mesh->Vertices().size());
    auto* renderer = o.GetComponent<kel::MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << file << " " << o.Name();
    EXPECT_EQ(renderer->color.a, 1.0f);
  }
  for (size_t i = 0; i < o.ChildCount(); ++i) CheckMeshes(*o.Child(i), meshes, file);
}

TEST(Models, EveryShippedModelLoadsWithItsNodesMeshesAndClips) {
  size_t files = 0;
  // The comparison adds 1 for a .gltf file and 0 for anything else in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(kModels)) files += entry.path().extension() == ".gltf";
  EXPECT_EQ(files, ShippedModels().size()) << "a model in assets/models/ is missing from this table";
  for (const Shipped& m : ShippedModels()) {
    kel::Scene scene;
    kel::LoadError error;
    kel::SceneObject* root = Place(scene, kModels + m.file, error);
    ASSERT_NE(root, nullptr) << error.ToString();
    // The root is named after the file without its extension, so "worker.gltf" gives "worker"; the
    // nodes in the table hang below it.
    EXPECT_EQ(root->Name(), std::filesystem::path(m.file).stem().string());
    for (const char* path : m.nodes) EXPECT_NE(At(root, path), nullptr) << m.file << ": " << path;
    int meshes = 0;
    CheckMeshes(*root, meshes, m.file);
    EXPECT_GT(meshes, 0) << m.file;
    auto* player = root->GetComponent<kel::AnimationPlayer>();
    if (m.clips.empty()) {
      // Nothing is left to check without a player, and the lines below would need one.
      EXPECT_EQ(player, nullptr) << m.file;
      continue;
    }
    ASSERT_NE(player, nullptr) << m.file;
    // Comparing the count catches clips that the table does not list; the loop below catches
    // listed ones that are absent.
    EXPECT_EQ(player->ClipCount(), m.clips.size()) << m.file;
    for (const char* clip : m.clips) {
      kel::AnimationState* s = player->State(std::string(m.file) + "#" + clip);
      ASSERT_NE(s, nullptr) << m.file << "#" << clip;
      EXPECT_GT(s->Length(), 0.0f);
      // Of the clips in the table, only "jump" plays once; the others must loop.
      EXPECT_EQ(s->Loop(), std::string(clip) != "jump") << clip;
    }
  }
}

TEST(Models, TheCommittedModelsAreWhatTheGeneratorMakes) {
  std::string out;
  // The script has to exit with 0. Its output is kept to explain a failure, and python3 must be on
  // the path.
  EXPECT_EQ(test::RunCommand("python3 " + std::string(KELDRON_SOURCE_DIR) + "/tools/make_models.py --check", out), 0)
      << out;
}

TEST(Models, ALoadedWorkerPlaysItsClips) {
  kel::Scene scene;
  kel::LoadError error;
  kel::SceneObject* worker = Place(scene, kModels + "worker.gltf", error);
  ASSERT_NE(worker, nullptr) << error.ToString();
  // Equipment starts hidden; the game shows one group at a time.
  for (const char* group : {"RockCarry", "AsphaltCarry", "RockStation", "AsphaltStation"}) {
    EXPECT_FALSE(At(worker, group)->ActiveSelf()) << group;
  }
  EXPECT_TRUE(At(worker, "Body")->IsShown());
  auto* player = worker->GetComponent<kel::AnimationPlayer>();
  // These references stay in use across the frames below, so each later read sees the pose the
  // player has written by then.
  kel::Transform& leg = At(worker, "Body/LegL")->transform();
  kel::Transform& body = At(worker, "Body")->transform();

  player->Play("worker.gltf#run");
  // A copy, taken after Play, so the comparison is with the pose at the start of the run.
  const kel::Quat start = leg.LocalRotation();
  for (int i = 0; i < 9; ++i) scene.Frame(kDt);  // 0.15 s: the legs pass each other
  // The dot product of two equal unit quaternions is 1. A difference above 0.001 means a half
  // angle of more than about 2.6 degrees, so the leg has turned by over 5.
  EXPECT_GT(std::fabs(glm::dot(start, leg.LocalRotation()) - 1.0f), 1e-3f) << "the leg did not swing";
  EXPECT_TRUE(player->IsPlaying("worker.gltf#run"));

  int ended = 0;
  kel::AnimationState* jump = player->Play("worker.gltf#jump");
  // The listener has no captures; it reaches the counter through the pointer given to Subscribe,
  // so `ended` has to live as long as events can arrive.
  jump->ended.Subscribe(&ended, [](void* n) { ++*static_cast<int*>(n); });
  EXPECT_FALSE(player->IsPlaying("worker.gltf#run"));
  for (int i = 0; i < 60; ++i) scene.Frame(kDt);
  // Sixty frames are one second, enough for the jump to finish. A count of exactly 1 also shows
  // that the event is not repeated in frames after the end.
  EXPECT_EQ(ended, 1);
  EXPECT_NEAR(body.LocalPosition().y, 1.1f, 1e-4f);  // landed on a station machine's deck
  player->Play("worker.gltf#idle");
  // No frame runs between Play and this check, so Play itself has to apply the first pose. The
  // body drops from 1.1 to 0.8 at once.
  EXPECT_NEAR(body.LocalPosition().y, 0.8f, 1e-4f);
}

TEST(Models, CopiesOfAModelShareItsMeshesAndClips) {
  kel::Scene scene;
  kel::LoadError error;
  kel::SceneObject* money = Place(scene, kModels + "money.gltf", error);
  ASSERT_NE(money, nullptr) << error.ToString();
  kel::SceneObject* copy = scene.Clone(*money);
  auto* a = At(money, "Bundle")->GetComponent<kel::MeshHolder>();
  auto* b = At(copy, "Bundle")->GetComponent<kel::MeshHolder>();
  ASSERT_TRUE(a && b);
  // Compares the pointers, not the contents: the copy must use the very same mesh object.
  EXPECT_EQ(a->SharedMesh(), b->SharedMesh());
  EXPECT_EQ(At(copy, "Bundle")->GetComponent<kel::MeshRenderer>()->color,
            At(money, "Bundle")->GetComponent<kel::MeshRenderer>()->color);
  auto* player = copy->GetComponent<kel::AnimationPlayer>();
  ASSERT_NE(player, nullptr);
  EXPECT_NE(player->Play("money.gltf#spin"), nullptr);
}

TEST(Models, OverridesReachIntoAModelAndNameItsNodes) {
  // Has to come before the load, which looks up "Pointer" by name.
  test::UseTypes(AddPointer);
  kel::Scene scene;
  kel::LoadError error;
  // The keys under "overrides" are node paths within the model, with "" for its root. An id given
  // there works in both directions: "Watcher" outside reaches "carry", and the pointer added to
  // RockCarry reaches the Badge added under Body/Torso.
  const std::string text = R"({"objects": [
      {"model": ")" + kModels + R"(worker.gltf", "name": "Player", "position": [1, 0, 2],
       "overrides": {
         "": {"AnimationPlayer": {"play_on_wake": "worker.gltf#idle"}},
         "RockCarry": {"id": "carry", "active": true, "components": [{"type": "Pointer", "target": "@marker"}]},
         "Body/Torso": {"children": [{"name": "Badge", "id": "marker"}]}
       }},
      {"name": "Watcher", "components": [{"type": "Pointer", "target": "@carry"}]}
    ]})";
  ASSERT_TRUE(kel::SceneLoader::LoadText(scene, text, "level.json", ".", error)) << error.ToString();
  kel::SceneObject* worker = scene.Find("Player");
  ASSERT_NE(worker, nullptr);
  EXPECT_TRUE(kel::Approximately(worker->transform().Position(), {1, 0, 2}));
  EXPECT_TRUE(worker->GetComponent<kel::AnimationPlayer>()->IsPlaying("worker.gltf#idle"));
  kel::SceneObject* carry = At(worker, "RockCarry");
  // RockCarry is hidden in the model file, so being shown proves that the override's "active" was
  // applied.
  EXPECT_TRUE(carry->IsShown());
  EXPECT_EQ(scene.Find("Watcher")->GetComponent<Pointer>()->target.Get(), carry);
  EXPECT_EQ(carry->GetComponent<Pointer>()->target.Get(), At(worker, "Body/Torso/Badge"));

  // A clip name the model does not have is refused at load.
  kel::Scene other;
  // Uses the short name "idle" where the full "worker.gltf#idle" is needed. The message must quote
  // the wrong name and also offer the right one.
  const std::string bad = R"({"objects": [{"model": ")" + kModels +
                          R"(worker.gltf", "overrides": {"": {"AnimationPlayer": {"play_on_wake": "idle"}}}}]})";
  EXPECT_FALSE(kel::SceneLoader::LoadText(other, bad, "level.json", ".", error));
  EXPECT_NE(error.message.find("no clip \"idle\""), std::string::npos) << error.ToString();
  EXPECT_NE(error.message.find("\"worker.gltf#idle\""), std::string::npos) << error.ToString();
}

// A one-triangle model with a neighbouring buffer of nine floats: (0,0,0) (1,0,0) (0,1,0).
kel::Json Triangle() {
  // Nine floats of 4 bytes make the 36 bytes of the buffer. Accessor 0 reads them as three
  // positions. The mesh does not use accessor 1, which views the same bytes as single numbers and
  // serves as the key times in the animation cases below.
  return kel::Json::parse(R"({
    "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "Tri", "mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
    "accessors": [
      {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
      {"bufferView": 0, "componentType": 5126, "count": 3, "type": "SCALAR", "min": [0], "max": [1]}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}],
    "buffers": [{"byteLength": 36, "uri": "tri.bin"}]})");
}

TEST(Models, BrokenModelFilesAreRefusedWithOneMessageNamingTheFile) {
  test::TempDir dir;
  const float floats[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // Written once for all cases; each model file lies in the same folder and finds it by its
  // relative name.
  Write(dir.Path("tri.bin"), std::string(reinterpret_cast<const char*>(floats), sizeof floats));
  const std::string channel = R"({"channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}],
                                  "samplers": [{"input": 1, "output": 0, "interpolation": "LINEAR"}]})";
  // The null fields select what happens. With neither `spoil` nor `text` no file is written, and
  // without `says` the model is expected to load.
  struct Case {
    const char* name;
    std::function<void(kel::Json&)> spoil;  // null: write `text` instead
    const char* text;
    const char* says;
    const char* at;  // the place in the model's glTF JSON; null: the file as a whole
  };
  // The first row leaves the triangle unspoiled, which shows that the later refusals come from the
  // one change each row makes. An empty `says` matches any message, so for those rows the place
  // and the form of the message are what is checked.
  const Case cases[] = {
      {"sound", [](kel::Json&) {}, nullptr, nullptr, nullptr},
      {"missing", nullptr, nullptr, "cannot read the model file", nullptr},
      {"not json", nullptr, "{ nope", "not a readable glTF file", nullptr},
      {"too many elements", [](kel::Json& j) { j["accessors"][0]["count"] = 1000; }, nullptr, "", "/accessors/0/count"},
      {"skinned", [](kel::Json& j) { j["nodes"][0]["skin"] = 0; j["skins"] = kel::Json::parse(R"([{"joints": [0]}])"); },
       nullptr, "skinned", "/nodes/0/skin"},
      {"twin names", [](kel::Json& j) {
         // Copied first, because push_back may move the array's elements while a reference into it
         // is still being read.
         const kel::Json twin = j["nodes"][0];
         j["nodes"].push_back(twin);
         j["scenes"][0]["nodes"].push_back(1);
       },
       nullptr, "two nodes named \"Tri\"", "/nodes/1/name"},
      {"cycle", [](kel::Json& j) { j["nodes"][0]["children"] = kel::Json::array({0}); }, nullptr, "",
       "/nodes/0/children/0"},
      {"cubic keys", [&](kel::Json& j) {
         j["animations"] = kel::Json::array({kel::Json::parse(channel)});
         j["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE";
       }, nullptr, "CUBICSPLINE", "/animations/0/samplers/0/interpolation"},
      {"weights", [&](kel::Json& j) {
         j["animations"] = kel::Json::array({kel::Json::parse(channel)});
         j["animations"][0]["channels"][0]["target"]["path"] = "weights";
       }, nullptr, "\"weights\"", "/animations/0/channels/0/target/path"},
      {"lines", [](kel::Json& j) { j["meshes"][0]["primitives"][0]["mode"] = 1; }, nullptr, "not made of triangles",
       "/meshes/0/primitives/0/mode"},
  };
  for (const Case& c : cases) {
    const std::string file = dir.Path("m.gltf");
    // All cases use one file name, so the previous case's model has to go first; otherwise
    // "missing" would find a file to read. Removing a file that is not there is no error.
    std::filesystem::remove(file);
    if (c.spoil) {
      kel::Json j = Triangle();
      c.spoil(j);
      Write(file, j.dump());
    } else if (c.text) {
      Write(file, c.text);
    }
    kel::Scene scene;
    kel::LoadError error;
    kel::SceneObject* root = Place(scene, file, error);
    if (!c.says) {
      ASSERT_NE(root, nullptr) << error.ToString();
      const auto mesh = At(root, "Tri")->GetComponent<kel::MeshHolder>()->SharedMesh();
      EXPECT_EQ(mesh->Vertices().size(), 3u);
      // The file gives no normals. With the corners in order, (1,0,0) x (0,1,0) = (0,0,1).
      EXPECT_TRUE(kel::Approximately(mesh->Normals()[0], {0, 0, 1}));  // made from the face
      continue;
    }
    EXPECT_EQ(root, nullptr) << c.name;
    // A refused load must leave no half-built objects in the scene.
    EXPECT_EQ(scene.RootCount(), 0u) << c.name;
    EXPECT_EQ(error.file, "level.json") << c.name;
    // The error's own file and pointer lead to the level's entry; the model's path and the place
    // inside it stand in the message.
    EXPECT_EQ(error.pointer, "/objects/0/model") << c.name;
    const std::string model = "model \"" + file + "\": " + (c.at ? "at " + std::string(c.at) + ": " : "");
    // With a start position of 0, rfind can match only at the beginning, so this tests that the
    // message starts with the model's name and place.
    EXPECT_EQ(error.message.rfind(model, 0), 0u) << c.name << ": " << error.message;
    EXPECT_NE(error.message.find(c.says), std::string::npos) << c.name << ": " << error.message;
    EXPECT_EQ(error.message.find('\n'), std::string::npos) << c.name << ": " << error.message;
  }
}

TEST(Models, BinaryFilesLoadToo) {
  // The triangle as a .glb: a header, the JSON chunk and the binary chunk with the nine floats.
  kel::Json j = Triangle();
  // In a .glb, a first buffer without a uri means the binary chunk of the same file.
  j["buffers"][0].erase("uri");
  std::string json = j.dump();
  while (json.size() % 4) json += ' ';
  const float floats[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  const std::string bin(reinterpret_cast<const char*>(floats), sizeof floats);
  // Each chunk is its length, a four-byte type and its data. The explicit length 4 keeps the zero
  // byte that ends "BIN". The JSON was padded with spaces to a multiple of 4, and the 36 bytes of
  // floats already are one.
  const std::string body = u32(static_cast<uint32_t>(json.size())) + "JSON" + json +
                           u32(static_cast<uint32_t>(bin.size())) + std::string("BIN\0", 4) + bin;
  test::TempDir dir;
  // The header is 12 bytes: the magic word, version 2 and the total length, which counts the
  // header itself.
  Write(dir.Path("tri.glb"), "glTF" + u32(2) + u32(static_cast<uint32_t>(12 + body.size())) + body);
  kel::Scene scene;
  kel::LoadError error;
  kel::SceneObject* root = Place(scene, dir.Path("tri.glb"), error);
  ASSERT_NE(root, nullptr) << error.ToString();
  // The root takes its name from the file, "tri", and the node "Tri" from the JSON is its child.
  EXPECT_EQ(root->Name(), "tri");
  EXPECT_EQ(At(root, "Tri")->GetComponent<kel::MeshHolder>()->SharedMesh()->Vertices().size(), 3u);
}

TEST(Models, TheShowcaseLevelRuns) {
  kel::Scene scene;
  kel::LoadError error;
  ASSERT_TRUE(kel::SceneLoader::LoadFile(scene, std::string(KELDRON_SOURCE_DIR) + "/assets/levels/models.json", error))
      << error.ToString();
  EXPECT_TRUE(scene.Find("Worker with a barrow/RockCarry")->IsShown());
  for (int i = 0; i < 30; ++i) scene.Frame(kDt);
  // Half a second has passed; the clip loops, so it must still be playing.
  EXPECT_TRUE(scene.Find("Helper on the spreader")->GetComponent<kel::AnimationPlayer>()->IsPlaying(
      "worker_helper.gltf#ride_run"));
}

TEST(Models, TheProgramRefusesALevelWithABrokenModel) {
  test::TempDir dir;
  Write(dir.Path("broken.gltf"), "{}");
  // The model is named relative to the level's own folder. Its content "{}" is valid JSON but no
  // glTF asset, and gets the same message as text that is not JSON.
  Write(dir.Path("level.json"), R"({"objects": [{"model": "broken.gltf"}]})");
  std::string out;
  // The save file is put in the temporary folder too, so the run keeps away from any other save.
  const int rc = test::RunCommand(std::string(KELDRON_BINARY) + " --headless --frames 3 --save " + dir.Path("s.db") +
                                      " --scene " + dir.Path("level.json"),
                                  out);
  EXPECT_EQ(rc, 1) << out;
  EXPECT_NE(out.find("level.json: at /objects/0/model: model \"broken.gltf\": not a readable glTF file"), std::string::npos)
      << out;
}

}  // namespace
