#pragma once
#include <cstdint>
#include <vector>

namespace tobrix {

/// The picture last put on the screen, kept so that a frame identical to it need not be
/// shown again: standing still, the program draws the same picture 60 times a second.
///
/// It compares pixels rather than tracking what a frame drew: every frame fills and
/// redraws the whole back surface, so tracking would have to record every copy and
/// every overlay text and know when a picture's surface was rebuilt, while comparing
/// two 800x600 frames reads 1.9 MB, a small fraction of what presenting one costs
/// (bench/README.md, "Standing still").
class TShownFrame {
public:
  /// Whether the w x h RGB565 pixels at pixels (pitch bytes a row) differ from the picture
  /// last noted; if they do, they are noted as the picture on the screen now. True when
  /// nothing has been noted since the last Forget, or the size changed. Allocates only
  /// when the size changes.
  bool Update(const uint8_t* pixels, int32_t pitch, int32_t w, int32_t h);

  /// The screen no longer holds the noted picture (a new window, a restore, a mode
  /// change, a window system that lost the contents): the next Update is true.
  void Forget() { valid_ = false; }

  /// The picture noted last (kept after Forget): rows top to bottom, no padding.
  const std::vector<uint16_t>& Pixels() const { return pixels_; }
  /// The width of the picture noted last, in pixels.
  int32_t Width() const { return width_; }
  /// The height of the picture noted last, in pixels.
  int32_t Height() const { return height_; }

private:
  std::vector<uint16_t> pixels_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool valid_ = false;
};

} // namespace tobrix
