// The registry: every registered type survives a clone with all its settings, a name taken twice
// stops start-up naming both places, and an unregistered component stops a clone.

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/all_types.h"
#include "platform/content/scene_loader.h"
#include "platform/settings/settings.h"
#include "game/platform_types.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "support/log_capture.h"
#include "support/test_types.h"

namespace {

/// A registered type by its registered name, or by its C++ name (a reference's type name reads so
/// when its target was registered after it, as a test file's own types are).
const kel::ComponentType* FindByEitherName(const std::string& name) {
  if (const kel::ComponentType* type = kel::Registry::Instance().Find(name)) return type;
  for (const auto& type : kel::Registry::Instance().Types()) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type->type.name(), nullptr, nullptr, &status);
    const bool same = status == 0 && demangled && name == demangled;
    std::free(demangled);
    if (same) return type.get();
  }
  return nullptr;
}

/// Resolves "@name" to the reference targets the table test made.
class Targets : public kel::LoadContext {
 public:
  explicit Targets(kel::Scene& scene) : _scene(scene) {}
  kel::SceneObject* ResolveObject(const std::string& ref, std::string& error) override {
    auto it = _objects.find(ref.substr(1));
    if (it == _objects.end()) return error = "no target " + ref, nullptr;
    return it->second;
  }
  /// "@name" of an object that suits a "reference to ..." field (one with that component).
  std::string For(const std::string& target) {
    auto it = _objects.find(target);
    if (it == _objects.end()) {
      kel::SceneObject* o = _scene.CreateObject("target " + target);
      o->SetActive(false);
      if (const kel::ComponentType* type = FindByEitherName(target)) o->AddComponent(*type);
      it = _objects.emplace(target, o).first;
    }
    return "@" + target;
  }

 private:
  kel::Scene& _scene;
  std::map<std::string, kel::SceneObject*> _objects;
};

bool StartsWith(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }

/// The names listed in quotes in an enumeration's type name ("one of \"a\" \"b\"").
std::vector<std::string> EnumNames(const std::string& type) {
  std::vector<std::string> names;
  for (size_t at = type.find('"'); at != std::string::npos;) {
    const size_t end = type.find('"', at + 1);
    names.push_back(type.substr(at + 1, end - at - 1));
    at = type.find('"', end + 1);
  }
  return names;
}

/// A plain value of `type` (zeros, the first name, an empty reference), for a new list element.
kel::Json Zero(const std::string& type, const std::vector<kel::FieldInfo>* record) {
  if (type == "bool") return false;
  if (type == "int") return 0;
  if (type == "float") return 0.0;
  if (type == "text") return "";
  if (StartsWith(type, "2D point")) return kel::Json::array({0.0, 0.0});
  if (StartsWith(type, "vector") || StartsWith(type, "rotation")) return kel::Json::array({0.0, 0.0, 0.0});
  if (StartsWith(type, "one of")) return EnumNames(type).at(0);
  if (StartsWith(type, "list of ")) return kel::Json::array();
  if (StartsWith(type, "record ")) {
    kel::Json out = kel::Json::object();
    for (const kel::FieldInfo& f : *record) out[f.name] = Zero(f.type_name, f.record_fields ? f.record_fields() : nullptr);
    return out;
  }
  return nullptr;  // a reference
}

/// A value of `type` that differs from `current` (a saved form), as a scene file would write it.
kel::Json Vary(const std::string& type, const std::vector<kel::FieldInfo>* record, const kel::Json& current,
               Targets& targets) {
  if (type == "bool") return !current.get<bool>();
  if (type == "int") return current.get<int64_t>() + 1;
  if (type == "float") return current.get<double>() + 0.25;
  if (type == "text") return current.get<std::string>() + " changed";
  if (StartsWith(type, "vector") || StartsWith(type, "2D point") || StartsWith(type, "rotation")) {
    kel::Json out = current;
    for (size_t i = 0; i < out.size(); ++i) out[i] = out[i].get<double>() + 10.0 * static_cast<double>(i + 1);
    return out;
  }
  if (StartsWith(type, "one of")) {
    for (const std::string& name : EnumNames(type)) {
      if (kel::Json(name) != current) return name;
    }
    return current;
  }
  if (StartsWith(type, "reference to ")) {
    const std::string target = type.substr(13);
    return targets.For(target == "an object" || target == "a transform" ? "object" : target);
  }
  if (StartsWith(type, "record ")) {
    kel::Json out = current;
    for (const kel::FieldInfo& f : *record)
      out[f.name] = Vary(f.type_name, f.record_fields ? f.record_fields() : nullptr, current.at(f.name), targets);
    return out;
  }
  if (StartsWith(type, "list of ")) {
    const std::string element = type.substr(8);
    kel::Json out = current;
    out.push_back(Zero(element, record));  // one more element, so an empty list changes too
    for (auto& e : out) e = Vary(element, record, e, targets);
    return out;
  }
  ADD_FAILURE() << "no varied value for setting type \"" << type << "\"";
  return current;
}

TEST(Registry, EveryTypeClonesWithEverySettingChanged) {
  ASSERT_FALSE(kel::Registry::Instance().Types().empty());
  for (const auto& type : kel::Registry::Instance().Types()) {
    SCOPED_TRACE(type->name);
    kel::Scene scene;
    Targets targets(scene);
    kel::SceneObject* original = scene.CreateObject("original");
    original->SetActive(false);  // no wake: the settings are set as a file would set them
    kel::Component* c = original->AddComponent(*type);
    void* owner = type->owner_of(c);
    for (const kel::FieldInfo& f : type->fields) {
      SCOPED_TRACE(f.name);
      const kel::Json before = kel::SaveField(f, owner);
      const kel::Json value = Vary(f.type_name, f.record_fields ? f.record_fields() : nullptr, before, targets);
      std::string error;
      ASSERT_TRUE(kel::LoadField(f, owner, value, targets, error)) << error << " (value " << value.dump() << ")";
      EXPECT_NE(kel::SaveField(f, owner), before) << "the setting kept its default";
    }
    kel::SceneObject* copy = scene.Clone(*original);
    ASSERT_EQ(copy->ComponentCount(), 1u);
    const kel::Component* cc = copy->ComponentAt(0);
    ASSERT_EQ(cc->Type(), type.get());
    const void* copy_owner = type->owner_of(const_cast<kel::Component*>(cc));
    for (const kel::FieldInfo& f : type->fields) EXPECT_EQ(kel::SaveField(f, copy_owner), kel::SaveField(f, owner)) << f.name;
  }
}

struct First : kel::Component {
  int a = 0;
  int b = 0;
};
struct Second : kel::Component {};

/// The "file:line" this call sits on, as registration errors name it.
std::string Here(::kel::SourcePlace where = ::kel::SourcePlace::Current()) { return kel::Where(where); }

/// The message of the RegistrationError `add` throws ("" when it throws none).
template <class F>
std::string RegistrationErrorOf(F add) {
  try {
    add();
  } catch (const kel::RegistrationError& e) {
    return e.what();
  }
  return "";
}

TEST(Registry, ANameTakenTwiceIsAnErrorNamingBothPlaces) {
  kel::Registry registry;
  // Each registration and the Here() that notes its place share one line.
  registry.Add<First>("First"); const std::string first = Here();
  std::string second;
  const std::string same_name = RegistrationErrorOf([&] { registry.Add<Second>("First"); second = Here(); });
  EXPECT_NE(same_name.find("component type \"First\" is registered twice"), std::string::npos) << same_name;
  EXPECT_NE(same_name.find("at " + first), std::string::npos) << same_name;
  EXPECT_NE(same_name.find(second.substr(0, second.find(':'))), std::string::npos) << same_name;

  const std::string same_type = RegistrationErrorOf([&] { registry.Add<First>("AlsoFirst"); });
  EXPECT_NE(same_type.find("already as \"First\""), std::string::npos) << same_type;

  const std::string setting = RegistrationErrorOf([&] {
    registry.Add<Second>("Second", {kel::Setting("x", &First::a), kel::Setting("x", &First::b)});
  });
  EXPECT_NE(setting.find("setting \"x\" of \"Second\" is registered twice"), std::string::npos) << setting;
  EXPECT_EQ(registry.Find("Second"), nullptr);  // a refused type is not half added

  auto section = [](kel::Scene&, const kel::SettingIn&, std::string&) { return true; };
  registry.AddSceneSection("extra", section);
  const std::string twice = RegistrationErrorOf([&] { registry.AddSceneSection("extra", section); });
  EXPECT_NE(twice.find("section \"extra\" is registered twice: at tests/platform/registry_test.cpp:"), std::string::npos)
      << twice;
}

TEST(Registry, RegisteringTheEngineTwiceStopsAtTheFirstRepeatedName) {
  kel::Registry registry;
  kel::RegisterPlatformTypes(registry);
  EXPECT_FALSE(registry.Types().empty());
  EXPECT_NE(registry.FindSceneSection("navigation"), nullptr);
  const std::string again = RegistrationErrorOf([&] { kel::RegisterPlatformTypes(registry); });
  EXPECT_NE(again.find("is registered twice: at src/platform/"), std::string::npos) << again;
}

struct Unregistered : kel::Component {};

TEST(Registry, ACloneOfAnUnregisteredComponentIsRefusedNamingItAndFailsTheScene) {
  kel::Scene scene;
  kel::SceneObject* tmpl = scene.CreateObject("template");
  kel::SceneObject* inner = scene.CreateObject("inner", tmpl);
  inner->AddComponent<Unregistered>();
  const size_t live_before = scene.Objects().LiveCount();
  test::LogCapture log;
  EXPECT_EQ(scene.Clone(*tmpl), nullptr);
  EXPECT_EQ(scene.Objects().LiveCount(), live_before);  // nothing was built
  EXPECT_EQ(scene.RootCount(), 1u);
  const std::string failure = scene.Failure();
  EXPECT_NE(failure.find("\"inner\""), std::string::npos) << failure;
  EXPECT_NE(failure.find("Unregistered"), std::string::npos) << failure;
  EXPECT_TRUE(scene.StopRequested());
  EXPECT_EQ(log.Texts(kel::LogKind::error), std::vector<std::string>{failure});
  // A second failure keeps the first as the one to report.
  scene.Fail("later");
  EXPECT_EQ(scene.Failure(), failure);
}

/// Clones a template holding an unregistered component in its first tick.
struct ClonesOnTick : kel::Component {
  kel::SceneObject* tmpl = nullptr;
  bool cloned = false;
  void Tick() override {
    if (cloned) return;
    cloned = true;
    EXPECT_EQ(GetScene().Clone(*tmpl), nullptr);
  }
};
struct CountsTicks : kel::Component {
  int* ticks = nullptr;
  void Tick() override { ++*ticks; }
};

TEST(Registry, ACloneRefusedInsideAFrameLetsTheFrameRunToItsEnd) {
  kel::Scene scene;
  kel::SceneObject* tmpl = scene.CreateObject("template");
  tmpl->SetActive(false);
  tmpl->AddComponent<Unregistered>();
  int ticks = 0;
  scene.CreateObject("cloner")->AddComponent<ClonesOnTick>()->tmpl = tmpl;
  scene.CreateObject("after")->AddComponent<CountsTicks>()->ticks = &ticks;
  test::LogCapture log;
  scene.Frame(1.0f / 60.0f);  // the clone is refused; nothing leaves the frame early
  EXPECT_EQ(ticks, 1);
  EXPECT_NE(scene.Failure().find("Unregistered"), std::string::npos) << scene.Failure();
  EXPECT_TRUE(scene.StopRequested());
}

/// Clones its own object, with a component of an unregistered type added, when it wakes.
struct ClonesOnWake : kel::Component {
  void Wake() override {
    if (Owner().GetComponent<Unregistered>()) return;
    Owner().AddComponent<Unregistered>();
    GetScene().Clone(Owner());
  }
};

void AddClonerType(kel::Registry& registry) { registry.Add<ClonesOnWake>("ClonesOnWake"); }

TEST(Registry, ALevelWhoseWakeClonesAnUnregisteredComponentFailsToLoad) {
  test::UseTypes(AddClonerType);
  kel::Scene scene;
  kel::LoadError error;
  const std::string text = R"({"objects": [{"name": "Cloner", "components": [{"type": "ClonesOnWake"}]}]})";
  EXPECT_FALSE(kel::SceneLoader::LoadText(scene, text, "clones.json", ".", error));
  EXPECT_EQ(error.file, "clones.json");
  EXPECT_NE(error.message.find("Unregistered"), std::string::npos) << error.ToString();
}

}  // namespace
