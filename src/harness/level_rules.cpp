/*
 * Examines a level that has been loaded but not run and appends one problem for each fault that
 * would stop play. The constructor gathers the scene's components once into _all, and the rules
 * scan that list, asking the source map for the place to name in each message. The rules for
 * single instances, unions, dirt counters and save names look only at components and their
 * settings. The reach rule builds the navigation mesh and queries it from the workers' and bots'
 * starting positions. CheckAll fixes the order in which problems appear.
 */
#include "harness/level_rules.h"

#include <cstdio>
#include <map>
#include <set>
#include <typeindex>
#include <typeinfo>

#include "bots/zub_bot.h"
#include "campaign/road_run.h"
#include "unit/zub_unit.h"
#include "game/main_installer.h"
#include "carrying/zub_piece.h"
#include "core/zub_main.h"
#include "core/zub_pull.h"
#include "core/zub_storage.h"
#include "economy/zub_arrow.h"
#include "economy/zub_gui.h"
#include "economy/zub_holder.h"
#include "economy/zub_pick_up.h"
#include "economy/zub_shop.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/paint/change_counter.h"
#include "platform/paint/paintable_surface.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "repair/zub_block.h"
#include "repair/zub_block_union.h"
#include "repair/zub_dirty.h"
#include "repair/zub_painter.h"
#include "repair/zub_repair.h"
#include "unit/zub_stack.h"
#include "worker/zub_animation.h"
#include "worker/zub_input.h"

namespace {

// A component without a registered type still gets a word to be named by, so messages can be built
// for it.
std::string TypeName(const kel::Component& c) { return c.Type() ? c.Type()->name : std::string("component"); }

// `kind "Name"`: how messages name a thing of the level.
std::string Named(const std::string& kind, const kel::Component& c) { return kind + " \"" + c.Owner().Name() + "\""; }
std::string Named(const kel::Component& c) { return Named(TypeName(c), c); }

std::string Distance(float d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(d));
  return text;
}

// One single instance the composition root offers: what it is, the root's setting that names it,
// the component type of the instance, and the components that cannot play without it.
struct Single {
  const char* what;
  const char* field;
  std::type_index type;
  bool unique;  // the level holds one (pools are not unique: the two share a type)
  std::vector<std::type_index> needed_by;
  const kel::Component* (*bound)(const MainInstaller&);
};

template <class T>
std::type_index TypeOf() {
  return std::type_index(typeid(T));
}

// Who needs what follows the root's bindings and the components' injected fields; a component
// that asks for an instance it never uses for play (the event hub's display) is left out.
const std::vector<Single>& Singles() {
  // Built on first use; its order is the order in which CheckSingletons reports. The pools set
  // `unique` to false because both are ZUB_Pull, so an instance cannot be told apart by type: they
  // are reported only when unbound and needed. The display has no needed_by entries, so its
  // absence is reported only when the level holds a display that the root does not name.
  static const std::vector<Single> singles = {
      {"storage",
       "_STORAGE",
       TypeOf<ZUB_Storage>(),
       true,
       {TypeOf<ZUB_GUI>(), TypeOf<ZUB_Holder>(), TypeOf<ZUB_Input>(), TypeOf<ZUB_PickUp>(), TypeOf<ZUB_Repair>(),
        TypeOf<ZUB_Shop>(), TypeOf<ZUB_Arrow>(), TypeOf<ZUB_Unit>()},
       [](const MainInstaller& m) -> const kel::Component* { return m.STORAGE.Get(); }},
      {"painter",
       "_PAINTER",
       TypeOf<ZUB_Painter>(),
       true,
       {TypeOf<ZUB_Animation>(), TypeOf<ZUB_Stack>()},
       [](const MainInstaller& m) -> const kel::Component* { return m.PAINTER.Get(); }},
      {"repair level",
       "_REPAIR",
       TypeOf<ZUB_Repair>(),
       true,
       {TypeOf<ZUB_Painter>(), TypeOf<ZUB_Arrow>()},
       [](const MainInstaller& m) -> const kel::Component* { return m.REPAIR.Get(); }},
      {"display",
       "_GUI",
       TypeOf<ZUB_GUI>(),
       true,
       {},
       [](const MainInstaller& m) -> const kel::Component* { return m.GUI.Get(); }},
      {"input",
       "_INPUT",
       TypeOf<ZUB_Input>(),
       true,
       {TypeOf<ZUB_Unit>()},
       [](const MainInstaller& m) -> const kel::Component* { return m.INPUT.Get(); }},
      {"main",
       "_MAIN",
       TypeOf<ZUB_Main>(),
       true,
       {TypeOf<MainInstaller>()},
       [](const MainInstaller& m) -> const kel::Component* { return m.MAIN.Get(); }},
      {"rock pool",
       "_ROCK",
       TypeOf<ZUB_Pull>(),
       false,
       {TypeOf<ZUB_Piece>()},
       [](const MainInstaller& m) -> const kel::Component* { return m.ROCK.Get(); }},
      {"money pool",
       "_MONEY",
       TypeOf<ZUB_Pull>(),
       false,
       {TypeOf<ZUB_Unit>()},
       [](const MainInstaller& m) -> const kel::Component* { return m.MONEY.Get(); }},
  };
  return singles;
}

// Names under which the game saves its own integers; a station or holder saving under one of
// them would overwrite it ("money" is the money's key).
const std::set<std::string>& GameKeys() {
  static const std::set<std::string> keys = {
      "money", "PROGRESS", "BOT_1", "BOT_2", "HINT", "ARROW", "CAN_BUY",
      // the campaign's own, beside every road's values
      RoadRun::kTimeKey, RoadRun::kEarnedKey, RoadRun::kPlaceName};
  return keys;
}

}  // namespace

LevelRules::LevelRules(kel::Scene& scene, const kel::SourceMap& sources, const std::string& file,
                       std::vector<kel::LoadError>& out)
    : _scene(scene), _sources(sources), _file(file), _out(out) {
  // The flag takes in hidden objects too. _all keeps plain pointers, so the scene must outlive
  // this object and must not lose components while the rules run.
  _scene.FindAll<kel::Component>(_all, true);
}

void LevelRules::Add(const std::string& pointer, const std::string& message) { _out.push_back({_file, pointer, message}); }

void LevelRules::CheckAll() {
  CheckSingletons();
  CheckUnions();
  CheckDirtCounters();
  CheckSaveNames();
  CheckReach();
}

void LevelRules::CheckSingletons() {
  const MainInstaller* root = nullptr;
  for (const kel::Component* c : _all) {
    // Only the first MainInstaller found is used as the root; a later one does not replace it.
    if (!root) root = dynamic_cast<const MainInstaller*>(c);
  }
  for (const Single& s : Singles()) {
    const kel::Component* bound = root ? s.bound(*root) : nullptr;
    std::vector<const kel::Component*> instances;
    const kel::Component* consumer = nullptr;
    for (const kel::Component* c : _all) {
      // typeid of the dereferenced component gives its actual class, and the comparison is exact:
      // a class derived from a listed type would count neither as an instance nor as a consumer.
      const std::type_index type(typeid(*c));
      if (s.unique && type == s.type) instances.push_back(c);
      for (const std::type_index& n : s.needed_by) {
        // Keeps the first component that needs this single, so a message names one consumer even
        // if many depend on it.
        if (!consumer && type == n) consumer = c;
      }
    }
    if (bound) {
      for (const kel::Component* c : instances) {
        // The bound instance is the one in use. With three storages and one of them bound, the
        // other two are each reported at their own place in the file.
        if (c == bound) continue;
        Add(_sources.Of(*c), Named(*c) + " is a second " + s.what + ": the composition root offers " + Named(*bound) +
                                 " (" + s.field + "), so nothing uses this one");
      }
      continue;
    }
    // A level that neither needs this single nor holds one is complete without it.
    if (!consumer && instances.empty()) continue;
    if (root) {
      // The entry for "main" lists MainInstaller itself as the consumer, which is how `consumer ==
      // root` comes about. The last branch may call front() because the check above has ruled out
      // having neither a consumer nor an instance.
      std::string message = std::string("the composition root offers no ") + s.what + " (" + s.field + " is empty)";
      if (consumer == root)
        message += ": nothing starts the level";
      else if (consumer)
        message += ", which " + Named(*consumer) + " needs";
      else
        message += ", though " + Named(*instances.front()) + " is in the level";
      // The root exists, so the problem points at its empty setting rather than at the component
      // that needs it.
      Add(_sources.OfField(*root, s.field), message);
    } else if (consumer) {
      // Without a root there is no setting to point at, so the consumer's own place is named.
      Add(_sources.Of(*consumer), Named(*consumer) + " needs the " + s.what +
                                      ", but the level has no composition root (MainInstaller) to offer it");
    } else {
      Add(_sources.Of(*instances.front()),
          Named(*instances.front()) + " reaches nobody: the level has no composition root (MainInstaller)");
    }
  }
}

void LevelRules::CheckUnions() {
  for (const kel::Component* c : _all) {
    const auto* u = dynamic_cast<const ZUB_BlockUnion*>(c);
    if (!u) continue;
    // The union collects its blocks at wake, from the objects shown below it then.
    std::vector<ZUB_Block*> blocks;
    // Called without the flag for hidden objects, to match what the union would collect at wake.
    // One shown block is enough to pass.
    u->Owner().GetComponentsInChildren<ZUB_Block>(blocks);
    if (!blocks.empty()) continue;
    // Searched again with hidden objects included, only to choose the wording: no blocks at all,
    // or blocks that all start hidden.
    u->Owner().GetComponentsInChildren<ZUB_Block>(blocks, true);
    Add(_sources.Of(*u),
        Named("union", *u) +
            (blocks.empty() ? " has no blocks" : " has no shown blocks (every block below it starts hidden)") +
            ", so it never completes");
  }
}

void LevelRules::CheckDirtCounters() {
  for (const kel::Component* c : _all) {
    const auto* d = dynamic_cast<const ZUB_Dirty*>(c);
    if (!d) continue;
    const kel::SceneObject& o = d->Owner();
    if (!o.GetComponent<kel::ChangeCounter>()) continue;  // the load refuses it
    const auto* surface = o.GetComponent<kel::PaintableSurface>();
    if (!surface) {
      Add(_sources.Of(*d),
          Named("dirt counter", *d) +
              " counts nothing: its ChangeCounter has no PaintableSurface beside it, so the stage never "
              "completes");
      continue;
    }
    // One factor is widened before the multiplication, so the product is computed in 64 bits.
    const int64_t texels = static_cast<int64_t>(surface->Width()) * surface->Height();
    // A target equal to the texel count can still be met. A 64 x 64 surface has 4096 texels, so a
    // _MAX of 4096 passes and 4097 is reported.
    if (d->MAX > texels) {
      Add(_sources.OfField(*d, "_MAX"), Named("dirt counter", *d) + " never completes: _MAX " + std::to_string(d->MAX) +
                                            " is more than the " + std::to_string(texels) + " texels of its " +
                                            std::to_string(surface->Width()) + " x " +
                                            std::to_string(surface->Height()) + " surface");
    }
  }
}

void LevelRules::CheckSaveNames() {
  // Maps each save name to the first component that uses it. Shops and holders share the map, so a
  // shop and a holder with the same name clash as well.
  std::map<std::string, const kel::Component*> first;
  for (const kel::Component* c : _all) {
    const std::string* name = nullptr;
    std::string kind;
    if (const auto* shop = dynamic_cast<const ZUB_Shop*>(c))
      name = &shop->SAVE_NAME, kind = "shop";
    else if (const auto* holder = dynamic_cast<const ZUB_Holder*>(c))
      name = &holder->SAVE_NAME, kind = "holder";
    if (!name) continue;
    const std::string where = _sources.OfField(*c, "_SAVE_NAME");
    // A name that clashes with a game key never enters the map: two shops both saving under
    // "money" are each reported against the game's key and not against each other.
    if (GameKeys().count(*name)) {
      Add(where, Named(kind, *c) + " saves under \"" + *name + "\", the game's own key for its " +
                     (*name == "money" ? "money" : "progress and purchases"));
      continue;
    }
    // emplace leaves an existing entry alone, so later users are compared with the first one.
    // Three shops with one name give two problems, both naming the first shop.
    const auto [it, added] = first.emplace(*name, c);
    if (added) continue;
    const kel::Component& other = *it->second;
    // Only shops and holders are put in the map, so whatever is not a shop must be a holder.
    const std::string other_kind = dynamic_cast<const ZUB_Shop*>(&other) ? "shop" : "holder";
    Add(where, Named(kind, *c) + " saves under \"" + *name + "\", as " + Named(other_kind, other) + " (" +
                   _sources.OfField(other, "_SAVE_NAME") + ") does: the two overwrite each other");
  }
}

void LevelRules::CheckReach() {
  kel::Navigation& nav = _scene.System<kel::Navigation>();
  // No walkable ground, no mesh to judge by (a level with bots is refused at load for it).
  if (!nav.Build()) return;
  std::vector<ZUB_Unit*> workers;
  _scene.FindAll<ZUB_Unit>(workers);
  // Reach is a matter of where objects stand: problems name the objects' places.
  for (const ZUB_Unit* worker : workers) {
    // The path is judged from where the worker stands in the loaded level, before any frame has
    // moved it.
    const kel::Vec3 from = worker->Owner().transform().Position();
    for (const kel::Component* c : _all) {
      const auto* block = dynamic_cast<const ZUB_Block*>(c);
      if (!block) continue;
      const kel::NavReach r = nav.Reach(from, block->Owner().transform().Position());
      if (!r.from_on_mesh) {
        // The start is the same for every block, so this is reported once and the remaining blocks
        // are skipped for this worker. A level without blocks never gets here.
        Add(_sources.Of(worker->Owner()),
            Named("the worker", *worker) + " does not start on the navigation mesh, so it reaches no block");
        break;
      }
      if (!r.to_on_mesh) {
        Add(_sources.Of(block->Owner()), Named("block", *block) + " lies off the navigation mesh: " +
                                             Named("the worker", *worker) + " cannot reach it");
      } else if (!r.connected) {
        Add(_sources.Of(block->Owner()), Named("block", *block) + " cannot be reached from the start of " +
                                             Named("the worker", *worker) +
                                             ": no complete path on the navigation mesh");
      }
    }
  }
  for (const kel::Component* c : _all) {
    // Bots come from _all, so one that starts hidden is checked too.
    if (dynamic_cast<const ZUB_Bot*>(c)) CheckFromBot(*c);
  }
}

void LevelRules::CheckFromBot(const kel::Component& component) {
  // The unchecked cast relies on the caller having confirmed with dynamic_cast that the component
  // is a ZUB_Bot.
  const auto& bot = static_cast<const ZUB_Bot&>(component);
  kel::Navigation& nav = _scene.System<kel::Navigation>();
  const kel::NavAgent* agent = bot.Owner().GetComponent<kel::NavAgent>();
  // Without an agent the allowed distance is zero, so a point that lies at all off the mesh point
  // is reported.
  const float stopping = agent ? agent->StoppingDistance() : 0.0f;
  const std::string who = Named("bot", bot);
  struct Target {
    const ZUB_PullItemObserver* point;
    std::string what;
  };
  // Collects the bot's start point, its refill point and then the points of every block, hidden
  // blocks included. Empty references are skipped.
  std::vector<Target> targets;
  if (const ZUB_PullItemObserver* p = bot.START_PNT.Get())
    targets.push_back({p, Named("start point", *p) + " of " + who});
  if (const ZUB_PullItemObserver* p = bot.FULL_PNT.Get())
    targets.push_back({p, Named("refill point", *p) + " of " + who});
  for (const kel::Component* c : _all) {
    const auto* block = dynamic_cast<const ZUB_Block*>(c);
    if (!block) continue;
    for (const auto& ref : block->POINTS) {
      if (const ZUB_PullItemObserver* p = ref.Get())
        targets.push_back({p, Named("point", *p) + " of " + Named("block", *block)});
    }
  }
  const kel::Vec3 from = bot.Owner().transform().Position();
  std::set<const ZUB_PullItemObserver*> done;
  for (const Target& t : targets) {
    // A point reached through several references is judged once, under its first description: a
    // start point that a block also lists is reported as the start point.
    if (!done.insert(t.point).second) continue;
    const kel::Vec3 at = t.point->Owner().transform().Position();
    const kel::NavReach r = nav.Reach(from, at);
    if (!r.from_on_mesh) {
      Add(_sources.Of(bot.Owner()), who + " does not start on the navigation mesh, so it reaches none of its points");
      // The remaining points share this start and would fail in the same way, so one message
      // stands for all of them.
      return;
    }
    // The three cases run from worst to mildest: off the mesh, on it without a complete path, and
    // connected but too far from the mesh point. The last compares the full 3D distance, height
    // included. With a stopping distance of 0.50, a gap of 0.80 is reported and one of exactly
    // 0.50 passes.
    const std::string where = _sources.Of(t.point->Owner());  // where it stands
    if (!r.to_on_mesh) {
      Add(where, t.what + " lies off the navigation mesh: " + who + " cannot reach it");
    } else if (!r.connected) {
      Add(where, t.what + " cannot be reached from the start of " + who + ": no complete path on the navigation mesh");
    } else if (const float gap = glm::length(r.to_point - at); gap > stopping) {
      // The bot stops at the mesh point and counts as arrived only within its stopping distance.
      Add(where, t.what + " is " + Distance(gap) +
                     " away from the navigation mesh, farther than the stopping distance " + Distance(stopping) +
                     " of " + who + ": the bot never arrives there");
    }
  }
}
