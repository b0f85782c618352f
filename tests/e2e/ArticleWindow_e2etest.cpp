// An article window opened with Shift+Ctrl+W: edited and saved with Ctrl+S
// in that window, left and found again through the Window menus, closed with
// its own Shift+Ctrl+W.

#include "e2e/E2ETest.h"

using ArticleWindowJourney = TE2ETest;

TEST_F(ArticleWindowJourney, AnArticleWindowEditsSavesSwitchesAndCloses) {
  WriteQuietSettings();
  const std::string Document = Path("notes.znt");
  std::vector<TNodeText> Expected = {{0, "Notes", {"Root text."}}, {1, "Child", {"child text"}}};
  WriteFile(Document, DocumentBytes(Expected));
  const TWindow Main = StartOn(Document);
  TProgram& Program = *Programs.back();

  Screen->Key("F11");
  Screen->Key("alt+Down");
  Screen->Key("shift+ctrl+w");
  const TWindow Article = WaitForFocus("Child", &Program);
  Screen->Key("ctrl+Home");
  Screen->Type("edited ");
  Screen->Key("ctrl+s");
  Expected[1].Article = {"edited child text"};
  EXPECT_TRUE(WaitForFileBytes(Document, DocumentBytes(Expected)))
      << "Ctrl+S in the article window";

  // Its Window menu leads to the main window, whose Window menu leads back.
  ChooseMenu(Article, {"Window", "Main"}, "Article");
  WaitForFocus(MainTitle("notes.znt"), &Program);
  Menus["Main/Window"] = {"New Window", "Child"};
  ChooseMenu(Main, {"Window", "Child"});
  WaitForFocus("Child", &Program);

  Screen->Key("shift+ctrl+w");
  EXPECT_TRUE(WaitForNoWindow("Child")) << "Shift+Ctrl+W did not close the article window";
  WaitForFocus(MainTitle("notes.znt"), &Program);
  EXPECT_TRUE(Program.Running());
}
