// The one file that sees the glTF library: it turns a parsed file into our own ModelAsset.

#include "platform/content/gltf_reader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

#include "platform/content/content_roots.h"
#include "platform/content/load_limits.h"

namespace kel {

namespace {

using tinygltf::Model;

// Images are not used (models take their material's base colour): skip decoding them.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  // Reports success so that the load goes on, with the image left undecoded. An image file named
  // by a uri still has to pass the file rules below.
  return true;
}

// The glTF library reads every file through these: the model file and the files its uris name
// (which it looks for beside the model, then below the working folder). Only a path below the
// model's folder that resolves to a regular file inside the roots, within the size limit, is
// found and read; the first refusal is kept for the message.
struct FileRules {
  // Not owned. Read points it at the caller's roots or at its own local ones, and both outlive the
  // parse.
  const ContentRoots* roots = nullptr;
  std::string model_dir;  // absolute, ending in '/'
  std::string refused;    // "uri \"...\": why", the first uri that was refused
};

// Takes a path as the library built it, the model's folder followed by the uri, and gives the
// resolved path to open. With the folder "/a/models/", the path "/a/models/hull.bin" yields the
// uri "hull.bin". A uri such as "../x.bin" still has the right prefix; Resolve then folds the ".."
// and judges the result against the roots. The model file itself is read by the same way, so it
// must lie inside the roots too.
bool Allowed(FileRules& rules, const std::string& path, std::string& resolved) {
  // The library also tries each uri below the working folder: never a place a model names.
  if (path.compare(0, rules.model_dir.size(), rules.model_dir) != 0) return false;
  const std::string uri = path.substr(rules.model_dir.size());
  std::string why;
  const bool ok = rules.roots->Resolve(rules.model_dir, uri, resolved, why) &&
                  ContentRoots::CheckFile(resolved, limits::kMaxModelFileBytes, why);
  // Only the first refusal is kept, and a later success does not clear it: Read fails the model
  // whenever this text is set. The prefix test above returns without setting it, since the working
  // folder try is no fault of the file.
  if (!ok && rules.refused.empty()) rules.refused = "uri \"" + uri + "\": " + why;
  return ok;
}

// Answers by the full rules and not by mere existence, so a file outside the roots looks missing
// to the library.
bool RulesFileExists(const std::string& path, void* user) {
  std::string resolved;
  return Allowed(*static_cast<FileRules*>(user), path, resolved);
}

// Hands the path back unchanged, so the text that Allowed examines is exactly the text the library
// asked for.
std::string RulesExpandFilePath(const std::string& path, void*) { return path; }

bool RulesReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  auto& rules = *static_cast<FileRules*>(user);
  std::string resolved;
  // Asks again instead of relying on an earlier RulesFileExists call, and opens the resolved path,
  // not the one passed in.
  if (!Allowed(rules, path, resolved)) {
    if (err) *err += "refused\n";
    return false;
  }
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(resolved, ec);
  std::ifstream in(resolved, std::ios::binary);
  if (ec || !in) {
    if (err) *err += "cannot be opened\n";
    return false;
  }
  out->resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size));
  // Cuts the buffer to the bytes that arrived, so that a short read does not leave zeros at the
  // end that would pass for data.
  out->resize(static_cast<size_t>(in.gcount()));
  return true;
}

bool RulesWriteWholeFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// Makes library text fit a one-line message: "a\nb\n" becomes "a;b".
std::string OneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (char& c : text) {
    if (c == '\n') c = ';';
  }
  return text;
}

// Converts a linear colour channel to the sRGB curve, as glTF gives base colours in linear light.
// Input is clamped first, so 1.7 counts as 1 and gives 1; 0.5 gives about 0.735.
float ToDisplay(double linear) {
  const double c = std::clamp(linear, 0.0, 1.0);
  return static_cast<float>(c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055);
}

// One step of a JSON pointer: "nodes" and 3 give "/nodes/3", and steps are joined by appending.
// The int form below casts without a test, so its callers check that the index is not negative
// first.
std::string At(const char* list, size_t index) { return std::string("/") + list + "/" + std::to_string(index); }
std::string At(const char* list, int index) { return At(list, static_cast<size_t>(index)); }

// Reads the parsed file into the asset; a fault leaves as a LoadFault at the place in the file
// (a JSON pointer into its glTF JSON), caught by GltfReader::Read.
class Reader {
 public:
  // Keeps references to all three arguments, so they must outlive the Reader.
  Reader(const Model& model, const std::string& file, ModelAsset& out) : _m(model), _file(file), _out(out) {}

  // Nodes come first: an animation channel finds its target through the node map and the names
  // that ReadNodes fills in.
  void Run() {
    ReadNodes();
    ReadAnimations();
  }

 private:
  // Never returns, so the code after a check may rely on what was checked.
  [[noreturn]] void Fail(const std::string& pointer, const std::string& message) const {
    LoadFault::Throw(_file, pointer, message);
  }

  // Bytes of one accessor, checked against its view and buffer: element i starts at
  // data + i * stride and is `element` bytes long.
  struct Span {
    // Points into the model's own buffer and is valid only as long as the model is.
    const unsigned char* data = nullptr;
    size_t stride = 0;
    size_t element = 0;
    size_t count = 0;
  };

  // `where` is the place that names the accessor.
  Span Access(int index, const std::string& what, const std::string& where) const {
    // Each test makes the next one possible: the accessor index is checked before the accessor is
    // read, then its view, then the view's buffer, and only then the byte ranges. What comes back
    // can be walked from element 0 to count - 1 without further range checks.
    if (index < 0 || static_cast<size_t>(index) >= _m.accessors.size())
      Fail(where, what + " names accessor " + std::to_string(index) + ", which does not exist");
    const std::string accessor = At("accessors", index);
    const tinygltf::Accessor& a = _m.accessors[static_cast<size_t>(index)];
    if (a.sparse.isSparse) Fail(accessor + "/sparse", what + " uses a sparse accessor, which the engine does not read");
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= _m.bufferViews.size())
      Fail(accessor, what + " has no buffer view");
    const std::string view = At("bufferViews", a.bufferView);
    const tinygltf::BufferView& v = _m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= _m.buffers.size()) Fail(view, what + " has no buffer");
    const std::vector<unsigned char>& bytes = _m.buffers[static_cast<size_t>(v.buffer)].data;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    const int n = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    if (size <= 0 || n <= 0) Fail(accessor, what + " has an unknown component type");
    Span s;
    s.element = static_cast<size_t>(size) * static_cast<size_t>(n);
    // A stride of 0 means the elements are packed with no gap.
    s.stride = v.byteStride ? v.byteStride : s.element;
    s.count = a.count;
    // The element size is above zero here, so passing this test also makes the stride nonzero for
    // the division below.
    if (s.stride < s.element) Fail(view + "/byteStride", what + ": the buffer view's stride is shorter than one element");
    // Written as a subtraction because offset plus length could wrap around for huge numbers in
    // the file; the first half keeps the subtraction itself from wrapping.
    if (v.byteOffset > bytes.size() || v.byteLength > bytes.size() - v.byteOffset)
      Fail(view, what + ": the buffer view lies outside its buffer");
    if (a.byteOffset > v.byteLength) Fail(accessor + "/byteOffset", what + ": the accessor starts outside its buffer view");
    const size_t room = v.byteLength - a.byteOffset;
    // The last element needs only its own bytes, not a full stride. With 44 bytes of room, stride
    // 16 and element 12, three elements fit since 2 * 16 + 12 = 44, and a fourth is refused
    // because 3 is more than 44 / 16. The division is tested first so that a huge count cannot
    // overflow the multiplication.
    if (s.count > 0 && (s.count - 1 > room / s.stride || (s.count - 1) * s.stride + s.element > room))
      Fail(accessor + "/count", what + ": " + std::to_string(s.count) + " elements do not fit in the buffer view");
    s.data = bytes.data() + v.byteOffset + a.byteOffset;
    return s;
  }

  // Has no range check of its own: call it only after Access has accepted the same index.
  const tinygltf::Accessor& AccessorAt(int index) const { return _m.accessors[static_cast<size_t>(index)]; }

  // Floats of an accessor that must hold `components` floats per element.
  std::vector<float> Floats(int index, int components, const std::string& what, const std::string& where) const {
    const Span s = Access(index, what, where);
    const tinygltf::Accessor& a = AccessorAt(index);
    // Integer components are refused even where the file marks them as normalized. The test also
    // makes `element` exactly `components` floats, which the copy below depends on.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
        tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != components)
      Fail(At("accessors", index),
           what + " must hold " + std::to_string(components) + " float" + (components > 1 ? "s" : "") + " an element");
    std::vector<float> out(s.count * static_cast<size_t>(components));
    // Copied element by element because the stride may leave gaps, and with memcpy because the
    // bytes need not be aligned for a float.
    for (size_t i = 0; i < s.count; ++i) std::memcpy(&out[i * static_cast<size_t>(components)], s.data + i * s.stride, s.element);
    return out;
  }

  // Widens 8, 16 or 32 bit indices to one type and refuses any that does not name a vertex: with 3
  // vertices, 0 to 2 pass and 3 fails. Callers can index the vertex list with the result directly.
  std::vector<int32_t> Indices(int index, size_t vertex_count, const std::string& what, const std::string& where) const {
    const Span s = Access(index, what, where);
    const tinygltf::Accessor& a = AccessorAt(index);
    const std::string accessor = At("accessors", index);
    if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != 1) Fail(accessor, what + " must be single numbers");
    std::vector<int32_t> out(s.count);
    for (size_t i = 0; i < s.count; ++i) {
      const unsigned char* p = s.data + i * s.stride;
      uint32_t v = 0;
      if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
        v = *p;
      } else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
        uint16_t w;
        std::memcpy(&w, p, 2);
        v = w;
      } else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        std::memcpy(&v, p, 4);
      } else {
        Fail(accessor, what + " must be unsigned integers");
      }
      if (v >= vertex_count)
        Fail(accessor, what + ": index " + std::to_string(v) + " is outside the " + std::to_string(vertex_count) + " vertices");
      out[i] = static_cast<int32_t>(v);
    }
    return out;
  }

  // Turns one primitive into a part of the asset and returns its index in `_out.parts`, which the
  // nodes store. `what` is only the name used in messages.
  int ReadPrimitive(int mesh_index, size_t p, const std::string& what) {
    const tinygltf::Mesh& mesh = _m.meshes[static_cast<size_t>(mesh_index)];
    const tinygltf::Primitive& prim = mesh.primitives[p];
    const std::string here = At("meshes", mesh_index) + At("primitives", p);
    const std::string attributes = here + "/attributes";
    // A mode of -1 is accepted as triangles, which is also glTF's default when a file gives no
    // mode.
    if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
      Fail(here + "/mode", what + " is not made of triangles (mode " + std::to_string(prim.mode) + ")");
    if (!prim.targets.empty()) Fail(here + "/targets", what + " has morph targets, which the engine does not play");
    const auto position = prim.attributes.find("POSITION");
    if (position == prim.attributes.end()) Fail(attributes, what + " has no POSITION");
    const std::vector<float> pos = Floats(position->second, 3, what + " POSITION", attributes + "/POSITION");
    const size_t n = pos.size() / 3;
    std::vector<Vec3> vertices(n);
    for (size_t i = 0; i < n; ++i) vertices[i] = Vec3(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]);
    for (const Vec3& v : vertices) {
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        Fail(At("accessors", position->second), what + " has a position that is not a number");
    }
    std::vector<int32_t> triangles;
    if (prim.indices >= 0) {
      triangles = Indices(prim.indices, n, what + " indices", here + "/indices");
    } else {
      // Without an index list the vertices are taken in order, three to a triangle: 6 vertices
      // give 0 to 5, two triangles.
      triangles.resize(n);
      for (size_t i = 0; i < n; ++i) triangles[i] = static_cast<int32_t>(i);
    }
    if (triangles.size() % 3 != 0)
      Fail(prim.indices >= 0 ? At("accessors", prim.indices) : At("accessors", position->second),
           what + ": the index count is not a multiple of 3");

    auto m = std::make_shared<Mesh>();
    m->name = mesh.name.empty() ? "mesh" : mesh.name;
    // `vertices` and `triangles` are moved away here, so the checks further down count with `n`
    // and `pos` instead.
    m->SetVertices(std::move(vertices));
    m->SetTriangles(std::move(triangles));
    const auto normal = prim.attributes.find("NORMAL");
    if (normal != prim.attributes.end()) {
      const std::vector<float> nor = Floats(normal->second, 3, what + " NORMAL", attributes + "/NORMAL");
      if (nor.size() != pos.size()) Fail(attributes + "/NORMAL", what + ": NORMAL and POSITION counts differ");
      std::vector<Vec3> normals(n);
      for (size_t i = 0; i < n; ++i) normals[i] = Vec3(nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]);
      m->SetNormals(std::move(normals));
    } else {
      // Comes after the vertices and triangles have been set, as the normals are worked out from
      // them.
      m->RecalculateNormals();
    }
    const auto uv = prim.attributes.find("TEXCOORD_0");
    if (uv != prim.attributes.end()) {
      const std::vector<float> t = Floats(uv->second, 2, what + " TEXCOORD_0", attributes + "/TEXCOORD_0");
      if (t.size() / 2 != n) Fail(attributes + "/TEXCOORD_0", what + ": TEXCOORD_0 and POSITION counts differ");
      std::vector<Vec2> uvs(n);
      for (size_t i = 0; i < n; ++i) uvs[i] = Vec2(t[i * 2], t[i * 2 + 1]);
      m->SetUVs(std::move(uvs));
    }

    ModelPart part;
    part.mesh = std::move(m);
    if (prim.material >= 0) {
      if (static_cast<size_t>(prim.material) >= _m.materials.size())
        Fail(here + "/material", what + " names a material that does not exist");
      const std::vector<double>& f = _m.materials[static_cast<size_t>(prim.material)].pbrMetallicRoughness.baseColorFactor;
      // With no material, or a factor that is not four numbers, the part keeps its default colour.
      // Alpha is clamped but not put through the curve, as it is coverage and not light.
      if (f.size() == 4) {
        part.color = Color{ToDisplay(f[0]), ToDisplay(f[1]), ToDisplay(f[2]), static_cast<float>(std::clamp(f[3], 0.0, 1.0))};
      }
    }
    _out.parts.push_back(std::move(part));
    return static_cast<int>(_out.parts.size() - 1);
  }

  // A number of the file as a float; one past a float's range is refused, never converted.
  float ToFloat(double v, const std::string& what, const std::string& where) const {
    // The test is negated so that a NaN, for which every comparison is false, is refused as well.
    // Converting a double outside a float's range is undefined in C++, so 1e39 must stop here: the
    // largest float is about 3.4e38.
    if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max())))
      Fail(where, what + " has a transform number beyond a float");
    return static_cast<float>(v);
  }

  // A 16-number matrix wins over separate translation, rotation and scale. Parts that are absent,
  // or lists of another length, leave the ModelNode's defaults in place.
  void ReadTransform(const tinygltf::Node& node, ModelNode& out, const std::string& what, const std::string& here) const {
    if (node.matrix.size() == 16) {
      glm::mat4 m;
      for (int c = 0; c < 4; ++c) {
        // glTF stores matrices column by column, and glm indexes the column first, so numbers 12
        // to 14 of the file end up in m[3], the translation.
        for (int r = 0; r < 4; ++r) m[c][r] = ToFloat(node.matrix[static_cast<size_t>(c * 4 + r)], what, here + "/matrix");
      }
      out.position = Vec3(m[3]);
      Vec3 axes[3] = {Vec3(m[0]), Vec3(m[1]), Vec3(m[2])};
      out.scale = Vec3(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
      // The columns are divided by these lengths below, so a zero length has to be refused first.
      if (!(out.scale.x > 0.0f && out.scale.y > 0.0f && out.scale.z > 0.0f)) Fail(here + "/matrix", what + " has a matrix that flattens it");
      // A negative determinant means the matrix mirrors, which a quaternion cannot express, so the
      // flip goes into the x scale. Columns (-2,0,0), (0,1,0), (0,0,1) have lengths 2, 1, 1 and
      // determinant -2: the x scale becomes -2, the first axis divides to (1,0,0) and no rotation
      // is left. A mirror along y comes out as an x flip with a half turn about z.
      if (glm::dot(glm::cross(axes[0], axes[1]), axes[2]) < 0.0f) out.scale.x = -out.scale.x;
      glm::mat3 r(axes[0] / out.scale.x, axes[1] / out.scale.y, axes[2] / out.scale.z);
      out.rotation = glm::normalize(glm::quat_cast(r));
      return;
    }
    if (node.translation.size() == 3)
      out.position = Vec3(ToFloat(node.translation[0], what, here + "/translation"),
                          ToFloat(node.translation[1], what, here + "/translation"),
                          ToFloat(node.translation[2], what, here + "/translation"));
    if (node.rotation.size() == 4) {
      const std::string at = here + "/rotation";
      // The file's order is x, y, z, w, while the constructor takes w first.
      const Quat q(ToFloat(node.rotation[3], what, at), ToFloat(node.rotation[0], what, at),
                   ToFloat(node.rotation[1], what, at), ToFloat(node.rotation[2], what, at));
      // Normalizing divides by the length, so a quaternion near zero has no usable direction.
      if (!(glm::length(q) > 1e-6f)) Fail(at, what + " has a rotation of zero length");
      out.rotation = glm::normalize(q);
    }
    if (node.scale.size() == 3)
      out.scale = Vec3(ToFloat(node.scale[0], what, here + "/scale"), ToFloat(node.scale[1], what, here + "/scale"),
                       ToFloat(node.scale[2], what, here + "/scale"));
  }

  // `where` is the place that names the node (a scene's list of roots or a parent's children).
  void AddNode(int index, int parent, int depth, const std::string& where) {
    if (depth > kMaxDepth) Fail(where, "the node tree is deeper than " + std::to_string(kMaxDepth) + " levels");
    if (index < 0 || static_cast<size_t>(index) >= _m.nodes.size())
      Fail(where, "a scene names node " + std::to_string(index) + ", which does not exist");
    // The set covers the whole tree and is filled before the recursion, so a cycle is caught when
    // it comes back to a node already placed.
    if (!_placed.insert(index).second)
      Fail(where, "node " + std::to_string(index) + " appears twice in the tree (a cycle or a shared node)");
    const std::string here = At("nodes", index);
    const tinygltf::Node& node = _m.nodes[static_cast<size_t>(index)];
    ModelNode out;
    out.name = node.name.empty() ? "node" + std::to_string(index) : node.name;
    // PathOf joins names with '/', so a node named "a/b" could not be told from a node b below a.
    if (out.name.find('/') != std::string::npos) Fail(here + "/name", "node \"" + out.name + "\": a node name may not hold '/'");
    const std::string what = "node \"" + out.name + "\"";
    out.parent = parent;
    // Roots all have parent -1, so they must differ from one another as well. A made-up name
    // counts too: unnamed node 3 becomes "node3" and clashes with a sibling that really has that
    // name.
    for (const ModelNode& other : _out.nodes) {
      if (other.parent == parent && other.name == out.name)
        Fail(here + "/name", "two nodes named \"" + out.name + "\" share a parent: clips and overrides find nodes by name");
    }
    if (node.skin >= 0) Fail(here + "/skin", what + " is skinned, which the engine does not draw (give each moving part its own node)");
    ReadTransform(node, out, what, here);
    // Only a true boolean value is honoured; a number or text under "active" leaves the default.
    if (node.extras.Has("active") && node.extras.Get("active").IsBool()) out.active = node.extras.Get("active").Get<bool>();
    if (node.mesh >= 0) {
      if (static_cast<size_t>(node.mesh) >= _m.meshes.size()) Fail(here + "/mesh", what + " names a mesh that does not exist");
      const tinygltf::Mesh& mesh = _m.meshes[static_cast<size_t>(node.mesh)];
      // The first node to use a mesh reads its primitives; later ones copy the list of part
      // indices, so the geometry is stored once.
      auto cached = _mesh_parts.find(node.mesh);
      if (cached == _mesh_parts.end()) {
        std::vector<int> parts;
        for (size_t p = 0; p < mesh.primitives.size(); ++p) {
          const std::string label = mesh.name.empty() ? std::to_string(node.mesh) : "\"" + mesh.name + "\"";
          parts.push_back(ReadPrimitive(node.mesh, p, "mesh " + label + " primitive " + std::to_string(p)));
        }
        cached = _mesh_parts.emplace(node.mesh, std::move(parts)).first;
      }
      out.parts = cached->second;
    }
    // Taken before the append, so it is the index the node is about to get. A parent is therefore
    // always stored ahead of its children.
    const int me = static_cast<int>(_out.nodes.size());
    _node_object[index] = me;
    _out.nodes.push_back(std::move(out));
    // Passes the index and not a reference, because each child appends to `_out.nodes` and may
    // move its storage.
    for (size_t c = 0; c < node.children.size(); ++c) AddNode(node.children[c], me, depth + 1, here + At("children", c));
  }

  void ReadNodes() {
    if (!_m.scenes.empty()) {
      // Only one scene is read, the first when the file names no default. Nodes outside it are not
      // placed, and an animation that targets one is refused later.
      const int s = _m.defaultScene >= 0 ? _m.defaultScene : 0;
      if (static_cast<size_t>(s) >= _m.scenes.size()) Fail("/scene", "the default scene does not exist");
      const std::vector<int>& roots = _m.scenes[static_cast<size_t>(s)].nodes;
      for (size_t r = 0; r < roots.size(); ++r) AddNode(roots[r], -1, 0, At("scenes", s) + At("nodes", r));
    } else {
      // Without scenes every node that is nobody's child is a root.
      std::set<int> children;
      // If node 0 has child 1 and node 2 stands alone, the roots are 0 and 2. A child number that
      // does not exist does no harm in this set; AddNode refuses it when it gets there.
      for (const auto& n : _m.nodes) children.insert(n.children.begin(), n.children.end());
      for (size_t i = 0; i < _m.nodes.size(); ++i) {
        if (!children.count(static_cast<int>(i))) AddNode(static_cast<int>(i), -1, 0, At("nodes", i));
      }
    }
  }

  // Builds a path such as "hull/turret/barrel" by walking up to the root and putting each parent's
  // name in front. Unique sibling names and the ban on '/' make the result name one node only.
  std::string PathOf(int object) const {
    std::string path = _out.nodes[static_cast<size_t>(object)].name;
    for (int p = _out.nodes[static_cast<size_t>(object)].parent; p >= 0; p = _out.nodes[static_cast<size_t>(p)].parent) {
      path = _out.nodes[static_cast<size_t>(p)].name + "/" + path;
    }
    return path;
  }

  void ReadAnimations() {
    std::set<std::string> names;
    for (size_t a = 0; a < _m.animations.size(); ++a) {
      const tinygltf::Animation& anim = _m.animations[a];
      // An unnamed animation goes by its number, so in "tank.glb" the third one becomes the clip
      // "tank.glb#2". The duplicate check includes these numbers.
      const std::string short_name = anim.name.empty() ? std::to_string(a) : anim.name;
      const std::string what = "animation \"" + short_name + "\"";
      const std::string here = At("animations", a);
      if (!names.insert(short_name).second) Fail(here + "/name", "two animations are named \"" + short_name + "\"");
      // Looping is off unless the extras hold a boolean "loop" that is true.
      const bool loop = anim.extras.Has("loop") && anim.extras.Get("loop").IsBool() && anim.extras.Get("loop").Get<bool>();
      auto clip = std::make_shared<AnimationClip>(_out.file_name + "#" + short_name, loop);
      for (size_t c = 0; c < anim.channels.size(); ++c) {
        const tinygltf::AnimationChannel& ch = anim.channels[c];
        const std::string channel = here + At("channels", c);
        if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= anim.samplers.size())
          Fail(channel + "/sampler", what + " has a channel without a sampler");
        const std::string sampler = here + At("samplers", ch.sampler);
        const tinygltf::AnimationSampler& s = anim.samplers[static_cast<size_t>(ch.sampler)];
        AnimationChannel out;
        if (ch.target_path == "translation") out.property = AnimationChannel::Property::Position;
        else if (ch.target_path == "rotation") out.property = AnimationChannel::Property::Rotation;
        else if (ch.target_path == "scale") out.property = AnimationChannel::Property::Scale;
        else Fail(channel + "/target/path", what + " animates \"" + ch.target_path + "\"; the engine plays translation, rotation and scale");
        // No interpolation given means linear, as in glTF itself.
        if (s.interpolation.empty() || s.interpolation == "LINEAR") out.interpolation = AnimationChannel::Interpolation::Linear;
        else if (s.interpolation == "STEP") out.interpolation = AnimationChannel::Interpolation::Step;
        else Fail(sampler + "/interpolation", what + " uses " + s.interpolation + " keys; the engine plays LINEAR and STEP (export linear keys)");
        // Any node number not in the map is refused, negative ones included, so PathOf gets a
        // valid index.
        const auto target = _node_object.find(ch.target_node);
        if (target == _node_object.end())
          Fail(channel + "/target/node", what + " animates node " + std::to_string(ch.target_node) + ", which is not in the model's scene");
        out.target = PathOf(target->second);
        out.times = Floats(s.input, 1, what + " key times", sampler + "/input");
        const int components = out.property == AnimationChannel::Property::Rotation ? 4 : 3;
        const std::vector<float> values = Floats(s.output, components, what + " key values", sampler + "/output");
        out.values.resize(values.size() / static_cast<size_t>(components));
        for (size_t i = 0; i < out.values.size(); ++i) {
          glm::vec4 v(0.0f);
          // Numbers keep the file's order, so a rotation is stored as x, y, z, w here, unlike the
          // reordering in ReadTransform. For translation and scale the fourth number stays 0.
          for (int c = 0; c < components; ++c) v[c] = values[i * static_cast<size_t>(components) + static_cast<size_t>(c)];
          out.values[i] = v;
        }
        std::string err;
        if (!clip->AddChannel(std::move(out), err)) Fail(channel, what + ": " + err);
      }
      _out.clips.push_back(std::move(clip));
    }
  }

  // Bounds AddNode's recursion, which uses one call per level, so that a very deep file cannot
  // exhaust the stack.
  static constexpr int kMaxDepth = 128;

  const Model& _m;
  const std::string& _file;
  ModelAsset& _out;
  // File numbers of the nodes already placed.
  std::set<int> _placed;
  std::map<int, int> _node_object;  // file node -> index in _out.nodes
  std::map<int, std::vector<int>> _mesh_parts;  // file mesh -> parts (a mesh used twice is shared)
};

}  // namespace

bool GltfReader::Read(const std::string& path, ModelAsset& out, LoadError& error, const ContentRoots* roots) {
  out = ModelAsset{};
  std::string why;
  // The NUL test comes first, so CheckFile never sees such a path; `why` is then still empty,
  // which is how the message below tells the two cases apart.
  if (path.find('\0') != std::string::npos || !ContentRoots::CheckFile(path, limits::kMaxModelFileBytes, why)) {
    error = LoadError{path, "", "cannot read the model file: " + (why.empty() ? "the path holds a NUL character" : why)};
    return false;
  }
  const std::string absolute = ContentRoots::Absolute(path);
  // Keeps the final slash, which the prefix test in Allowed needs: "/data/models/tank.glb" gives
  // "/data/models/". Links are already resolved, so uris count from the folder of the real file.
  const std::string model_dir = absolute.substr(0, absolute.find_last_of('/') + 1);
  const ContentRoots own_folder({model_dir});
  FileRules rules;
  // Without roots from the caller, the model may name files only in its own folder or below it.
  rules.roots = roots ? roots : &own_folder;
  rules.model_dir = model_dir;
  // Whatever the library or the reading throws ends as the one error naming the file.
  try {
    tinygltf::TinyGLTF gltf;
    gltf.SetImageLoader(&SkipImage, nullptr);
    gltf.SetFsCallbacks({&RulesFileExists, &RulesExpandFilePath, &RulesReadWholeFile, &RulesWriteWholeFile, &rules});
    Model model;
    std::string err, warn;
    // The extension alone decides, matched exactly; everything else is parsed as JSON text.
    const bool binary = std::filesystem::path(path).extension() == ".glb";
    const bool ok = binary ? gltf.LoadBinaryFromFile(&model, &err, &warn, absolute)
                           : gltf.LoadASCIIFromFile(&model, &err, &warn, absolute);
    // A refused uri fails the model even where the library would only warn (an image).
    if (!rules.refused.empty()) {
      // Tested ahead of `ok`, so that the message gives the uri and the reason and not the
      // library's general text.
      error = LoadError{path, "", rules.refused};
      return false;
    }
    if (!ok) {
      error = LoadError{path, "", "not a readable glTF file: " + OneLine(err.empty() ? warn : err)};
      return false;
    }
    // Must be set before Run, which builds the clip names from it.
    out.file_name = std::filesystem::path(path).filename().string();
    Reader(model, path, out).Run();
  } catch (const LoadFault& fault) {
    error = fault.Error();
    // Drops whatever nodes and parts were read before the fault, so a failed read leaves an empty
    // asset.
    out = ModelAsset{};
    return false;
  } catch (const std::bad_alloc&) {
    // Has its own handler ahead of std::exception, its base class, which would otherwise catch it
    // with a less useful text.
    error = LoadError{path, "", "not a readable glTF file: it asks for more memory than there is"};
    out = ModelAsset{};
    return false;
  } catch (const std::exception& e) {
    error = LoadError{path, "", "not a readable glTF file: " + OneLine(e.what())};
    out = ModelAsset{};
    return false;
  }
  return true;
}

}  // namespace kel
