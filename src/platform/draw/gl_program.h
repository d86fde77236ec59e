#pragma once
// A linked GL program with its uniforms looked up by name once.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/math/math.h"

namespace kel {

class ProgramCache;

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links (or links from the binary `cache` kept of these sources, and keeps the
  /// binary there once compiled); false with `error` holding the driver's log.
  bool Build(const char* vertex, const char* fragment, std::string& error, ProgramCache* cache = nullptr);
  void Use() const;
  /// Uniform setters; an unknown name is ignored (the driver may drop unused uniforms).
  void Set(const char* name, float v);
  void Set(const char* name, int v);
  void Set(const char* name, const Vec2& v);
  void Set(const char* name, const Vec3& v);
  void Set(const char* name, const glm::vec4& v);
  void Set(const char* name, const glm::mat4& m);

 private:
  int Location(const char* name);
  uint32_t _id = 0;
  std::vector<std::pair<const char*, int>> _locations;  // keyed by the literal's address
};

/// Counts the draw calls the renderer issues (reset once a frame).
struct DrawCounter {
  static int& Calls();
};

}  // namespace kel
