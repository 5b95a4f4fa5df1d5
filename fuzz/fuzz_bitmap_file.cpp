// Fuzzes the reader of bitmap files: the 14-byte file header starting with "BM",
// then the bitmap as a "TDIB" picture holds it.
//
// Errors of the program's Exception family are the reader's answer to bad bytes.
// Anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dib.h"
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/stream.h>

using namespace tobrix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream stream(data, static_cast<int64_t>(size));
  TDIB dib;
  try {
    dib.ReadBitmapFile(stream);
  } catch (const Exception&) {
    if (!dib.Empty())
      std::abort(); // a failed read keeps the image it had: the empty one
  }
  return 0;
}
