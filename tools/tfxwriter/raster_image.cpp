/*
 * Stores pixels row by row, top row first, in one of two vectors chosen at creation: colours for a
 * true-colour image or palette indexes for a palette image. Every pixel access goes through
 * Offset, which checks the coordinates. IndexAt and both setters reject the wrong kind of image
 * with std::logic_error.
 */
#include "raster_image.h"

#include <stdexcept>

TRasterImage TRasterImage::Rgb(int32_t width, int32_t height) {
  if (width < 0 || height < 0)
    throw std::invalid_argument("image size must not be negative");
  TRasterImage image;
  image.width_ = width;
  image.height_ = height;
  // width * height is computed in size_t so the product does not overflow int32_t; a zero width or
  // height gives an empty image.
  image.colors_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), TRgb{});
  return image;
}

TRasterImage TRasterImage::Indexed(int32_t width, int32_t height, std::vector<TRgb> palette) {
  if (width < 0 || height < 0)
    throw std::invalid_argument("image size must not be negative");
  // An index byte reaches at most 255, so no index could reach colours past 256, and an empty
  // palette would leave index 0 without a colour.
  if (palette.empty() || palette.size() > 256)
    throw std::invalid_argument("a palette holds 1 to 256 colours");
  TRasterImage image;
  image.width_ = width;
  image.height_ = height;
  image.indexed_ = true;
  image.palette_ = std::move(palette);
  image.indexes_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  return image;
}

size_t TRasterImage::Offset(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw std::out_of_range("pixel outside the image");
  return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
}

uint8_t TRasterImage::IndexAt(int32_t x, int32_t y) const {
  if (!indexed_)
    throw std::logic_error("not a palette image");
  return indexes_[Offset(x, y)];
}

void TRasterImage::SetIndex(int32_t x, int32_t y, uint8_t index) {
  if (!indexed_)
    throw std::logic_error("not a palette image");
  // Keeps every stored index inside the palette, which ColorAt relies on when it reads palette_
  // without a check.
  if (index >= palette_.size())
    throw std::out_of_range("index outside the palette");
  indexes_[Offset(x, y)] = index;
}

TRgb TRasterImage::ColorAt(int32_t x, int32_t y) const {
  return indexed_ ? palette_[indexes_[Offset(x, y)]] : colors_[Offset(x, y)];
}

void TRasterImage::SetColor(int32_t x, int32_t y, TRgb color) {
  if (indexed_)
    throw std::logic_error("not a true-colour image");
  colors_[Offset(x, y)] = color;
}
