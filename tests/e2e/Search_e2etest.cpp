// Searching with the keyboard: the article search bar with Enter, F3 and
// Shift+F3; the replace bar replacing and skipping; the tree search with its
// result list and a double click on a result.

#include "e2e/E2ETest.h"

namespace {

constexpr int White = 245;    // luminance of the lists' and editors' background
constexpr int RowHeight = 12; // rows; less than a list row, more than a bevel

} // namespace

class SearchJourney : public TE2ETest {
protected:
  // The keys of a replace of "cat" with "cow": F3 finds the next occurrence,
  // F3 again replaces it and finds the next, Shift+Ctrl+Right skips that one
  // and F3 replaces the one after it.
  void ReplaceCatWithCowTwice() {
    Screen->Key("ctrl+r");
    Screen->Type("cat");
    Screen->Key("Tab");
    Screen->Type("cow");
    Screen->Key("F3");
    Screen->Key("F3");
    Screen->Key("shift+ctrl+Right");
    Screen->Key("F3");
  }

  // The first row of the tree search's result list, below the article: in
  // the right-hand pane, white editor, the grey splitter and column titles,
  // then the white list whose first row this is.
  TRect FirstResultRow(const TWindow& Main) {
    const int Left = Main.Bounds.Width / 2, Right = Main.Bounds.Width - 20;
    TRect Row;
    EXPECT_TRUE(WaitUntil([&] {
      const TImage Shown = Screen->Capture(Main.Bounds);
      auto MostlyWhite = [&](int Y) {
        int Count = 0;
        for (int X = Left; X < Right; ++X)
          Count += Luminance(Shown.At(X, Y)) > White;
        return Count > (Right - Left) * 9 / 10;
      };
      // White runs of rows at least RowHeight tall: the editor, then the list.
      std::vector<int> WhiteRunStarts;
      for (int Y = Shown.Height / 3, Run = 0; Y < Shown.Height; ++Y) {
        Run = MostlyWhite(Y) ? Run + 1 : 0;
        if (Run == RowHeight) WhiteRunStarts.push_back(Y - RowHeight + 1);
      }
      if (WhiteRunStarts.size() < 2) return false;
      const int Y = WhiteRunStarts[1];
      Row = {Main.Bounds.X + Left, Main.Bounds.Y + Y, Right - Left, RowHeight};
      return true;
    })) << "no result list";
    return Row;
  }
};

TEST_F(SearchJourney, FindReplaceAndTreeSearchWorkFromTheKeyboard) {
  WriteQuietSettings();
  const std::string Document = Path("notes.znt");
  std::vector<TNodeText> Expected = {{0, "Notes", {"cat dog cat bird cat"}},
                                     {1, "Fish", {"a cat fish"}},
                                     {1, "Bird", {"no match here"}}};
  WriteFile(Document, DocumentBytes(Expected));
  const TWindow Main = StartOn(Document);

  // Find: Enter finds the first "cat", F3 the second and the third,
  // Shift+F3 the second again, which typing in the article (F12) then
  // replaces.
  Screen->Key("F12");
  Screen->Key("ctrl+f");
  Screen->Type("cat");
  Screen->Key("Return");
  Screen->Key("F3");
  Screen->Key("F3");
  Screen->Key("shift+F3");
  Screen->Key("F12");
  Screen->Type("CAT");
  Expected[0].Article = {"cat dog CAT bird cat"};
  SaveAndCompare(Document, Expected, "find");

  // Replace "cat" with "cow": the first F3 finds the next occurrence, the
  // second replaces it and finds the next (the first "cat", after wrapping
  // around), Shift+Ctrl+Right skips that one to "CAT", F3 replaces it.
  ReplaceCatWithCowTwice();
  Expected[0].Article = {"cat dog cow bird cow"};
  SaveAndCompare(Document, Expected, "replace");

  // The tree search lists the one node that holds "fish"; a double click on
  // the result selects it, and what is typed goes into its article.
  Screen->Key("F11");
  Screen->Key("ctrl+f");
  Screen->Type("fish");
  Screen->Key("Return");
  const TRect Row = FirstResultRow(Main);
  Screen->DoubleClick(Row.CenterX(), Row.CenterY());
  Screen->Key("F12");
  Screen->Key("ctrl+Home");
  Screen->Type("found ");
  Expected[1].Article = {"found a cat fish"};
  SaveAndCompare(Document, Expected, "tree search");
}

// A user who types faster than the program answers: every key of the find
// and replace steps is queued while the program is busy, and each must act
// as if every earlier key had been handled.
TEST_F(SearchJourney, KeysTypedAheadActInTheOrderTyped) {
  WriteQuietSettings();
  const std::string Document = Path("notes.znt");
  std::vector<TNodeText> Expected = {{0, "Notes", {"cat dog cat bird cat"}},
                                     {1, "Fish", {"a cat fish"}}};
  WriteFile(Document, DocumentBytes(Expected));
  StartOn(Document);
  TProgram& Program = *Programs.back();

  Screen->Key("F12");
  Screen->HoldInput(Program.Pid());
  Screen->Key("ctrl+f");
  Screen->Type("cat");
  Screen->Key("Return");
  Screen->Key("F3");
  Screen->Key("F3");
  Screen->Key("shift+F3");
  Screen->Key("F12");
  Screen->Type("CAT");
  Screen->ReleaseInput();
  Screen->Key("ctrl+s");
  Expected[0].Article = {"cat dog CAT bird cat"};
  WaitForFileBytes(Document, DocumentBytes(Expected));

  Screen->HoldInput(Program.Pid());
  ReplaceCatWithCowTwice();
  Screen->Key("ctrl+s");
  Screen->ReleaseInput();
  Expected[0].Article = {"cat dog cow bird cow"};
  WaitForFileBytes(Document, DocumentBytes(Expected));
}

// Enter after Enter in a bar goes on finding, as F3 does: the keyboard stays
// in the bar, and nothing is typed over the text found. The article search
// bar finds the one "of" again and again; the replace bar replaces one
// "foo" after the other.
TEST_F(SearchJourney, EnterAfterEnterInABarGoesOnFinding) {
  WriteQuietSettings();
  const std::string Document = Path("notes.znt");
  std::vector<TNodeText> Expected = {{0, "Root", {"article of Root"}},
                                     {1, "Child", {"foo bar foo baz"}}};
  WriteFile(Document, DocumentBytes(Expected));
  StartOn(Document);

  Screen->Key("F12");
  Screen->Key("ctrl+f");
  Screen->Type("of");
  Screen->Key("Return");
  Screen->Key("Return");
  SaveAndCompare(Document, Expected, "find: the article as it was");
  // The "of" found is selected: typing in the article (F12) replaces it.
  Screen->Key("F12");
  Screen->Type("on");
  Expected[0].Article = {"article on Root"};
  SaveAndCompare(Document, Expected, "find: the occurrence selected");

  // The first Enter selects the first "foo", each further one replaces the
  // selected occurrence and selects the next.
  Screen->Key("alt+Down");
  Screen->Key("F12");
  Screen->Key("ctrl+r");
  Screen->Type("foo");
  Screen->Key("Tab");
  Screen->Type("qux");
  Screen->Key("Return");
  Screen->Key("Return");
  Screen->Key("Return");
  Expected[1].Article = {"qux bar qux baz"};
  SaveAndCompare(Document, Expected, "replace");
}
