/*
 * Reads WAV files into mono float clips and writes 16-bit PCM ones. LoadWavFile takes the whole
 * file into memory and ParseWav walks its chunks there, testing each length against the real size
 * before touching the body. The format chunk has to come before the data chunk, since it says how
 * to cut the bytes into samples. Failures return false with a message that starts with the path.
 */
#include "platform/audio/wav_file.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace kel {
namespace {

// Put together byte by byte, so neither the machine's byte order nor the alignment of p matters:
// 80 BB 00 00 gives 48000. The top byte is made unsigned first, as shifting it as an int could
// reach the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Longest sound the game reads: ten minutes at 48 kHz, far beyond any effect or music loop.
constexpr size_t kMaxFrames = 48000u * 600u;

}  // namespace

// Fills only the rate and samples of out, and only once the data chunk is accepted; the name is
// left to the caller. Chunks after the data are not looked at.
bool ParseWav(const uint8_t* data, size_t size, const std::string& path, SoundClip& out, std::string& error) {
  const auto fail = [&](const std::string& what) {
    error = path + ": " + what;
    return false;
  };
  // The size test comes first, so the comparisons cannot read past a short or empty buffer. The
  // length stored in the header is not used.
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return fail("not a WAV file (no RIFF WAVE header)");
  size_t at = 12;
  bool have_format = false;
  uint16_t channels = 0, bits = 0;
  uint32_t rate = 0;
  while (at + 8 <= size) {
    const uint8_t* chunk = data + at;
    const uint32_t length = U32(chunk + 4);
    const size_t body = at + 8;
    // The loop condition keeps body within size, so this subtraction cannot wrap, while body +
    // length could where size_t has 32 bits.
    if (length > size - body) return fail(std::string("the \"") + std::string(reinterpret_cast<const char*>(chunk), 4) +
                                          "\" chunk runs past the end of the file");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields read below end at byte 16; a longer format chunk is fine, its extra bytes are
      // skipped by length.
      if (length < 16) return fail("the format chunk is too short");
      const uint16_t format = U16(data + body);
      channels = U16(data + body + 2);
      rate = U32(data + body + 4);
      bits = U16(data + body + 14);
      if (format != 1) return fail("not integer PCM (format " + std::to_string(format) + "); write 16-bit PCM");
      if (channels != 1 && channels != 2) return fail(std::to_string(channels) + " channels; one or two are read");
      if (bits != 8 && bits != 16) return fail(std::to_string(bits) + "-bit samples; 8 or 16 bits are read");
      if (rate < 4000 || rate > 192000) return fail("a sample rate of " + std::to_string(rate) + " Hz");
      // Set after the checks, so the data branch can rely on a frame of 1 to 4 bytes and does not
      // divide by 0.
      have_format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!have_format) return fail("the data chunk comes before the format chunk");
      const size_t frame_bytes = static_cast<size_t>(channels) * (bits / 8);
      // An incomplete frame at the end is dropped: 10 bytes of 16-bit stereo give 2 frames.
      const size_t frames = length / frame_bytes;
      if (frames == 0) return fail("no samples");
      if (frames > kMaxFrames) return fail("longer than ten minutes");
      out.rate = static_cast<int32_t>(rate);
      out.samples.resize(frames);
      const uint8_t* p = data + body;
      for (size_t i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (uint16_t c = 0; c < channels; ++c) {
          if (bits == 16) {
            // Signed samples: -32768 becomes -1, and 32767 ends just below 1.
            sum += static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
            p += 2;
          } else {
            // 8-bit samples are unsigned with silence at 128, so 0 becomes -1 and 255 about 0.992.
            sum += (static_cast<float>(*p) - 128.0f) / 128.0f;
            p += 1;
          }
        }
        // The mean of the channels keeps stereo within -1 to 1: 0.5 and -0.25 give 0.125.
        out.samples[i] = sum / static_cast<float>(channels);
      }
      return true;
    }
    // A chunk of 5 bytes is followed by one filler byte; without counting it, the next header
    // would be read one byte early.
    at = body + length + (length & 1u);  // chunks are padded to an even length
  }
  return fail(have_format ? "no data chunk" : "no format chunk");
}

bool LoadWavFile(const std::string& path, SoundClip& out, std::string& error) {
  // Binary mode matters: text mode may change line-end bytes inside the samples on some systems.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot be opened";
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return ParseWav(bytes.data(), bytes.size(), path, out, error);
}

// Expects frames * channels interleaved values in samples.
bool WriteWavFile(const std::string& path, const int16_t* samples, size_t frames, int channels, int rate,
                  std::string& error) {
  const size_t data_bytes = frames * static_cast<size_t>(channels) * 2;
  if (data_bytes > 0xFFFFFFF0u) {
    error = path + ": too long for a WAV file";
    return false;
  }
  std::vector<uint8_t> head;
  head.insert(head.end(), {'R', 'I', 'F', 'F'});
  // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the samples.
  Put32(head, static_cast<uint32_t>(36 + data_bytes));
  head.insert(head.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(head, 16);
  Put16(head, 1);
  Put16(head, static_cast<uint16_t>(channels));
  Put32(head, static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per frame: 48000 Hz stereo gives 192000 and 4.
  Put32(head, static_cast<uint32_t>(rate * channels * 2));
  Put16(head, static_cast<uint16_t>(channels * 2));
  Put16(head, 16);
  head.insert(head.end(), {'d', 'a', 't', 'a'});
  Put32(head, static_cast<uint32_t>(data_bytes));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = path + ": cannot be written";
    return false;
  }
  bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size();
  // Samples are written little-endian, as the format wants, whatever the machine.
  std::vector<uint8_t> bytes;
  bytes.reserve(data_bytes);
  for (size_t i = 0; i < frames * static_cast<size_t>(channels); ++i) Put16(bytes, static_cast<uint16_t>(samples[i]));
  ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a failed write, and so that an error
  // in writing out the last buffered bytes counts too.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) error = path + ": writing failed";
  return ok;
}

}  // namespace kel
