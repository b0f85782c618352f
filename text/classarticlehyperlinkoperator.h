#pragma once
// Finds the hyperlink around the caret: the text between an opening and a
// closing delimiter, scanning outwards from the cursor in both directions.

#include "text/classarticleoperator.h"

class TArticleHyperlinkOperator : public TArticleOperator {
public:
  TArticleHyperlinkOperator();

  std::string LinkText; // the characters between the delimiters
  bool Found = false;   // both delimiters were found
  bool Partial = false; // exactly one delimiter was found

  void Reset() override;

  // Cursor is the character just after the caret. A blank as opening
  // character means blank mode: control characters and the ends of the text
  // delimit the link too.
  bool FindEnclosedLink(char Open, char Close);
};
