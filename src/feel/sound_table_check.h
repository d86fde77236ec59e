#pragma once
// The sound table's part of --check: `keldron --check assets/sounds/sounds.json` reads the table
// and lists every event the game does not raise and every sound without a readable WAV file.

#include <string>
#include <vector>

#include "platform/audio/sound_table.h"

namespace sound_table_check {

/// True when the file at `path` is a sound table rather than a level (a JSON object whose entries
/// are "events" and "music" only).
bool IsSoundTable(const std::string& path);
/// Reads and checks the table: false with `load_error` set when it cannot be read at all;
/// otherwise its problems are appended to `problems`.
bool CheckFile(const std::string& path, std::vector<kel::LoadError>& problems, kel::LoadError& load_error);

}  // namespace sound_table_check
