// Recent files with names far longer than the screen and with characters
// that turn the text around: the reopen menu shows them shortened and
// escaped, and choosing one opens the whole name. Spaces in a name show as
// the spaces they are.

#include <glib/gstdio.h>

#include <algorithm>

#include "e2e/E2ETest.h"

namespace {

const std::vector<TNodeText> Sample = {{0, "Root", {"text"}}};

// Where the text of each item of an open menu ends, top to bottom: the
// rightmost column of dark pixels in each band of text rows. (A submenu's
// arrow counts as text.)
std::vector<int> ItemTextEnds(const TImage& Menu) {
  constexpr int Margin = 4, MinTextHeight = 5;
  auto IsText = [](uint32_t Pixel) { return Luminance(Pixel) < 180; };
  std::vector<bool> Rows(Menu.Height);
  for (int Y = 0; Y < Menu.Height; ++Y) {
    int Dark = 0;
    for (int X = Margin; X < Menu.Width - Margin; ++X)
      Dark += IsText(Menu.At(X, Y));
    Rows[Y] = Dark > 0 && Dark < (Menu.Width - 2 * Margin) / 2; // a separator is a line across
  }
  std::vector<int> Ends;
  for (const auto& [Top, Bottom] : Runs(Rows, 2)) {
    if (Bottom - Top < MinTextHeight) continue;
    int End = 0;
    for (int Y = Top; Y <= Bottom; ++Y)
      for (int X = Margin; X < Menu.Width - Margin; ++X)
        if (IsText(Menu.At(X, Y))) End = std::max(End, X);
    Ends.push_back(End);
  }
  return Ends;
}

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

TEST_F(ShownNamesJourney, AnIdeographicSpaceInANameShowsAsASpaceInTheReopenMenuAndTheCaption) {
  // A name with an ideographic space, and beside it a name that holds that
  // space's escaped form as plain text: escaped, the first would show exactly
  // as the second.
  const std::string Spaced = Path("\u4f1a\u8b70\u3000\u30e1\u30e2.znt");
  const std::string Written = Path("\u4f1a\u8b70<U+3000>\u30e1\u30e2.znt");
  for (const std::string& File : {Spaced, Written})
    WriteFile(File, DocumentBytes(Sample));
  WriteQuietSettings("[recentfiles]\n" + Spaced + "\n" + Written + "\n\n");
  Menus["Main/File/Reopen"] = {"Spaced", "Written", "In New Lumivex Instance"};

  TProgram& Program = Start();
  const TWindow Main = WaitForFocus(ProgramTitle, &Program);
  ChooseMenu(Main, {"File", "Reopen"});
  // The reopen menu opens over the File menu.
  std::vector<int> Ends;
  EXPECT_TRUE(WaitUntil([&] {
    const std::vector<TWindow> Open = OpenMenus();
    if (Open.size() != 2) return false;
    Ends = ItemTextEnds(Screen->Capture(Open.back().Bounds));
    return Ends.size() == 3;
  })) << Ends.size()
      << " items";
  ASSERT_EQ(Ends.size(), 3u);
  // The space is narrower than "<U+3000>".
  EXPECT_LT(Ends[0] + 10, Ends[1]) << "the spaced name ends at " << Ends[0]
                                   << ", the one with the written-out space at " << Ends[1];
  Screen->Key("Escape");
  Screen->Key("Escape");
  Screen->Settle();

  ChooseMenu(Main, {"File", "Reopen", "Spaced"});
  WaitForFocus(MainTitle("\u4f1a\u8b70\u3000\u30e1\u30e2.znt"), &Program);
  ChooseMenu(Main, {"File", "Exit"});
  ASSERT_TRUE(Program.WaitForExit());
  EXPECT_NE(ReadFile(SettingsFile()).find("lastopenedfile=" + Spaced + "\n"), std::string::npos);
}
