// Working the tree with the mouse: clicks on rows in turn, each selecting its
// row and showing its article, also after a node was moved with the keyboard;
// a right click selecting the row under the pointer and opening the tree's
// pop-up menu with its keys shown; a node dragged onto another.

#include <algorithm>
#include <cstdlib>

#include "e2e/E2ETest.h"

namespace {

// Each node's article has as many lines as its row's number plus one, so
// the article shown tells which node it is.
const std::vector<TNodeText> Sample = {
    {0, "Notes", {"notes 1"}},
    {1, "alpha", {"alpha 1", "alpha 2"}},
    {1, "beta", {"beta 1", "beta 2", "beta 3"}},
    {1, "gamma", {"gamma 1", "gamma 2", "gamma 3", "gamma 4"}},
    {1, "delta", {"delta 1", "delta 2", "delta 3", "delta 4", "delta 5"}}};

// The designed width of the tree, and the columns of it looked at: inside
// its borders, left of where a scroll bar would be.
constexpr int TreeWidth = 285;
constexpr int TreeLeft = 8, TreeRight = 250;
// Where rows are clicked: right of the children's titles' start.
constexpr int RowClickX = 90;
// Luminance below which a pixel is part of a selected row's highlight (or
// text); the tree's white and the window's grey are lighter.
constexpr int Highlight = 200;
constexpr int TextLuminance = 180;

// The tree's pop-up menu, top level, as designed; and the items that show a
// key while the tree has the focus.
const std::vector<std::string> TreePopup = {
    "Insert Node", "Delete Node", "Search Tree", "Edit Node Title", "Copy",   "Paste",
    "Move",        "Sort",        "Collapse",    "Expand",          "Import", "Export"};
const std::vector<std::string> TreePopupWithKeys = {"Delete Node", "Search Tree",
                                                    "Edit Node Title"};

} // namespace

class TreeMouseJourney : public TE2ETest {
protected:
  // The bands of rows of the main window, in its coordinates, where more
  // than Share of the tree's columns from Left on are darker than Limit.
  std::vector<std::pair<int, int>> TreeBands(int Left, int Limit, double Share, int Top = 0) {
    const TImage Shown = Screen->Capture(Main.Bounds);
    std::vector<bool> Rows(Shown.Height);
    for (int Y = Top; Y < Shown.Height; ++Y) {
      int Dark = 0;
      for (int X = Left; X < TreeRight; ++X)
        Dark += Luminance(Shown.At(X, Y)) < Limit;
      Rows[Y] = Dark > (TreeRight - Left) * Share && Dark < TreeRight - Left;
    }
    auto Bands = Runs(Rows, 0);
    // A row is more than a line: bevels, borders and dotted lines are left out.
    std::erase_if(Bands, [](const auto& Band) { return Band.second - Band.first < 8; });
    return Bands;
  }

  // The centre of the highlighted (selected) row, in window coordinates;
  // none when no row, or more than one, is highlighted.
  std::optional<int> SelectedCentre() {
    const auto Bands = TreeBands(TreeLeft, Highlight, 0.6);
    if (Bands.size() != 1) return std::nullopt;
    return (Bands[0].first + Bands[0].second) / 2;
  }

  // The number of text lines the article editor shows.
  int ArticleLines() {
    const TImage Shown = Screen->Capture(Main.Bounds);
    const int Left = TreeWidth + 20, Right = Shown.Width - 30;
    std::vector<bool> Rows(Shown.Height);
    for (int Y = RootCentre - RowPitch / 2; Y < Shown.Height - 40; ++Y) {
      int Dark = 0;
      for (int X = Left; X < Right; ++X)
        Dark += Luminance(Shown.At(X, Y)) < TextLuminance;
      Rows[Y] = Dark > 2 && Dark < (Right - Left) / 2;
    }
    auto Lines = Runs(Rows, 1);
    std::erase_if(Lines, [](const auto& Line) { return Line.second - Line.first < 4; });
    return static_cast<int>(Lines.size());
  }

  // The centre of the tree's row Index (0 the root), on the screen.
  std::pair<int, int> RowPoint(int Index) const {
    return {Main.Bounds.X + RowClickX, Main.Bounds.Y + RootCentre + Index * RowPitch};
  }

  // Waits until row Index, and it alone, is selected and the article shown
  // has Lines lines; tells what was seen otherwise.
  void ExpectSelected(int Index, int Lines, const std::string& Step) {
    std::optional<int> Centre;
    int Shown = 0;
    const bool Selected = WaitUntil(
        [&] {
          Centre = SelectedCentre();
          Shown = ArticleLines();
          return Centre && std::abs(*Centre - (RootCentre + Index * RowPitch)) <= RowPitch / 4 &&
                 Shown == Lines;
        },
        WaitCeiling);
    EXPECT_TRUE(Selected)
        << Step << ": row " << Index << " selected with " << Lines
        << " article lines expected; seen: "
        << (Centre ? "row " + std::to_string(static_cast<double>(*Centre - RootCentre) / RowPitch)
                   : std::string("no row"))
        << " selected, " << Shown << " article lines";
  }

  // Clicks row Index; Busy has the program stopped meanwhile, so that the
  // press and the release wait together for a program too slow to keep up.
  void ClickRow(int Index, bool Busy = false, int Button = 1) {
    const auto [X, Y] = RowPoint(Index);
    if (Busy) Screen->HoldInput(Programs.back()->Pid());
    Screen->Click(X, Y, Button);
    if (Busy) Screen->ReleaseInput();
  }

  // Rows: 0 Notes, 1 alpha, 2 beta, 3 gamma, 4 delta. The root is selected
  // at the start; the icons of the rows below give the rows' pitch.
  void FindRows() {
    std::optional<int> Root;
    ASSERT_TRUE(WaitUntil([&] { return (Root = SelectedCentre()).has_value(); }))
        << "no selected row at the start";
    RootCentre = *Root;
    std::vector<std::pair<int, int>> Icons;
    ASSERT_TRUE(WaitUntil([&] {
      Icons = TreeBands(TreeLeft + 20, TextLuminance, 0.0, RootCentre + 8);
      return Icons.size() >= 4;
    })) << "the rows below the root";
    RowPitch = (Icons[3].first - Icons[0].first) / 3;
    ASSERT_GT(RowPitch, 10);
    ExpectSelected(0, 1, "start");
  }

  // The pop-up menus shown.
  std::vector<TWindow> OpenMenus() {
    std::vector<TWindow> Menus;
    for (const TWindow& W : Screen->Windows())
      if (W.Menu) Menus.push_back(W);
    return Menus;
  }

  TWindow Main;
  int RootCentre = 0, RowPitch = 0;
};

TEST_F(TreeMouseJourney, ClicksRightClickAndDragWorkTheTree) {
  WriteQuietSettings();
  const std::string Document = Path("tree.znt");
  WriteFile(Document, DocumentBytes(Sample));
  Main = StartOn(Document);
  if (Screen->HasWindowManager()) {
    EXPECT_GT(Main.Bounds.Y, Main.Frame.Y) << "the window manager frames the main window";
  }

  ASSERT_NO_FATAL_FAILURE(FindRows());

  // Each click selects its row and shows its article, whether the program
  // keeps up with the mouse or is too busy to see the press before the
  // release.
  for (const int Row : {4, 2, 1, 3, 4}) {
    ClickRow(Row);
    ExpectSelected(Row, Row + 1, "click on " + Sample[Row].Title);
  }
  for (const int Row : {1, 3, 2, 4}) {
    ClickRow(Row, true);
    ExpectSelected(Row, Row + 1, "click on " + Sample[Row].Title + ", the program busy");
  }

  // Shift+Up moves delta before gamma; the next click selects as before.
  Screen->Key("shift+Up");
  ExpectSelected(3, 5, "delta moved up");
  ClickRow(2);
  ExpectSelected(2, 3, "click on beta after the move");

  // A right click on gamma (row 4 now) selects it and opens the tree's
  // pop-up menu, whose items show their keys as the menu bar's do.
  const auto Before = OpenMenus();
  ClickRow(4, false, 3);
  std::optional<TWindow> Popup;
  ASSERT_TRUE(WaitUntil([&] {
    for (const TWindow& W : OpenMenus())
      if (std::none_of(Before.begin(), Before.end(),
                       [&](const TWindow& B) { return B.Id == W.Id; }))
        Popup = W;
    return Popup.has_value();
  })) << "the right click opened no pop-up menu";
  // The items: bands of text rows; an item's key is text right of its
  // caption, well apart from it.
  std::vector<std::pair<int, int>> Items;
  WaitUntil(
      [&] {
        const TImage Menu = Screen->Capture(Popup->Bounds);
        std::vector<bool> Rows(Menu.Height);
        for (int Y = 0; Y < Menu.Height; ++Y) {
          int Dark = 0;
          for (int X = 4; X < Menu.Width - 4; ++X)
            Dark += Luminance(Menu.At(X, Y)) < TextLuminance;
          Rows[Y] = Dark > 0 && Dark < (Menu.Width - 8) / 2;
        }
        Items = Runs(Rows, 2);
        std::erase_if(Items, [](const auto& Item) { return Item.second - Item.first < 5; });
        return Items.size() == TreePopup.size();
      },
      WaitCeiling);
  ASSERT_EQ(Items.size(), TreePopup.size()) << "items of the tree's pop-up menu";
  // The items whose key is not shown as designed.
  auto WrongKeys = [&] {
    // The menu's width follows the widest caption and key.
    std::optional<TWindow> Now;
    for (const TWindow& W : OpenMenus())
      if (W.Id == Popup->Id) Now = W;
    if (!Now) return std::string(" the menu closed");
    const TImage Menu = Screen->Capture(Now->Bounds);
    std::string Wrong;
    for (size_t I = 0; I < TreePopup.size(); ++I) {
      std::vector<bool> Columns(Menu.Width);
      for (int X = 4; X < Menu.Width - 4; ++X)
        for (int Y = Items[I].first; Y <= Items[I].second && !Columns[X]; ++Y)
          Columns[X] = Luminance(Menu.At(X, Y)) < TextLuminance;
      // Words and key names hold together; the caption comes first, and a
      // submenu's arrow is narrow.
      const auto Texts = Runs(Columns, 8);
      int KeyWidth = 0;
      for (size_t Text = 1; Text < Texts.size(); ++Text)
        KeyWidth = std::max(KeyWidth, Texts[Text].second - Texts[Text].first + 1);
      const bool HasKey = std::find(TreePopupWithKeys.begin(), TreePopupWithKeys.end(),
                                    TreePopup[I]) != TreePopupWithKeys.end();
      if ((KeyWidth > 10) != HasKey)
        Wrong += " \"" + TreePopup[I] + "\" (" + (HasKey ? "no key" : "a key") + ")";
    }
    return Wrong;
  };
  // The keys are there as the menu opens and stay while it is open (the
  // program refreshes the keys shown four times a second). A refresh that
  // changes nothing leaves no sign to wait for: the 1.5 s stand for a few
  // of them, fewer on a busy machine.
  std::string Wrong = WrongKeys();
  if (Wrong.empty()) WaitUntil([&] { return !(Wrong = WrongKeys()).empty(); }, 1500ms);
  EXPECT_EQ(Wrong, "") << "pop-up items whose keys are shown wrong";
  Screen->Key("Escape");
  EXPECT_TRUE(WaitUntil([&] { return OpenMenus().size() == Before.size(); }))
      << "Escape left the pop-up menu open";
  ExpectSelected(4, 4, "right click on gamma");

  // alpha (row 1) dragged onto gamma (row 4) becomes gamma's last child; the
  // moved node is selected and gamma shown expanded: rows 0 Notes, 1 beta,
  // 2 delta, 3 gamma, 4 alpha.
  const auto [FromX, FromY] = RowPoint(1);
  const auto [ToX, ToY] = RowPoint(4);
  Screen->Drag(FromX, FromY, ToX, ToY);
  ExpectSelected(4, 2, "alpha dropped onto gamma");

  Screen->Key("ctrl+s");
  const std::vector<TNodeText> Expected = {
      Sample[0], Sample[2], Sample[4], Sample[3], {2, "alpha", Sample[1].Article}};
  WaitForFileBytes(Document, DocumentBytes(Expected));
}

// The selected node is dragged as any other: a press on it that turns into a
// drag moves it. Only a click without a move between press and release opens
// its title for editing.
TEST_F(TreeMouseJourney, TheSelectedNodeIsDraggedAndAClickOnItEditsItsTitle) {
  WriteQuietSettings();
  const std::string Document = Path("tree.znt");
  WriteFile(Document, DocumentBytes(Sample));
  Main = StartOn(Document);
  ASSERT_NO_FATAL_FAILURE(FindRows());

  // alpha (row 1) selected, then pressed, held a moment longer than a
  // double click takes, and dragged onto gamma (row 3): rows 0 Notes, 1 beta,
  // 2 gamma, 3 alpha, 4 delta, the moved node selected. (Selected with the
  // keyboard: a click just before would make the press a double click.)
  Screen->Key("alt+Down");
  ExpectSelected(1, 2, "alpha selected");
  const auto [FromX, FromY] = RowPoint(1);
  const auto [ToX, ToY] = RowPoint(3);
  Screen->Drag(FromX, FromY, ToX, ToY, 1s);
  ExpectSelected(3, 2, "the selected alpha dropped onto gamma");
  Screen->Key("ctrl+s");
  std::vector<TNodeText> Expected = {
      Sample[0], Sample[2], Sample[3], {2, "alpha", Sample[1].Article}, Sample[4]};
  WaitForFileBytes(Document, DocumentBytes(Expected));

  // A click on the selected alpha's title, a level deeper now, opens its
  // editor, which takes the place of the row's highlight; what is typed
  // there becomes the title.
  const auto [TitleX, TitleY] = RowPoint(3);
  Screen->Click(TitleX + 40, TitleY);
  EXPECT_TRUE(WaitUntil([&] { return !SelectedCentre().has_value(); }))
      << "a click on the selected node opened no title editor";
  Screen->Key("ctrl+a");
  Screen->Type("Omega");
  Screen->Key("Return");
  ExpectSelected(3, 2, "alpha renamed");
  Screen->Key("ctrl+s");
  Expected[3].Title = "Omega";
  WaitForFileBytes(Document, DocumentBytes(Expected));
}
