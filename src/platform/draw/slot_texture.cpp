/*
 * Keeps a CPU copy of every slot's texels and brings a GL texture in line with it on demand. Init
 * must come before Upload, and Grow before a slot is set; Set writes the copy and lists the slot
 * once, and Upload sends the listed slots or the whole copy, then empties the list. The fixed row
 * width keeps a slot at the same texel when rows are added.
 */
#include "platform/draw/slot_texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/draw/upload_counter.h"

namespace kel {
namespace {

// Changed slots this close in a row go up in one piece.
constexpr int32_t kSlotGap = 3;

}  // namespace

SlotTexture::~SlotTexture() {
  if (_texture) glDeleteTextures(1, &_texture);
}

void SlotTexture::Init() {
  glGenTextures(1, &_texture);
  glBindTexture(GL_TEXTURE_2D, _texture);
  // Nearest is required: integer textures cannot be filtered, and the default minifying filter
  // expects mipmaps that are not made here.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void SlotTexture::Grow(size_t slots) {
  if (slots <= _dirty.size()) return;
  // Rounds up to whole rows: 300 slots make 2 rows, room for 512.
  const size_t rows = (slots + kSlotsPerRow - 1) / kSlotsPerRow;
  _data.resize(rows * kSlotsPerRow * static_cast<size_t>(_texels), glm::uvec4(0u));
  _dirty.resize(rows * kSlotsPerRow, 0);
}

void SlotTexture::Set(int32_t slot, const glm::uvec4* texels) {
  glm::uvec4* d = _data.data() + static_cast<size_t>(slot) * static_cast<size_t>(_texels);
  const size_t bytes = static_cast<size_t>(_texels) * sizeof(glm::uvec4);
  if (std::memcmp(d, texels, bytes) == 0) return;
  std::memcpy(d, texels, bytes);
  uint8_t& dirty = _dirty[static_cast<size_t>(slot)];
  if (dirty) return;
  dirty = 1;
  _changed.push_back(slot);
}

void SlotTexture::Upload(uint32_t unit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, _texture);
  const auto rows = static_cast<int32_t>(_dirty.size() / kSlotsPerRow);
  const int32_t width = kSlotsPerRow * _texels;
  const bool floats = _kind == Kind::floats;
  const GLenum format = floats ? GL_RGBA : GL_RGBA_INTEGER, type = floats ? GL_FLOAT : GL_UNSIGNED_INT;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (rows > _gpu_rows) {
    // A bigger texture starts empty: every slot goes up.
    _gpu_rows = rows + rows / 2;
    glTexImage2D(GL_TEXTURE_2D, 0, floats ? GL_RGBA32F : GL_RGBA32UI, width, _gpu_rows, 0, format, type, nullptr);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, rows, format, type, _data.data());
    UploadCounter::Bytes() += static_cast<int64_t>(_data.size() * sizeof(glm::uvec4));
  } else {
    // The changed slots, in runs along each row.
    std::sort(_changed.begin(), _changed.end());
    for (size_t i = 0; i < _changed.size();) {
      const int32_t first = _changed[i];
      const int32_t row = first / kSlotsPerRow;
      int32_t last = first;
      size_t j = i + 1;
      // Slots 10, 13 and 17 make two runs: 13 joins 10 and carries 11 and 12 along, while 17 is 4
      // away. A run stays in one row because it goes up as a rectangle one texel high.
      while (j < _changed.size() && _changed[j] / kSlotsPerRow == row && _changed[j] - last <= kSlotGap)
        last = _changed[j++];
      const int32_t texels = (last - first + 1) * _texels;
      glTexSubImage2D(GL_TEXTURE_2D, 0, (first % kSlotsPerRow) * _texels, row, texels, 1, format, type,
                      _data.data() + static_cast<size_t>(first) * static_cast<size_t>(_texels));
      UploadCounter::Bytes() += static_cast<int64_t>(texels) * static_cast<int64_t>(sizeof(glm::uvec4));
      i = j;
    }
  }
  // The flags are lowered through the list, so this must precede the clear; a flag left up would
  // keep Set from listing that slot again.
  for (int32_t slot : _changed) _dirty[static_cast<size_t>(slot)] = 0;
  _changed.clear();
}

}  // namespace kel
