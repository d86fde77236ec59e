/*
 * Builds the readout by appending to one string: the frame number, the worker's position if there
 * is one, then the store's entries.
 */
#include "platform/web/page_readout.h"

#include <cstdio>

#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"

namespace kel::web {
namespace {

void AppendQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    // Control characters are dropped, not escaped. The cast keeps UTF-8 bytes of 0x80 and up,
    // which are negative where char is signed.
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  out += '"';
}

}  // namespace

std::string PageReadout(int frame, const Scene* scene, const KeyValueStore& store) {
  std::string out = "{\"frame\":" + std::to_string(frame);
  if (scene) {
    if (SceneObject* worker = scene->Find("Worker")) {
      const Vec3 p = worker->transform().Position();
      char text[96];
      std::snprintf(text, sizeof text, ",\"worker\":[%.4f,%.4f,%.4f]", p.x, p.y, p.z);
      out += text;
    }
  }
  out += ",\"save\":{";
  // Puts commas between entries only, so an empty store gives `"save":{}`.
  bool first = true;
  for (const auto& [key, value] : store.Entries()) {
    if (!first) out += ',';
    first = false;
    AppendQuoted(out, key);
    out += ':' + std::to_string(value);
  }
  out += "}}";
  return out;
}

}  // namespace kel::web
