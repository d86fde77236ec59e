#pragma once
// Build settings of a level's navigation mesh: the top-level "navigation" section of a scene file.
//   "navigation": { "cell_size": 0.2, "agent_radius": 0.5, "agent_max_slope": 45 }

#include <cstdint>
#include <string>

#include "platform/scene/registry.h"

namespace kel {

struct NavSettings {
  float cell_size = 0.2f;          ///< horizontal voxel size
  float cell_height = 0.1f;        ///< vertical voxel size
  float agent_height = 2.0f;       ///< headroom an agent needs
  float agent_radius = 0.5f;       ///< the mesh keeps this far from walls and obstacles
  float agent_max_climb = 0.4f;    ///< highest step an agent walks up
  float agent_max_slope = 45.0f;   ///< steepest walkable slope, degrees
  int32_t region_min_size = 8;     ///< smaller islands (in cells across) are dropped
  int32_t region_merge_size = 20;  ///< regions below this size merge with neighbours
  float edge_max_len = 12.0f;      ///< longest polygon edge along walls
  float edge_max_error = 1.3f;     ///< how far simplified walls may stray, in cells
  int32_t verts_per_poly = 6;      ///< 3 to 6
  float detail_sample_dist = 6.0f;       ///< height samples every this many cells (0: none)
  float detail_sample_max_error = 1.0f;  ///< in cell heights
  int32_t max_agents = 128;        ///< agents walking at once

  /// Empty when every value is usable; otherwise "<field>: <what is wrong>".
  std::string Check() const;
};

}  // namespace kel

KEL_RECORD(kel::NavSettings);
