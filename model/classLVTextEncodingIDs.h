#pragma once
// Turns a choice of encoding into the id stored with titles ("ecn") and articles
// ("eca") in a document: 0 when none is recorded, 1 for UTF-8.

#include <cstdint>

class TLVTextEncodingIDs {
public:
  static constexpr int32_t DefaultID = 0;
  static constexpr int32_t UTF8ID = 1;

  // Kind 1 is UTF-8; with any other kind the id is the code.
  int32_t SelectUTF8() {
    Kind = 1;
    Code = 0;
    return GetID();
  }
  int32_t GetID() const { return Kind == 1 ? UTF8ID : Code; }

  uint32_t Kind = 0;
  uint16_t Code = 0;
};
