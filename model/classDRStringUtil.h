#pragma once
// String helpers shared by the article search (backward substring search) and
// the shortcut display (runs of blanks). Positions are 1-based byte positions.

#include <cstdint>
#include <string>
#include <string_view>

class TDRStringUtil {
public:
  TDRStringUtil() = delete;

  // True when the part of S that starts at byte P (P >= 1) and is as long as Sub
  // equals Sub byte for byte. An empty Sub matches at every position.
  static bool SubStrAt(std::string_view Sub, std::string_view S, int32_t P);

  // The largest P with 1 <= P <= Start at which SubStrAt holds; 0 when none.
  static int32_t RPosFrom(std::string_view Sub, std::string_view S, int32_t Start);

  // Count blanks; empty for a count of 0 or less.
  static std::string Spaces(int32_t Count);
};
