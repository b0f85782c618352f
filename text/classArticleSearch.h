#pragma once
// Finds a search text in an article text, ignoring letter case, forwards or
// backwards from the character cursor, wrapping around once without saying so.

#include "text/classarticleoperator.h"

class TArticleSearch : public TArticleOperator {
public:
  TArticleSearch();

  std::string SearchText;   // lower-cased
  int32_t FoundCharPos = 0; // 1-based character index of the last match; 0 = none
  int32_t FoundBytePos = 0; // 1-based byte index of the last match; 0 = none

  void Reset() override;
  virtual bool FindNext();
  virtual bool FindPrevious();

  void SetSearchText(std::string_view NewSearchText);
  int32_t SearchTextLength() const;

private:
  // Records the match at 0-based byte Pos (npos: none).
  void SetFound(size_t Pos);
  size_t FindFirstFrom(size_t From) const;
  size_t FindLastAtOrBefore(int32_t Limit) const;
};
