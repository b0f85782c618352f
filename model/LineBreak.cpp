/*
 * Scans from From for CR or LF: whole 16-byte blocks are compared at once where SSE2 is built in,
 * then the remaining bytes one at a time.
 */
#include "model/LineBreak.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

size_t FindLineBreak(std::string_view Text, size_t From) {
  const char* Bytes = Text.data();
  size_t End = Text.size(), I = From;
#if defined(__SSE2__)
  const __m128i CR = _mm_set1_epi8('\r'), LF = _mm_set1_epi8('\n');
  for (; I + 16 <= End; I += 16) {
    __m128i Block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + I));
    unsigned Hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(Block, CR), _mm_cmpeq_epi8(Block, LF))));
    // The lowest set bit of the mask marks the earliest matching byte.
    if (Hits) return I + static_cast<size_t>(__builtin_ctz(Hits));
  }
#endif
  for (; I < End; ++I)
    if (Bytes[I] == '\r' || Bytes[I] == '\n') return I;
  return End;
}
