/*
 * Boils the state of a scene down to one hash, so that two runs can be compared by a single line.
 * Of feeds the saved entries, each object's placement and the paint textures into one FnvHash in a
 * fixed order. AfterFrame takes the hash on the first frame on which WinWatch reports a win, and
 * Line prints that one, or a fresh hash if there was no win. Install creates the system only with
 * --digest, and its later hooks do nothing without it.
 */
#include "harness/game_digest.h"

#include <cstdio>
#include <vector>

#include "harness/fnv_hash.h"
#include "harness/win_watch.h"
#include "platform/app/app_extensions.h"
#include "platform/app/options.h"
#include "platform/paint/paintable_surface.h"
#include "platform/storage/key_value_store.h"

namespace devtools {
namespace {

// Hashes a parent before its children, in child order, so reordering siblings changes the digest
// even if nothing moved. Position and scale are taken in world terms: moving a parent alters the
// values of its children too.
void HashObject(const kel::SceneObject& object, const std::string& parent_path, FnvHash& h) {
  const std::string path = parent_path.empty() ? object.Name() : parent_path + "/" + object.Name();
  h.Text(path);
  const kel::Transform& t = object.transform();
  const kel::Vec3 p = t.Position();
  const kel::Quat r = t.Rotation();
  const kel::Vec3 s = t.LossyScale();
  for (const float f : {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z}) h.Float(f);
  for (size_t i = 0; i < object.ChildCount(); ++i) HashObject(*object.Child(i), path, h);
}

}  // namespace

std::string PathOf(const kel::SceneObject& o) {
  return o.Parent() ? PathOf(*o.Parent()) + "/" + o.Name() : o.Name();
}

uint64_t PaintHash(kel::PaintableSurface& surface) {
  FnvHash h;
  // Four bytes per pixel: a 2 by 3 surface adds 24 bytes. If Build fails, the result is the hash
  // of no data.
  if (surface.Build()) {
    h.Bytes(surface.Pixels(), static_cast<size_t>(surface.Width()) * static_cast<size_t>(surface.Height()) * 4);
  }
  return h.Value();
}

// Asking for WinWatch here creates it at the start of the run, before AfterFrame first needs it.
GameDigest::GameDigest(kel::Scene& scene) : _scene(scene) { scene.System<WinWatch>(); }

uint64_t GameDigest::Of(const kel::Scene& scene) {
  FnvHash h;
  // The section names are hashed even when a section is empty, which keeps saved entries, objects
  // and paint apart in the stream.
  h.Text("save");
  if (const kel::KeyValueStore* store = scene.Store()) {
    for (const auto& [key, value] : store->Entries()) {
      h.Text(key);
      h.Int(value);
    }
  }
  h.Text("objects");
  for (size_t i = 0; i < scene.RootCount(); ++i) HashObject(*scene.Root(i), "", h);
  h.Text("paint");
  std::vector<kel::PaintableSurface*> surfaces;
  scene.FindAll<kel::PaintableSurface>(surfaces, true);
  for (kel::PaintableSurface* s : surfaces) {
    // The size goes in beside the pixels because a 2 by 8 and a 4 by 4 surface have equally many
    // bytes.
    h.Int(s->Width());
    h.Int(s->Height());
    h.Int(static_cast<int64_t>(PaintHash(*s)));
  }
  return h.Value();
}

void GameDigest::AfterFrame() {
  // Only the first winning frame counts; what changes afterwards does not touch the stored digest.
  if (_taken || !_scene.System<WinWatch>().Won()) return;
  _taken = true;
  _frame = _scene.FrameCount();
  _digest = Of(_scene);
}

std::string GameDigest::Line() const {
  char text[128];
  if (_taken) {
    std::snprintf(text, sizeof text, "keldron: digest %016llx at win (frame %lld)",
                  static_cast<unsigned long long>(_digest), static_cast<long long>(_frame));
  } else {
    // Here the hash is computed at the moment of the call, from the scene as it then stands.
    std::snprintf(text, sizeof text, "keldron: digest %016llx at the end, not won (frame %lld)",
                  static_cast<unsigned long long>(Of(_scene)), static_cast<long long>(_scene.FrameCount()));
  }
  return text;
}

}  // namespace devtools

namespace digest {

void Install(kel::AppExtensions& app) {
  app.DeclareFlag("--digest", "print one hash of the save, every object's placement and every paint "
                              "texture, taken at the win (else at the end)");
  app.on_start.push_back([](kel::Scene& scene, const kel::AppOptions& options) {
    if (options.Has("--digest")) scene.System<devtools::GameDigest>();
  });
  app.on_frame.push_back([](kel::Scene& scene, const kel::AppOptions&) {
    if (devtools::GameDigest* digest = scene.FindSystem<devtools::GameDigest>()) digest->AfterFrame();
  });
  app.on_end.push_back([](kel::Scene& scene, const kel::AppOptions&) {
    if (const devtools::GameDigest* digest = scene.FindSystem<devtools::GameDigest>())
      std::fprintf(stderr, "%s\n", digest->Line().c_str());
    // The digest is only reported and does not make the run fail.
    return true;
  });
}

}  // namespace digest
