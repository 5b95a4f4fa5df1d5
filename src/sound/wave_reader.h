#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tobrix {

// Limits of the wave files the reader accepts.
constexpr uint32_t kWaveMinRate = 4000;
constexpr uint32_t kWaveMaxRate = 192000;
constexpr uint32_t kWaveMaxSeconds = 600;
// The most a wave may take once converted to the output format: 64 MiB, about 380
// seconds. Checked before anything is converted, so that a small file of a low rate
// cannot make a large allocation.
constexpr uint64_t kWaveMaxDecodedBytes = uint64_t{64} << 20;
// A file longer than kWaveMaxSeconds at the highest rate, 16-bit stereo, with room for
// its headers; larger files are refused before they are read.
constexpr int64_t kWaveMaxFileBytes = int64_t{kWaveMaxRate} * kWaveMaxSeconds * 4 + 65536;

// Decodes a RIFF wave file held in [data, data + size) into interleaved stereo 16-bit
// samples at TAudioSource::kSampleRate. Raises EWaveError "Wave file 'NAME' is
// invalid: FAULT" (NAME being sourceName) for anything it does not accept; reads
// nothing outside the bytes and allocates only after the sizes are checked: the
// converted samples, and nothing as large besides.
std::vector<int16_t> DecodeWave(const uint8_t* data, size_t size, const std::string& sourceName);

} // namespace tobrix
