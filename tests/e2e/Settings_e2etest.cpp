// The settings window reached through the menus with the mouse: two options
// changed, OK, and the next start of the program follows them.

#include "e2e/E2ETest.h"

namespace {

// The designed settings window (client coordinates).
constexpr int CategoryX = 60, CategoryTop = 11, CategoryItemHeight = 23;
enum TCategory { Tray, Lumivex, Settings, Startup, Shutdown };
constexpr int DetailLeft = 173, DetailTop = 11;
constexpr int OptionX = DetailLeft + 26 + 8, OptionTop = DetailTop + 66 + 9, OptionStep = 30;
constexpr int OKX = 636, OKY = 398;

constexpr int ArticleX = 600, ArticleY = 400;

int CategoryY(TCategory Category) {
  return CategoryTop + 2 + Category * CategoryItemHeight + CategoryItemHeight / 2;
}

int OptionY(int Row) {
  return OptionTop + Row * OptionStep;
}

} // namespace

class SettingsJourney : public TE2ETest {
protected:
  // Whether the category list of the settings window shows Category as its
  // selected row: dark across the row.
  bool ShownSelected(const TWindow& Options, TCategory Category) {
    const TImage Row =
        Screen->Capture({Options.Bounds.X + 12, Options.Bounds.Y + CategoryY(Category), 100, 1});
    int Dark = 0;
    for (int X = 0; X < Row.Width; ++X)
      Dark += Luminance(Row.At(X, 0)) < 200;
    return Dark > Row.Width * 6 / 10;
  }

  // Opens a category's page with a click, once the list shows the page it
  // opened with: the window fills itself in a moment after it shows, and a
  // page chosen before that is undone.
  void OpenCategory(const TWindow& Options, TCategory Shown, TCategory Category) {
    ASSERT_TRUE(WaitUntil([&] { return ShownSelected(Options, Shown); })) << "page " << Shown;
    ClickAt(Options, CategoryX, CategoryY(Category));
    ASSERT_TRUE(WaitUntil([&] { return ShownSelected(Options, Category); })) << "page " << Category;
    EXPECT_FALSE(ShownSelected(Options, Shown)) << "page " << Shown << " still shown selected";
  }
};

TEST_F(SettingsJourney, OptionsChosenInTheSettingsWindowHoldAfterARestart) {
  WriteQuietSettings();
  const std::string Document = Path("notes.znt");
  const std::vector<TNodeText> Sample = {{0, "Notes", {"Some text."}}};
  WriteFile(Document, DocumentBytes(Sample));
  const TWindow Main = StartOn(Document);
  TProgram& First = *Programs.back();

  ChooseMenu(Main, {"Edit", "Preferences"});
  const TWindow Options = WaitForFocus("Lumivex options", &First);
  // Load the last file at start-up, and save without asking on the way out.
  OpenCategory(Options, Tray, Startup);
  ClickAt(Options, OptionX, OptionY(2));
  OpenCategory(Options, Startup, Shutdown);
  ClickAt(Options, OptionX, OptionY(0));
  ClickAt(Options, OKX, OKY);
  WaitForFocus(MainTitle("notes.znt"), &First);
  ChooseMenu(Main, {"File", "Exit"});
  ASSERT_TRUE(First.WaitForExit());

  // Started without a file, it opens the last one; edited and left, it saves.
  TProgram& Second = Start();
  const TWindow Again = WaitForFocus(MainTitle("notes.znt"), &Second);
  ClickAt(Again, ArticleX, ArticleY);
  Screen->Type(" Saved on the way out.");
  ChooseMenu(Again, {"File", "Exit"});
  ASSERT_TRUE(Second.WaitForExit()) << "the program asked instead of saving";
  EXPECT_EQ(ReadFile(Document),
            DocumentBytes({{0, "Notes", {"Some text. Saved on the way out."}}}));
}
