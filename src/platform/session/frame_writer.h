#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tobrix {

class TDirectDrawSurface;

// Writes the frames of a replay as PNG files (tick-000123.png in a folder) and as one
// animated GIF. The frames are read from the presented surface (16 or 32 bits per pixel)
// in the colours the surface reads back as; the GIF's palette is made per frame by
// giflib's quantizer. Nothing is kept between frames but the GIF file itself.
class TFrameWriter {
public:
  TFrameWriter(std::string pngFolder, std::string gifFile);
  ~TFrameWriter();
  TFrameWriter(const TFrameWriter&) = delete;
  TFrameWriter& operator=(const TFrameWriter&) = delete;

  // Writes the frame of tick, shown for delayMs; false with error when a file cannot be
  // written (or this build cannot write that format).
  bool Write(const TDirectDrawSurface& surface, uint64_t tick, uint32_t delayMs,
             std::string& error);
  // Finishes the GIF; false with error when it cannot be written.
  bool Close(std::string& error);

private:
  bool ToRgb(const TDirectDrawSurface& surface, std::string& error);
  bool WritePng(const std::string& path, std::string& error);
  bool WriteGifFrame(uint32_t delayMs, std::string& error);

  std::string pngFolder_;
  std::string gifFile_;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgb_; // width x height x 3
  struct TGif;
  std::unique_ptr<TGif> gif_;
};

} // namespace tobrix
