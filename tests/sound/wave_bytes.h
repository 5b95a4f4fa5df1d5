#pragma once
// Wave files built in memory, field by field, for the tests of the wave reader and
// for the fuzz seeds.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace wave_bytes {

// Little-endian writers.
inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
inline void PutId(std::vector<uint8_t>& out, const char* id) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(id[i]));
}

// The fields of a "fmt " chunk; blockSize 0 means channels * bits / 8.
struct TFormat {
  uint32_t tag = 1; // 1 PCM
  uint32_t channels = 1;
  uint32_t rate = 44100;
  uint32_t bits = 16;
  uint32_t blockSize = 0;
};

// A chunk: its id, the size its header declares, and its body (which may be shorter
// than declared, for files cut short).
struct TChunk {
  std::string id;
  uint32_t declaredSize;
  std::vector<uint8_t> body;
};

inline TChunk FormatChunk(const TFormat& f) {
  TChunk c{"fmt ", 16, {}};
  Put16(c.body, f.tag);
  Put16(c.body, f.channels);
  Put32(c.body, f.rate);
  const uint32_t block = f.blockSize != 0 ? f.blockSize : f.channels * f.bits / 8;
  Put32(c.body, f.rate * block); // bytes a second
  Put16(c.body, block);
  Put16(c.body, f.bits);
  return c;
}

inline TChunk DataChunk(std::vector<uint8_t> body) {
  const auto size = static_cast<uint32_t>(body.size());
  return TChunk{"data", size, std::move(body)};
}

// 16-bit samples as little-endian bytes.
inline std::vector<uint8_t> Samples16(std::initializer_list<int> samples) {
  std::vector<uint8_t> out;
  for (int s : samples)
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(s)));
  return out;
}

// "RIFF", the size of what follows, "WAVE", then the chunks, each padded to an even
// length when its body is complete.
inline std::vector<uint8_t> RiffFile(const std::vector<TChunk>& chunks) {
  std::vector<uint8_t> out;
  PutId(out, "RIFF");
  Put32(out, 0); // patched below
  PutId(out, "WAVE");
  for (const TChunk& c : chunks) {
    PutId(out, c.id.c_str());
    Put32(out, c.declaredSize);
    out.insert(out.end(), c.body.begin(), c.body.end());
    if (c.body.size() == c.declaredSize && c.declaredSize % 2 == 1)
      out.push_back(0);
  }
  const auto riffSize = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i)
    out[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
  return out;
}

// The usual file: a format chunk and a data chunk.
inline std::vector<uint8_t> WaveFile(const TFormat& format, std::vector<uint8_t> data) {
  return RiffFile({FormatChunk(format), DataChunk(std::move(data))});
}

} // namespace wave_bytes
