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
// A file longer than kWaveMaxSeconds at the highest rate, 16-bit stereo, with room for
// its headers; larger files are refused before they are read.
constexpr int64_t kWaveMaxFileBytes = int64_t{kWaveMaxRate} * kWaveMaxSeconds * 4 + 65536;

// Decodes a RIFF wave file held in [data, data + size) into interleaved stereo 16-bit
// samples at TAudioSource::kSampleRate. Raises EWaveError "Wave file 'NAME' is
// invalid: FAULT" (NAME being sourceName) for anything it does not accept; reads
// nothing outside the bytes and allocates only after the sizes are checked.
std::vector<int16_t> DecodeWave(const uint8_t* data, size_t size, const std::string& sourceName);

} // namespace tobrix
