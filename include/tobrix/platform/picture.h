#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tobrix/export.h>
#include <tobrix/platform/graphic.h>
#include <tobrix/platform/object.h>

namespace tobrix {

class TStream;

/// Makes a new, empty graphic of one registered class.
using TGraphicFactory = std::unique_ptr<TGraphic> (*)();

/// One registration of a graphic class.
struct TOBRIX_API TGraphicClassEntry {
  std::string Extension;             ///< file extension without the dot, e.g. "dib"
  std::string Description;           ///< e.g. "Device Independent Bitmap"
  std::string ClassName;             ///< the name picture data carries, e.g. "TDIB"
  TGraphicFactory Factory = nullptr; ///< Makes an empty graphic of the class.
};

/// The picture holder: holds one graphic or none. The registry of graphic classes,
/// shared by every picture, turns the class name stored in picture data into a
/// graphic of that class.
class TOBRIX_API TPicture : public TObject {
public:
  TPicture() = default;
  const char* ClassName() const override { return "TPicture"; }

  /// The held graphic or none; the pointer lives until the picture's graphic changes.
  TGraphic* Graphic() const { return graphic_.get(); }
  /// Takes ownership of graphic (none empties the picture).
  void SetGraphic(std::unique_ptr<TGraphic> graphic) { graphic_ = std::move(graphic); }
  /// Holds a copy (Clone) of source's graphic, or none when source holds none.
  void Assign(const TPicture& source);

  /// The graphic's width; 0 without a graphic.
  int32_t Width() const { return graphic_ ? graphic_->Width() : 0; }
  /// The graphic's height; 0 without a graphic.
  int32_t Height() const { return graphic_ ? graphic_->Height() : 0; }

  /// Reads picture data (the holder's stored "Data" block) from the stream:
  ///
  ///     1 byte   length L of the graphic class name
  ///     L bytes  class name, matched exactly against the registry
  ///     rest     the graphic's own data, read by the class found
  ///
  /// A class that is not registered empties the picture without error. When the
  /// graphic fails to read, it is discarded, the picture keeps what it held and the
  /// error goes on. A missing length byte or name: EReadError "Stream read error".
  void ReadData(TStream& stream);

  /// Adds a graphic class to the registry. The most recent registration is found
  /// first.
  static void RegisterGraphicClass(const std::string& extension, const std::string& description,
                                   const std::string& className, TGraphicFactory factory);
  /// Removes every registration of the class name.
  static void UnregisterGraphicClass(const std::string& className);
  /// The factory of the most recently registered class with exactly this name
  /// (letter case included), or none.
  static TGraphicFactory FindGraphicClass(const std::string& className);
  /// Every registration, most recent first.
  static std::vector<TGraphicClassEntry> GraphicClasses();

private:
  std::unique_ptr<TGraphic> graphic_; // owned
};

} // namespace tobrix
