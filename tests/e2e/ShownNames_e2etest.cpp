// Recent files with names far longer than the screen and with characters
// that turn the text around: the reopen menu shows them shortened and
// escaped, and choosing one opens the whole name.

#include <glib/gstdio.h>

#include "e2e/E2ETest.h"

namespace {

const std::vector<TNodeText> Sample = {{0, "Root", {"text"}}};

} // namespace

using ShownNamesJourney = TE2ETest;

TEST_F(ShownNamesJourney, TheReopenMenuFitsTheScreenAndOpensLongAndReversedNamesWhole) {
  // A document nearly as deep as a path may be, one whose name shows
  // "notesznt.txt" where the direction is overridden, and a recorded name of
  // 45,000 characters that no file has.
  std::string Folder = Path("");
  for (char Letter = 'a'; Letter < 'a' + 18; ++Letter)
    Folder.append(200, Letter).append("/");
  g_mkdir_with_parents(Folder.c_str(), 0755);
  const std::string Long = Folder + "long.znt";
  const std::string Reversed = Path("notes\u202etxt.znt");
  const std::string Huge = "/tmp/" + std::string(45000, 'n') + "/gone.znt";
  for (const std::string& File : {Long, Reversed})
    WriteFile(File, DocumentBytes(Sample));
  WriteQuietSettings("[recentfiles]\n" + Huge + "\n" + Long + "\n" + Reversed + "\n\n");
  Menus["Main/File/Reopen"] = {"Huge", "Long", "Reversed", "In New Lumivex Instance"};

  TProgram& Program = Start();
  const TWindow Main = WaitForFocus(ProgramTitle, &Program);
  ChooseMenu(Main, {"File", "Reopen"});
  auto OpenMenus = [this] {
    std::vector<TWindow> Open;
    for (const TWindow& W : Screen->Windows())
      if (W.Menu) Open.push_back(W);
    return Open;
  };
  EXPECT_TRUE(WaitUntil([&] { return OpenMenus().size() == 2; })); // File and Reopen
  for (const TWindow& Menu : OpenMenus()) {
    EXPECT_GE(Menu.Bounds.X, 0);
    EXPECT_LE(Menu.Bounds.X + Menu.Bounds.Width, TScreen::Width) << Menu.Bounds.Width << " px";
  }
  Screen->Key("Escape");
  Screen->Key("Escape");
  Screen->Settle();

  ChooseMenu(Main, {"File", "Reopen", "Reversed"});
  WaitForFocus(MainTitle("notes<U+202E>txt.znt"), &Program);
  ChooseMenu(Main, {"File", "Close"});
  WaitForFocus(ProgramTitle, &Program);
  Menus["Main/File/Reopen"] = {"Reversed", "Huge", "Long", "In New Lumivex Instance"};
  ChooseMenu(Main, {"File", "Reopen", "Long"});
  WaitForFocus(MainTitle("long.znt"), &Program);
  ChooseMenu(Main, {"File", "Exit"});
  ASSERT_TRUE(Program.WaitForExit());

  // The settings keep every name whole.
  const std::string Settings = ReadFile(SettingsFile());
  EXPECT_NE(Settings.find("lastopenedfile=" + Long + "\n"), std::string::npos);
  EXPECT_NE(Settings.find("[recentfiles]\n" + Long + "\n" + Reversed + "\n" + Huge + "\n"),
            std::string::npos);
}
