/*
 * Clear and Reset both empty the buffer to node 0 and KindEmpty, so HasData is false.
 */
#include "text/classUndoFormatBuffer.h"

TUndoFormatBuffer::TUndoFormatBuffer() {
  TUndoFormatBuffer::Clear();
}

void TUndoFormatBuffer::Clear() {
  SavedText.clear();
  NodeID = 0;
  SelStart = 0;
  SelLength = 0;
  Kind = KindEmpty;
}

void TUndoFormatBuffer::Reset() {
  Clear();
}
