#pragma once
// Ogg Vorbis files encoded in memory with libvorbisenc, for the music tests, the fuzz
// seeds and the benchmarks. The stream's serial number is fixed, so the same samples
// always give the same bytes.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace ogg_bytes {

// frames frames of a sine of hz at amplitude (0 to 1), the same in every channel.
inline std::vector<float> Sine(int frames, int channels, int rate, double hz, double amplitude) {
  std::vector<float> samples(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[static_cast<size_t>(i) * channels + c] =
          static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * i / rate));
  return samples;
}

// An Ogg Vorbis file of interleaved samples (-1 to 1) at rate, encoded at quality
// (-0.1 to 1).
inline std::vector<uint8_t> OggFile(const std::vector<float>& interleaved, int channels, int rate,
                                    float quality = 0.3f) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0)
    throw std::runtime_error("vorbis_encode_init_vbr refused the settings");
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);

  std::vector<uint8_t> file;
  ogg_page page;
  auto put = [&file](const ogg_page& p) {
    file.insert(file.end(), p.header, p.header + p.header_len);
    file.insert(file.end(), p.body, p.body + p.body_len);
  };
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  while (ogg_stream_flush(&stream, &page) != 0)
    put(page);

  const int frames = static_cast<int>(interleaved.size() / channels);
  constexpr int kStep = 1024;
  for (int at = 0;; at += kStep) {
    const int count = std::max(0, std::min(kStep, frames - at));
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, count);
      for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = interleaved[static_cast<size_t>(at + i) * channels + c];
    }
    vorbis_analysis_wrote(&dsp, count); // 0 marks the end of the stream
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0)
          put(page);
      }
    }
    if (count == 0)
      break;
  }
  while (ogg_stream_flush(&stream, &page) != 0)
    put(page);

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return file;
}

// A sine of hz at amplitude lasting ms milliseconds.
inline std::vector<uint8_t> SineOgg(int ms, int channels, int rate, double hz = 1000.0,
                                    double amplitude = 0.5) {
  const int frames = static_cast<int>(int64_t{rate} * ms / 1000);
  return OggFile(Sine(frames, channels, rate, hz, amplitude), channels, rate);
}

} // namespace ogg_bytes
