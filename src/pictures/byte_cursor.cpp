#include "byte_cursor.h"

#include "exceptions.h"

void TByteCursor::Fail() {
  throw EReadError("Stream read error");
}
