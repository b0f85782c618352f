/*
 * Substring and padding helpers that take 1-based byte positions into string views.
 */
#include "model/classDRStringUtil.h"

#include <algorithm>

bool TDRStringUtil::SubStrAt(std::string_view Sub, std::string_view S, int32_t P) {
  if (Sub.empty()) return true;
  if (P < 1) return false;
  size_t From = static_cast<size_t>(P) - 1;
  // Keeps the compare inside S: for S "abc", Sub "bc" and P 2, From is 1 with two bytes left, and
  // they match.
  if (From >= S.size() || S.size() - From < Sub.size()) return false;
  return S.compare(From, Sub.size(), Sub) == 0;
}

int32_t TDRStringUtil::RPosFrom(std::string_view Sub, std::string_view S, int32_t Start) {
  if (Start < 1) return 0;
  if (Sub.empty()) return Start;
  if (Sub.size() > S.size()) return 0;
  // Positions past the last one where Sub still fits cannot match.
  size_t Last = std::min(static_cast<size_t>(Start) - 1, S.size() - Sub.size());
  size_t Found = S.rfind(Sub, Last);
  return Found == std::string_view::npos ? 0 : static_cast<int32_t>(Found + 1);
}

std::string TDRStringUtil::Spaces(int32_t Count) {
  return Count > 0 ? std::string(static_cast<size_t>(Count), ' ') : std::string();
}
