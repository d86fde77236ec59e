/*
 * Builds a GL program from vertex and fragment source and sets its uniforms by name. Build tries
 * the cache's binary first and compiles only when that is refused, then hands the linked program
 * to the cache. The setters write to whichever program is current, so Use must come before them.
 */
#include "platform/draw/gl_program.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/draw/program_cache.h"

namespace kel {
namespace {

// The info log of a shader or program, read with its pair of GL queries.
template <class GetIv, class GetLog>
std::string InfoLog(GLuint id, GetIv get_iv, GetLog get_log) {
  // A driver with no log may report length 0; the buffer still gets one zero byte, so the result
  // is an empty string.
  GLint len = 0;
  get_iv(id, GL_INFO_LOG_LENGTH, &len);
  std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
  get_log(id, len, nullptr, log.data());
  return log.data();
}

GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " +
            InfoLog(s, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

int& DrawCounter::Calls() {
  static int calls = 0;
  return calls;
}

GlProgram::~GlProgram() {
  if (_id) glDeleteProgram(_id);
}

bool GlProgram::Build(const char* vertex, const char* fragment, std::string& error, ProgramCache* cache) {
  if (cache && cache->Enabled()) {
    _id = glCreateProgram();
    if (cache->Load(_id, vertex, fragment)) return true;
    glDeleteProgram(_id);  // a refused binary may leave it unusable: start again
    _id = 0;
  }
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  _id = glCreateProgram();
  glAttachShader(_id, vs);
  glAttachShader(_id, fs);
  // The hint takes effect at the next link, so it has to be set before glLinkProgram.
  if (cache && cache->Enabled()) glProgramParameteri(_id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(_id);
  // Deleting an attached shader only marks it: the GL frees it once the program that holds it is
  // gone.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(_id, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "link: " + InfoLog(_id, glGetProgramiv, glGetProgramInfoLog);
    return false;
  }
  if (cache) {
    cache->Compiled();
    cache->Store(_id, vertex, fragment);
  }
  return true;
}

void GlProgram::Use() const { glUseProgram(_id); }

int GlProgram::Location(const char* name) {
  // This compares pointers, not text, so callers must pass string literals; a buffer reused for
  // another name would get the first name's location.
  for (const auto& [key, loc] : _locations) {
    if (key == name) return loc;
  }
  const int loc = glGetUniformLocation(_id, name);
  // A missing uniform's -1 is kept too, so the driver is asked once, and glUniform calls ignore
  // that location.
  _locations.emplace_back(name, loc);
  return loc;
}

void GlProgram::Set(const char* name, float v) { glUniform1f(Location(name), v); }
void GlProgram::Set(const char* name, int v) { glUniform1i(Location(name), v); }
void GlProgram::Set(const char* name, const Vec2& v) { glUniform2f(Location(name), v.x, v.y); }
void GlProgram::Set(const char* name, const Vec3& v) { glUniform3f(Location(name), v.x, v.y, v.z); }
void GlProgram::Set(const char* name, const glm::vec4& v) { glUniform4f(Location(name), v.x, v.y, v.z, v.w); }
void GlProgram::Set(const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace kel
