#pragma once
// Article search that also replaces the occurrence found last, keeping the
// letter case of the rest of the text.

#include "text/classArticleSearch.h"

class TArticleSearchReplace : public TArticleSearch {
public:
  TArticleSearchReplace();

  std::string ReplaceText; // kept exactly as passed in

  void Reset() override;
  virtual bool ReplaceFound();

  void SetText(std::string_view NewText) override;
  void SetReplaceText(std::string_view NewReplaceText);

private:
  std::string OriginalText; // the text as last passed to SetText
};
