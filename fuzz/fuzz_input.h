#pragma once
// What the fuzz targets share: an input is a first file followed by named files of its own, each
// after a line "MARK NAME"; files served from memory; loading a level and playing a few frames;
// and the rule that a refused load says so in one line (printed when KELDRON_FUZZ_ECHO is set).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/scene/load_error.h"
#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"

namespace fuzz {

/// The whole of the file at `path`; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// A file an input carries after its first part.
struct NamedFile {
  std::string name;
  std::string text;
};

/// Splits `input` at each line `mark` NAME (`mark` begins with the newline that ends the line
/// before): returns the text before the first mark and appends each named file to `named`. A mark
/// with no line after its name ends the input there.
inline std::string SplitInput(const std::string& input, const std::string& mark, std::vector<NamedFile>& named) {
  size_t end = input.find(mark);
  std::string first = input.substr(0, end);
  while (end != std::string::npos) {
    const size_t name_start = end + mark.size();
    const size_t name_end = input.find('\n', name_start);
    if (name_end == std::string::npos) break;
    const size_t next = input.find(mark, name_end);
    named.push_back({input.substr(name_start, name_end - name_start),
                     input.substr(name_end + 1, next == std::string::npos ? std::string::npos : next - name_end - 1)});
    end = next;
  }
  return first;
}

/// Serves `files` (by path) from memory; they must outlive the reader.
inline kel::FileReader MemoryReader(const std::map<std::string, std::string>& files) {
  return [&files](const std::string& path, std::string& text, std::string& why) {
    const auto it = files.find(path);
    if (it == files.end()) {
      why = "no such file";
      return false;
    }
    text = it->second;
    return true;
  };
}

/// A level refused: its error is one line, or the target stops.
inline void CheckRefusal(const kel::LoadError& error) {
  const std::string line = error.ToString();
  if (line.find('\n') != std::string::npos) std::abort();
  if (std::getenv("KELDRON_FUZZ_ECHO")) std::fprintf(stderr, "%s\n", line.c_str());
}

/// Loads the level `text` (named `file`, in `folder`) with its files read by `reader`, on a save in
/// memory, and plays `frames` frames of it; a refusal must be one line.
inline void LoadAndPlay(const std::string& text, const std::string& file, const std::string& folder,
                        const kel::FileReader& reader, int frames) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  kel::Scene scene;
  scene.SetStore(&store);
  kel::LoadError error;
  if (kel::SceneLoader::LoadText(scene, text, file, folder, error, reader)) {
    for (int i = 0; i < frames; ++i) scene.Frame(1.0f / 60.0f);
  } else {
    CheckRefusal(error);
  }
  scene.End();
}

}  // namespace fuzz
