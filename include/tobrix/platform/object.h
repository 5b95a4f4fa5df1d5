#pragma once

#include <tobrix/export.h>

namespace tobrix {
/// The root of every class that takes part in the component and sprite families.
/// ClassName() gives the class's own name, used in error messages and reports.
/// Objects are not copied: they are owned in one place and referred to elsewhere.
class TOBRIX_API TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  /// The name of the object's most derived class, such as "TImageSprite"; a string
  /// that lives for the whole program.
  virtual const char* ClassName() const { return "TObject"; }
};

} // namespace tobrix
