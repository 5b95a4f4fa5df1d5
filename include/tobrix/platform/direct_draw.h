#pragma once
#include <cstdint>
#include <vector>

#include <tobrix/export.h>
#include <tobrix/platform/object.h>

namespace tobrix {

class TDirectDrawSurface;

/// The device object of a display: every surface is made on one, shares its pixel
/// format, and is lost with it (as happens when the user switches away from a
/// full-screen program). Video memory is a budget: a surface that does not fit falls
/// back to system memory; one that fits neither cannot be made.
class TOBRIX_API TDirectDraw : public TObject {
public:
  /// A memory budget without limit.
  static constexpr int64_t kUnlimited = INT64_MAX;

  /// A device whose surfaces have bitCount bits per pixel, with budgets in bytes for
  /// video and system memory.
  explicit TDirectDraw(int bitCount = 16, int64_t videoMemoryBytes = kUnlimited,
                       int64_t systemMemoryBytes = kUnlimited);
  /// Surfaces still alive lose their device: they stay lost until they are freed.
  ~TDirectDraw() override;
  const char* ClassName() const override { return "TDirectDraw"; }

  /// Bits per pixel of every surface made on this device.
  int BitCount() const { return bitCount_; }

  /// While false, lost surfaces cannot be brought back (the device is still away).
  bool Restorable = true;

  /// Marks every surface made on this object as lost: locks, copies and fills fail
  /// until each surface is restored (or freed and made again).
  void LoseSurfaces();

  /// How many surfaces made on this device are alive.
  int SurfaceCount() const { return static_cast<int>(surfaces_.size()); }
  /// Bytes of the video memory budget that surfaces hold now.
  int64_t VideoMemoryUsed() const { return videoUsed_; }
  /// Bytes of the system memory budget that surfaces hold now.
  int64_t SystemMemoryUsed() const { return systemUsed_; }

private:
  friend class TDirectDrawSurface;
  /// Reserves bytes in video memory (or system memory when asked or when video memory
  /// is full). Returns false when neither can hold them; inSystemMemory tells where.
  [[nodiscard]] bool Reserve(int64_t bytes, bool& inSystemMemory);
  void Release(int64_t bytes, bool inSystemMemory);

  int bitCount_;
  int64_t videoLimit_;
  int64_t systemLimit_;
  int64_t videoUsed_ = 0;
  int64_t systemUsed_ = 0;
  std::vector<TDirectDrawSurface*> surfaces_;
};

} // namespace tobrix
