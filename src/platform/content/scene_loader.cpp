#include "platform/content/scene_loader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <unordered_map>

#include "platform/content/content_roots.h"
#include "platform/content/gltf_reader.h"
#include "platform/content/load_limits.h"
#include "platform/content/model_builder.h"
#include "platform/settings/settings.h"
#include "platform/content/source_map.h"

namespace kel {

namespace {

namespace fs = std::filesystem;

/// Parses scene text, refusing what is too deep or not JSON (numbers beyond a double included).
bool ParseJson(const std::string& text, Json& out, std::string& why) {
  if (JsonNestsDeeperThan(text, limits::kMaxJsonDepth)) {
    why = "lists and objects nest deeper than " + std::to_string(limits::kMaxJsonDepth) + " levels";
    return false;
  }
  try {
    out = Json::parse(text);
  } catch (const Json::exception& e) {
    why = std::string("not valid JSON: ") + e.what();
    return false;
  }
  return true;
}

/// One file's namespace of ids.
struct Scope {
  std::string file;
  // Ids without the leading "@". Every prefab instance gets a scope of its own, so placing one
  // prefab twice does not make its ids clash.
  std::unordered_map<std::string, SceneObject*> ids;
};

// Resolves references while settings are applied, in the scope of the file that wrote the setting.
// An id inside a prefab is therefore not visible to the file that places the prefab.
class ScopeContext : public LoadContext {
 public:
  explicit ScopeContext(Scope& scope) : _scope(scope) {}
  SceneObject* ResolveObject(const std::string& ref, std::string& error) override {
    // The length test refuses a bare "@" as well as an empty text. "@door" passes and is looked up
    // as "door".
    if (ref.size() < 2 || ref[0] != '@') {
      error = "a reference is written \"@id\", found \"" + ref + "\"";
      return nullptr;
    }
    auto it = _scope.ids.find(ref.substr(1));
    if (it == _scope.ids.end()) {
      error = "reference to nothing: no object has the id \"" + ref.substr(1) + "\"";
      return nullptr;
    }
    return it->second;
  }

 private:
  Scope& _scope;
};

/// Settings of one component waiting for every object to exist.
struct PendingSettings {
  Component* component;
  const Json* fields;  // object whose keys (other than "type") are settings
  Scope* scope;        // its file's ids; the scope's file is where the settings are written
  const std::string& File() const { return scope->file; }
};

/// Where values of the loaded files stand, as JSON pointers ("/objects/3/components/1"). A load
/// names no place until it needs one: an error asks once and the file is searched for the value;
/// the source map asks for every object and component, and is answered from an index of the
/// file's JSON objects made at its first question.
class Places {
 public:
  void AddFile(const std::string& file, const Json& root) { _files[file].root = &root; }

  /// The pointer of `value` inside `file`'s JSON; "" for the root (or a value not found there).
  std::string Of(const std::string& file, const Json& value) {
    auto it = _files.find(file);
    if (it == _files.end() || it->second.root == nullptr) return "";
    std::string path;
    auto found = [&value](const Json& at, const std::string&) { return &at == &value; };
    Walk(*it->second.root, path, found);
    return path;
  }

  /// The pointer of the JSON object `value` inside `file`'s JSON, from the file's index.
  const std::string& OfObject(const std::string& file, const Json& value) {
    static const std::string none;
    auto it = _files.find(file);
    if (it == _files.end() || it->second.root == nullptr) return none;
    File& f = it->second;
    if (!f.indexed) {
      std::string path;
      auto note = [&f](const Json& at, const std::string& pointer) {
        if (at.is_object()) f.objects.emplace(&at, pointer);
        return false;
      };
      Walk(*f.root, path, note);
      f.indexed = true;
    }
    auto found = f.objects.find(&value);
    return found == f.objects.end() ? none : found->second;
  }

 private:
  struct File {
    const Json* root = nullptr;
    bool indexed = false;
    std::unordered_map<const Json*, std::string> objects;
  };

  // Visits `at` and every value inside it, depth-first, with `path` its pointer; stops when
  // `visit` returns true (and says so). The parse refused files that nest too deep.
  template <class Visit>
  static bool Walk(const Json& at, std::string& path, Visit& visit) {
    if (visit(at, path)) return true;
    const size_t length = path.size();
    if (at.is_object()) {
      for (auto it = at.begin(); it != at.end(); ++it) {
        path += "/" + PointerKey(it.key());
        if (Walk(it.value(), path, visit)) return true;
        path.resize(length);
      }
    } else if (at.is_array()) {
      for (size_t i = 0; i < at.size(); ++i) {
        path += "/" + std::to_string(i);
        if (Walk(at[i], path, visit)) return true;
        path.resize(length);
      }
    }
    return false;
  }

  std::map<std::string, File> _files;
};

class Builder {
 public:
  Builder(Scene& scene, const FileReader& reader, SourceMap* sources, ContentRoots roots)
      : _scene(scene), _reader(reader), _sources(sources), _roots(std::move(roots)) {}

  void BuildFile(const Json& root, const std::string& file, const std::string& base_dir, SceneObject& staging) {
    _scopes.push_back(std::make_unique<Scope>());
    Scope& scope = *_scopes.back();
    scope.file = file;
    _top_file = file;
    _places.AddFile(file, root);
    if (!root.is_object()) Fail(file, "", "a scene file holds a JSON object, found " + detail::JsonKind(root));
    for (auto it = root.begin(); it != root.end(); ++it) {
      if (it.key() == "objects" || it.key() == "name") continue;
      if (!Registry::Instance().FindSceneSection(it.key())) Fail(file, "/" + PointerKey(it.key()), "unknown section \"" + it.key() + "\"");
      _sections.push_back({it.key(), &it.value(), file});
    }
    if (root.contains("name")) {
      if (!root["name"].is_string()) FailOn(file, root["name"], "expected a text, found " + detail::JsonKind(root["name"]));
      _scene.SetName(root["name"].get<std::string>());
    }
    if (!root.contains("objects")) Fail(file, "", "missing \"objects\", the list of top-level objects");
    const Json& objects = root["objects"];
    if (!objects.is_array()) FailOn(file, objects, "expected a list, found " + detail::JsonKind(objects));
    uint64_t count = 0;
    for (size_t i = 0; i < objects.size() && count <= limits::kMaxObjectsPerLoad; ++i) {
      count += CountObjects(objects[i], file, base_dir, 1);
    }
    if (count > limits::kMaxObjectsPerLoad) {
      FailOn(file, objects,
           "the level makes more than " + std::to_string(limits::kMaxObjectsPerLoad) +
               " objects (every object of every prefab instance counts)");
    }
    _built = count;
    for (size_t i = 0; i < objects.size(); ++i) {
      BuildObject(objects[i], file, base_dir, scope, &staging);
    }
  }

  void ApplySettings() {
    for (PendingSettings& p : _pending) {
      const ComponentType* type = p.component->Type();
      void* owner = type->owner_of(p.component);
      ScopeContext ctx(*p.scope);
      for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        if (it.key() == "type") continue;
        // The field's place in the file is made only for an error or the source map: a level
        // has hundreds of thousands of fields.
        const FieldInfo* field = type->FindField(it.key());
        if (!field) FailOn(p.File(), it.value(), "unknown field \"" + it.key() + "\" of " + type->name);
        if (_sources && p.File() == _top_file)
          _sources->SetField(*p.component, it.key(), _places.OfObject(p.File(), *p.fields) + "/" + PointerKey(it.key()));
        std::string err;
        if (!LoadField(*field, owner, it.value(), ctx, err)) FailBelow(p.File(), it.value(), err);
      }
    }
    // Required references are checked once every override has been applied.
    for (PendingSettings& p : _pending) {
      const ComponentType* type = p.component->Type();
      void* owner = type->owner_of(p.component);
      for (const FieldInfo& f : type->fields) {
        if (f.required && f.is_empty(owner)) {
          FailOn(p.File(), *p.fields, type->name + " needs the reference \"" + f.name + "\", which is missing");
        }
      }
    }
  }

  /// Each component's own checks, once every setting and section is in place.
  void CheckComponents() {
    for (PendingSettings& p : _pending) {
      std::string err;
      if (!p.component->CheckSettings(err)) FailOn(p.File(), *p.fields, err);
    }
  }

  /// Refuses templates whose copies would make copies without end, pools asking for more ready
  /// copies than the limit, and a level whose pools would make more objects than the load budget.
  void CheckCopies(SceneObject& staging, uint64_t built) {
    std::unordered_map<const SceneObject*, uint64_t> cost;  // objects made by cloning once
    std::vector<const SceneObject*> open;
    // Objects that one copy of `object` makes: its subtree, and what the pools inside it make.
    std::function<uint64_t(const SceneObject&, const Component&)> clone_cost = [&](const SceneObject& object,
                                                                                   const Component& asker) {
      if (auto it = cost.find(&object); it != cost.end()) return it->second;
      for (const SceneObject* o : open) {
        if (o == &object)
          FailAt(asker, "the template holds this pool, directly or through the pools of its copies: its copies would "
                         "make copies without end");
      }
      open.push_back(&object);
      uint64_t total = 0;
      std::vector<const SceneObject*> walk{&object};
      while (!walk.empty() && total <= limits::kMaxObjectsPerLoad) {
        const SceneObject* o = walk.back();
        walk.pop_back();
        ++total;
        for (size_t i = 0; i < o->ComponentCount(); ++i) total += made_by(*o->ComponentAt(i));
        for (size_t i = 0; i < o->ChildCount(); ++i) walk.push_back(o->Child(i));
      }
      open.pop_back();
      total = std::min<uint64_t>(total, limits::kMaxObjectsPerLoad + 1);
      cost.emplace(&object, total);
      return total;
    };
    made_by = [&](const Component& c) -> uint64_t {
      const SceneObject* tmpl = nullptr;
      const int64_t copies = c.CopiesAtWake(tmpl);
      if (copies <= 0 || tmpl == nullptr) return 0;
      if (copies > limits::kMaxPrecreatedCopies)
        FailAt(c, "asks for " + std::to_string(copies) + " ready copies, more than the limit of " +
                       std::to_string(limits::kMaxPrecreatedCopies));
      const uint64_t each = clone_cost(*tmpl, c);
      return each > limits::kMaxObjectsPerLoad / static_cast<uint64_t>(copies) ? limits::kMaxObjectsPerLoad + 1
                                                                               : each * static_cast<uint64_t>(copies);
    };
    uint64_t total = built;
    std::vector<Component*> all;
    staging.GetComponentsInChildren(all, true);
    for (const Component* c : all) {
      total += made_by(*c);
      if (total > limits::kMaxObjectsPerLoad)
        FailAt(*c, "with the copies its pools make the level has more than " +
                        std::to_string(limits::kMaxObjectsPerLoad) + " objects");
    }
    made_by = nullptr;
  }

  /// Refuses the file at the place that set up `c`.
  [[noreturn]] void FailAt(const Component& c, const std::string& message) {
    for (const PendingSettings& p : _pending) {
      if (p.component == &c) FailOn(p.File(), *p.fields, message);
    }
    Fail("", "", message);
  }

  void RunSections() {
    // The lookup cannot come back empty here, because BuildFile has already refused names that are
    // not registered.
    for (auto& s : _sections) {
      std::string err;
      if (!(*Registry::Instance().FindSceneSection(s.name))(_scene, SettingIn{*s.json}, err)) Fail(s.file, "/" + PointerKey(s.name), err);
    }
  }

  /// Refuses the file at `value`, a value of its JSON.
  [[noreturn]] void FailOn(const std::string& file, const Json& value, const std::string& message) {
    Fail(file, _places.Of(file, value), message);
  }

  /// A converter's error about `value` reads "<pointer below the value>\t<message>" or just
  /// "<message>".
  [[noreturn]] void FailBelow(const std::string& file, const Json& value, const std::string& err) {
    const size_t tab = err.rfind('\t');
    if (tab == std::string::npos) FailOn(file, value, err);
    Fail(file, _places.Of(file, value) + err.substr(0, tab), err.substr(tab + 1));
  }

  [[noreturn]] static void Fail(const std::string& file, const std::string& pointer, const std::string& message) {
    LoadFault::Throw(file, pointer, message);
  }

 private:
  struct Section {
    std::string name;
    // Points into the root document given to BuildFile, which must outlive RunSections.
    const Json* json;
    std::string file;
  };

  /// The prefab file at `path`, read and parsed once a load; `named_at` is the value that names it.
  const Json& ParsePrefab(const std::string& path, const std::string& from_file, const Json& named_at) {
    auto it = _prefab_cache.find(path);
    if (it != _prefab_cache.end()) return *it->second;
    std::string text;
    std::string why;
    const bool read = _reader ? _reader(path, text, why) : SceneLoader::ReadFromDisk(path, text, why);
    if (!read) FailOn(from_file, named_at, "cannot read \"" + path + "\": " + why);
    auto json = std::make_unique<Json>();
    if (!ParseJson(text, *json, why)) Fail(path, "", why);
    const Json& ref = *json;
    _prefab_cache.emplace(path, std::move(json));
    _places.AddFile(path, ref);
    return ref;
  }

  /// `written` resolved against `base_dir` inside the content roots. Resolving asks the file
  /// system about every part of the path; a level names the same few files thousands of times,
  /// so each answer is kept for the load.
  bool ResolvePath(const std::string& base_dir, const std::string& written, std::string& path, std::string& why) {
    std::string key = base_dir;
    key.push_back('\0');
    key += written;
    if (auto it = _resolved.find(key); it != _resolved.end()) {
      path = it->second;
      return true;
    }
    if (!_roots.Resolve(base_dir, written, path, why)) return false;
    _resolved.emplace(std::move(key), path);
    return true;
  }

  /// The prefab file an instance names, as one path per file whatever way it is written.
  std::string PrefabPath(const Json& j, const std::string& base_dir, const std::string& file) {
    const Json& named = j["prefab"];
    if (!named.is_string()) FailOn(file, named, "expected the prefab file's path");
    const std::string& written = named.get_ref<const std::string&>();
    if (written.empty()) FailOn(file, named, "expected the prefab file's path, found an empty text");
    std::string path;
    std::string why;
    if (!ResolvePath(base_dir, written, path, why)) FailOn(file, named, "prefab \"" + written + "\": " + why);
    return path;
  }

  /// Objects that building `j` makes, prefab instances counting every object they hold; stops
  /// counting past the limit. Reads (and caches) every prefab the objects name.
  uint64_t CountObjects(const Json& j, const std::string& file, const std::string& base_dir, size_t depth) {
    if (!j.is_object()) return 0;  // refused when it is built
    if (depth > limits::kMaxObjectDepth)
      FailOn(file, j, "objects nest deeper than " + std::to_string(limits::kMaxObjectDepth) + " levels");
    uint64_t count = 0;
    if (j.contains("prefab")) {
      const std::string path = PrefabPath(j, base_dir, file);
      for (const std::string& open : _prefab_stack) {
        if (open == path) FailOn(file, j["prefab"], "prefab cycle: \"" + path + "\" includes itself");
      }
      auto known = _prefab_sizes.find(path);
      if (known != _prefab_sizes.end()) {
        count = known->second;
      } else {
        const Json& prefab = ParsePrefab(path, file, j["prefab"]);
        if (prefab.is_object() && prefab.contains("object")) {
          _prefab_stack.push_back(path);
          count = CountObjects(prefab["object"], path, fs::path(path).parent_path().string(), depth);
          _prefab_stack.pop_back();
        }
        _prefab_sizes.emplace(path, count);
      }
    } else {
      count = 1;
    }
    if (j.contains("children") && j["children"].is_array()) {
      const Json& children = j["children"];
      for (size_t i = 0; i < children.size() && count <= limits::kMaxObjectsPerLoad; ++i) {
        count += CountObjects(children[i], file, base_dir, depth + 1);
      }
    }
    return std::min<uint64_t>(count, limits::kMaxObjectsPerLoad + 1);
  }

  void ReadTransformFields(const Json& j, SceneObject& o, const std::string& file) {
    auto vec = [&](const char* key, Vec3& out) {
      if (!j.contains(key)) return false;
      std::string err;
      if (!LoadFloats(&out.x, 3, j[key], err)) FailBelow(file, j[key], err);
      return true;
    };
    Vec3 v;
    if (vec("position", v)) o.transform().SetLocalPosition(v);
    if (vec("rotation", v)) o.transform().SetLocalEuler(v);
    if (vec("scale", v)) o.transform().SetLocalScale(v);
    auto text = [&](const char* key) -> const std::string* {
      if (!j.contains(key)) return nullptr;
      if (!j[key].is_string()) FailOn(file, j[key], "expected a text, found " + detail::JsonKind(j[key]));
      return j[key].get_ptr<const std::string*>();
    };
    if (auto* s = text("name")) o.SetName(*s);
    if (auto* s = text("tag")) o.SetTag(*s);
    if (j.contains("layer")) {
      if (!j["layer"].is_number_integer() || j["layer"].get<int64_t>() < 0 || j["layer"].get<int64_t>() > 31)
        FailOn(file, j["layer"], "expected a layer number from 0 to 31");
      o.SetLayer(j["layer"].get<int>());
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) FailOn(file, j["active"], "expected a bool, found " + detail::JsonKind(j["active"]));
      o.SetActive(j["active"].get<bool>());
    }
  }

  void RegisterId(const Json& j, SceneObject& o, Scope& scope, const std::string& file) {
    if (!j.contains("id")) return;
    const Json& named = j["id"];
    if (!named.is_string() || named.get_ref<const std::string&>().empty())
      FailOn(file, named, "an id is a non-empty text");
    const std::string& id = named.get_ref<const std::string&>();
    if (!scope.ids.emplace(id, &o).second) FailOn(file, named, "the id \"" + id + "\" is used twice");
  }

  void AddComponents(const Json& list, SceneObject& o, Scope& scope, const std::string& file) {
    if (!list.is_array()) FailOn(file, list, "expected a list of components, found " + detail::JsonKind(list));
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& c = list[i];
      if (!c.is_object()) FailOn(file, c, "a component is an object with a \"type\"");
      if (!c.contains("type") || !c["type"].is_string()) FailOn(file, c, "a component needs a \"type\" text");
      const std::string& type_name = c["type"].get_ref<const std::string&>();
      const ComponentType* type = Registry::Instance().Find(type_name);
      if (!type) FailOn(file, c["type"], "unknown component type \"" + type_name + "\"");
      Component* made = o.AddComponent(*type);
      NoteComponent(*made, file, c);
      _pending.push_back({made, &c, &scope});
    }
  }

  void BuildChildren(const Json& children, const std::string& file, const std::string& base_dir, Scope& scope,
                     SceneObject& parent) {
    if (!children.is_array()) FailOn(file, children, "expected a list, found " + detail::JsonKind(children));
    for (size_t i = 0; i < children.size(); ++i) BuildObject(children[i], file, base_dir, scope, &parent);
  }

  // Refuses a field of `j` that is neither one every object has nor `extra` (the kind's own
  // fields); `kind` names the kind in the message ("object", "prefab instance").
  void CheckFields(const Json& j, std::initializer_list<const char*> extra, const char* kind, const std::string& file) {
    static const char* kCommon[] = {"name", "id", "tag", "layer", "active", "position", "rotation", "scale",
                                    "components", "children"};
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* k : kCommon) known = known || it.key() == k;
      for (const char* k : extra) known = known || it.key() == k;
      if (!known) FailOn(file, it.value(), std::string("unknown ") + kind + " field \"" + it.key() + "\"");
    }
  }

  // What an object, prefab instance or model instance says of itself, read onto `o` once it is
  // built: where it came from, its transform and id, its own components and children, and (for
  // instances) the overrides of what the prefab or model built.
  void ReadOwnFields(const Json& j, SceneObject& o, Scope& scope, const std::string& file, const std::string& base_dir) {
    NoteObject(o, file, j);
    ReadTransformFields(j, o, file);
    RegisterId(j, o, scope, file);
    if (j.contains("components")) AddComponents(j["components"], o, scope, file);
    if (j.contains("children")) BuildChildren(j["children"], file, base_dir, scope, o);
    if (j.contains("overrides")) ApplyOverrides(j["overrides"], o, scope, file, base_dir);
  }

  SceneObject* BuildObject(const Json& j, const std::string& file, const std::string& base_dir, Scope& scope,
                           SceneObject* parent) {
    if (!j.is_object()) FailOn(file, j, "an object is a JSON object, found " + detail::JsonKind(j));
    if (j.contains("prefab")) return BuildPrefabInstance(j, file, base_dir, scope, parent);
    if (j.contains("model")) return BuildModelInstance(j, file, base_dir, scope, parent);
    CheckFields(j, {}, "object", file);
    SceneObject* o = _scene.CreateObject("Object", parent);
    ReadOwnFields(j, *o, scope, file, base_dir);
    return o;
  }

  SceneObject* BuildPrefabInstance(const Json& j, const std::string& file, const std::string& base_dir, Scope& scope,
                                   SceneObject* parent) {
    CheckFields(j, {"prefab", "overrides"}, "prefab instance", file);
    const std::string path = PrefabPath(j, base_dir, file);
    for (const std::string& open : _prefab_stack) {
      if (open == path) FailOn(file, j["prefab"], "prefab cycle: \"" + path + "\" includes itself");
    }
    const Json& prefab = ParsePrefab(path, file, j["prefab"]);
    if (!prefab.is_object() || !prefab.contains("object"))
      Fail(path, "", "a prefab file holds {\"object\": {...}}");
    _prefab_stack.push_back(path);
    _scopes.push_back(std::make_unique<Scope>());
    Scope& inner = *_scopes.back();
    inner.file = path;
    SceneObject* o = BuildObject(prefab["object"], inner.file, std::filesystem::path(path).parent_path().string(), inner,
                                 parent);
    _prefab_stack.pop_back();
    // The instance's own fields override the prefab root's.
    ReadOwnFields(j, *o, scope, file, base_dir);
    return o;
  }

  // {"model": "../models/worker.gltf", ...}: the model's nodes become children of a new object
  // named after the file; the rest reads like a prefab instance.
  SceneObject* BuildModelInstance(const Json& j, const std::string& file, const std::string& base_dir, Scope& scope,
                                  SceneObject* parent) {
    CheckFields(j, {"model", "overrides"}, "model instance", file);
    const Json& named = j["model"];
    if (!named.is_string()) FailOn(file, named, "expected the model file's path");
    const std::string& given = named.get_ref<const std::string&>();
    std::string resolved;
    std::string err;
    if (!ResolvePath(base_dir, given, resolved, err)) FailOn(file, named, "model \"" + given + "\": " + err);
    const std::filesystem::path path(resolved);
    auto cached = _model_cache.find(path.string());
    if (cached == _model_cache.end()) {
      auto model = std::make_unique<ModelAsset>();
      LoadError model_error;
      if (!GltfReader::Read(path.string(), *model, model_error, &_roots))
        FailOn(file, named,
             "model \"" + given + "\": " + (model_error.pointer.empty() ? "" : "at " + model_error.pointer + ": ") +
                 model_error.message);
      cached = _model_cache.emplace(path.string(), std::move(model)).first;
    }
    SceneObject* o = _scene.CreateObject(path.stem().string(), parent);
    ModelBuilder::Build(*cached->second, *o);
    ReadOwnFields(j, *o, scope, file, base_dir);
    return o;
  }

  // "overrides": { "Child/Grandchild": { "active": false, "ZUB_Pull": { "_PRECREATED_NUM": 3 } } }
  // "" names the instance root itself. Settings values resolve references in the including file,
  // and so do the ids, components and children an override adds.
  void ApplyOverrides(const Json& overrides, SceneObject& root, Scope& scope, const std::string& file,
                      const std::string& base_dir) {
    if (!overrides.is_object()) FailOn(file, overrides, "expected an object of paths, found " + detail::JsonKind(overrides));
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      const Json& o = it.value();
      SceneObject* target = &root;
      std::string rest = it.key();
      while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string head = rest.substr(0, slash);
        target = target->FindChild(head);
        if (!target) FailOn(file, o, "the prefab or model has no object \"" + it.key() + "\"");
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
      }
      if (!o.is_object()) FailOn(file, o, "expected an object, found " + detail::JsonKind(o));
      if (!it.key().empty()) NoteObject(*target, file, o);  // "" is the instance itself
      for (auto f = o.begin(); f != o.end(); ++f) {
        const std::string& key = f.key();
        if (key == "name" || key == "tag" || key == "layer" || key == "active" || key == "position" ||
            key == "rotation" || key == "scale" || key == "id" || key == "components" || key == "children") {
          continue;
        }
        const ComponentType* type = Registry::Instance().Find(key);
        if (!type) FailOn(file, f.value(), "unknown object field or component type \"" + key + "\"");
        Component* c = nullptr;
        for (size_t i = 0; i < target->ComponentCount() && !c; ++i) {
          if (target->ComponentAt(i)->Type() == type) c = target->ComponentAt(i);
        }
        if (!c) FailOn(file, f.value(), "the prefab's or model's object has no " + key);
        if (!f.value().is_object()) FailOn(file, f.value(), "expected an object of settings");
        NoteComponent(*c, file, f.value());
        _pending.push_back({c, &f.value(), &scope});
      }
      ReadTransformFields(o, *target, file);
      RegisterId(o, *target, scope, file);
      if (o.contains("components")) AddComponents(o["components"], *target, scope, file);
      if (o.contains("children")) BuildChildren(o["children"], file, base_dir, scope, *target);
    }
  }

  // The source map keeps places in the loaded file only; what prefabs make is found through
  // the instance that made it.
  void NoteObject(const SceneObject& o, const std::string& file, const Json& value) {
    if (_sources && file == _top_file) _sources->SetObject(o, _places.OfObject(file, value));
  }
  void NoteComponent(const Component& c, const std::string& file, const Json& value) {
    if (_sources && file == _top_file) _sources->SetComponent(c, _places.OfObject(file, value));
  }

  // Set for the duration of CheckCopies. It is a std::function so that the two counting functions
  // can call each other.
  std::function<uint64_t(const Component&)> made_by;
 public:
  uint64_t Built() const { return _built; }
 private:
  uint64_t _built = 0;
  Scene& _scene;
  const FileReader& _reader;
  SourceMap* _sources;
  ContentRoots _roots;
  std::string _top_file;
  std::map<std::string, uint64_t> _prefab_sizes;
  std::vector<std::unique_ptr<Scope>> _scopes;
  std::vector<PendingSettings> _pending;
  std::vector<Section> _sections;
  std::vector<std::string> _prefab_stack;
  std::map<std::string, std::unique_ptr<Json>> _prefab_cache;
  std::map<std::string, std::unique_ptr<ModelAsset>> _model_cache;  // a model placed twice is read once
  std::unordered_map<std::string, std::string> _resolved;  // base folder, NUL, path as written: resolved
  Places _places;
};

}  // namespace

bool SceneLoader::ReadFromDisk(const std::string& path, std::string& text, std::string& why) {
  if (path.find('\0') != std::string::npos) {
    why = "the path holds a NUL character";
    return false;
  }
  if (!ContentRoots::CheckFile(path, limits::kMaxFileBytes, why)) return false;
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "it cannot be opened";
    return false;
  }
  text.assign(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  text.resize(static_cast<size_t>(in.gcount()));
  return true;
}

namespace {

/// What an exception that escaped the loader's own checks says, as a load error's message.
std::string Escaped(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "the file asks for more memory than there is";
  return std::string("the file cannot be loaded: ") + e.what();
}

bool LoadTextInside(Scene& scene, const std::string& text, const std::string& file, const std::string& base_dir,
                    LoadError& error, const FileReader& reader, SourceMap* sources) {
  Json root;
  std::string why;
  if (!ParseJson(text, root, why)) {
    error = LoadError{file, "", why};
    return false;
  }
  // Everything is built under a hidden object, so no lifecycle call runs until all is well.
  SceneObject* staging = scene.CreateObject("(loading)");
  staging->SetActive(false);
  try {
    Builder builder(scene, reader, sources, ContentRoots::ForLevel(base_dir));
    builder.BuildFile(root, file, base_dir, *staging);
    builder.ApplySettings();
    builder.CheckCopies(*staging, builder.Built());
    builder.RunSections();
    builder.CheckComponents();
    const Component* failed = nullptr;
    std::string why;
    if (!scene.Bind(*staging, failed, why)) builder.FailAt(*failed, why);
  } catch (const LoadFault& fault) {
    error = fault.Error();
    scene.DiscardStaging(*staging);
    return false;
  } catch (const std::exception& e) {
    error = LoadError{file, "", Escaped(e)};
    scene.DiscardStaging(*staging);
    return false;
  }
  scene.Begin(*staging);
  if (!scene.Failure().empty()) {
    // A wake failed the scene (it cloned a template holding an unregistered component): the
    // level cannot run.
    error = LoadError{file, "", scene.Failure()};
    return false;
  }
  return true;
}

}  // namespace

bool SceneLoader::LoadFile(Scene& scene, const std::string& path, LoadError& error, SourceMap* sources) {
  try {
    std::string text;
    std::string why;
    if (!ReadFromDisk(path, text, why)) {
      error = LoadError{path, "", "cannot read the scene file: " + why};
      return false;
    }
    if (scene.Name().empty()) scene.SetName(fs::path(path).stem().string());
    return LoadText(scene, text, path, fs::path(path).parent_path().string(), error, {}, sources);
  } catch (const LoadFault& fault) {
    error = fault.Error();
    return false;
  } catch (const std::exception& e) {
    error = LoadError{path, "", Escaped(e)};
    return false;
  }
}

bool SceneLoader::LoadText(Scene& scene, const std::string& text, const std::string& file, const std::string& base_dir,
                           LoadError& error, const FileReader& reader, SourceMap* sources) {
  // Whatever escapes the loader's own checks (a library's exception, memory running out) ends as
  // the one load error naming the file, never as an exception out of the loader.
  try {
    return LoadTextInside(scene, text, file, base_dir, error, reader, sources);
  } catch (const LoadFault& fault) {
    error = fault.Error();
    return false;
  } catch (const std::exception& e) {
    error = LoadError{file, "", Escaped(e)};
    return false;
  }
}

}  // namespace kel
