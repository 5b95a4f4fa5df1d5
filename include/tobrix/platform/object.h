#pragma once

#include <tobrix/export.h>

namespace tobrix {
// The root of every class that takes part in the component and sprite families.
// ClassName() gives the class's own name, used in error messages and reports.

class TOBRIX_API TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  virtual const char* ClassName() const { return "TObject"; }
};

} // namespace tobrix
