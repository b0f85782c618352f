// The view modes and the keyboard focus: a mode or a closed search bar that
// hides the control with the focus leaves it in the pane that stays, and the
// tool bar's buttons never take it; each step shown by where the next keys
// act, in the saved document.

#include "e2e/E2ETest.h"

using ViewModeJourney = TE2ETest;

TEST_F(ViewModeJourney, AHiddenPaneLeavesTheFocusInThePaneThatStays) {
  WriteQuietSettings();
  const std::string Document = Path("notes.znt");
  std::vector<TNodeText> Expected = {
      {0, "Notes", {"Root text."}}, {1, "Alpha", {"a"}}, {1, "Beta", {"b"}}};
  WriteFile(Document, DocumentBytes(Expected));
  StartOn(Document);

  // Tree only with the keyboard in the article: the tree takes it, so Down
  // selects Alpha and Return starts nothing. Back with both panes, F12 puts
  // the keyboard in Alpha's article.
  Screen->Key("F12");
  Screen->Key("ctrl+F11");
  Screen->Key("Down");
  Screen->Key("Return");
  Screen->Key("ctrl+F10");
  Screen->Key("F12");
  Screen->Type("1");
  Expected[1].Article = {"1a"};
  SaveAndCompare(Document, Expected, "tree only");

  // Article only with the keyboard in the tree: the article takes it.
  Screen->Key("F11");
  Screen->Key("ctrl+F12");
  Screen->Type("2");
  Expected[1].Article = {"12a"};
  SaveAndCompare(Document, Expected, "article only");

  // The tree search bar stays in the article-only mode; closing it there
  // leaves the keyboard in the article.
  Screen->Key("ctrl+F10");
  Screen->Key("F11");
  Screen->Key("ctrl+f");
  Screen->Key("ctrl+F12");
  Screen->Key("Escape");
  Screen->Type("3");
  Expected[1].Article = {"123a"};
  SaveAndCompare(Document, Expected, "tree search bar closed in the article-only mode");
}
