// Fuzzes opening a save file: whatever bytes the file holds, the store either loads a save of
// ours or moves the file aside and starts afresh, and then plays and commits as usual; only a
// newer build's save is refused, and left as it is.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/log/log.h"
#include "platform/storage/key_value_store.h"

namespace {

std::string Folder() {
  static const std::string folder = [] {
    // A memory-backed folder where there is one: syncing a real disk would make every run slow.
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "keldron-save-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Quiet while fuzzing; KELDRON_FUZZ_ECHO=1 shows the store's messages when replaying a crash.
  kel::log::SetEcho(std::getenv("KELDRON_FUZZ_ECHO") != nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const std::string path = Folder() + "/save.db";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Folder(), ec)) fs::remove_all(entry.path(), ec);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    kel::KeyValueStore store;
    if (store.Open(path)) {
      const int32_t money = store.Get("ZUB_KELDRON_1__money", 0);
      store.Set("ZUB_KELDRON_1__money", money + 1);
      store.Set("ZUB_KELDRON_1_PROGRESS", 2);
      store.Remove("ZUB_KELDRON_1_HINT");
      store.Commit();
    } else if (store.Error().find("saved by a newer version") != std::string::npos) {
      // A newer build's save is refused and left byte for byte, however often it is opened.
      store.Set("ZUB_KELDRON_1_PROGRESS", 2);
      store.Close();
      std::ifstream in(path, std::ios::binary);
      const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (now != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
      kel::KeyValueStore again;
      if (again.Open(path)) std::abort();
      return 0;
    }
  }
  // Whatever happened, what is there now must open as a save.
  kel::KeyValueStore again;
  if (!again.Open(path)) std::abort();
  return 0;
}
