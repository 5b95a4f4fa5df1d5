/*
 * Throws the EReadError that every failed TByteCursor bounds check ends in.
 */
#include "byte_cursor.h"

#include <tobrix/platform/exceptions.h>

namespace tobrix {

void TByteCursor::Fail() {
  throw EReadError("Stream read error");
}

} // namespace tobrix
