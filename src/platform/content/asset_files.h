#pragma once
// Where the game's data files are: the assets/ folder below the working folder, else the source
// tree's assets/ beside the program (build/<preset>/keldron -> ../../assets), which is how a
// program started from anywhere in the tree finds its levels.

#include <string>
#include <string_view>

namespace kel {

/// The path of `relative` (such as "levels/economy.json") inside the assets folder: below the
/// working folder when it is there, else beside the program when it is there, else the path below
/// the working folder (which names the missing file in messages).
std::string FindAssetFile(std::string_view relative);
/// From now on, look only in `folder` (empty: search as above again). For programs and tests that
/// bring their own data; main thread only.
void SetAssetsFolder(std::string folder);

}  // namespace kel
