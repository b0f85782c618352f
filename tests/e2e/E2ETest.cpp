#include "e2e/E2ETest.h"

#include <glib.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <sstream>
#include <string_view>

const std::string ProgramTitle = "Lumivex Velm";

namespace {

// The program of this build, or another build's named by LV_E2E_PROGRAM.
const std::string ProgramFile = getenv("LV_E2E_PROGRAM")
                                    ? getenv("LV_E2E_PROGRAM")
                                    : std::string(LV_BINARY_DIR) + "/app/lumivexvelm";
const std::string EvidenceFolder = std::string(LV_BINARY_DIR) + "/Testing/e2e";
// LV_E2E_WINDOW_MANAGER=openbox (or icewm) runs the journeys under that
// window manager.
const std::string WindowManager =
    getenv("LV_E2E_WINDOW_MANAGER") ? getenv("LV_E2E_WINDOW_MANAGER") : "";

// GTK 2's own file chooser prints this when a path inside a missing folder is
// typed into its location bar; a plain GTK 2 program does the same.
const std::string KnownFileChooserMessage =
    "gtk_tree_model_get_iter_first: assertion 'GTK_IS_TREE_MODEL (tree_model)' failed";

// The menus as the user sees them: the captions of each menu's items in
// order, separators left out. A path names the window's menu bar ("Main",
// "Article") and then captions, joined with "/".
const std::map<std::string, std::vector<std::string>> DesignedMenus = {
    {"Main",
     {"File", "Edit", "Search", "View", "Insert", "Format", "Tree", "Navigate", "Window", "Help"}},
    {"Main/File",
     {"New", "Open", "Reopen", "Save", "Save as", "Backup to", "Import", "Export", "Close",
      "Minimize to tray", "Exit"}},
    {"Main/File/Import", {"Into Article", "Into Tree"}},
    {"Main/File/Import/Into Tree", {"Text File(s)", "Lumivex File"}},
    {"Main/File/Export", {"Article", "Subtree"}},
    {"Main/File/Export/Article", {"As Text File", "As HTML File"}},
    {"Main/File/Export/Subtree", {"As Text File", "As Lumivex File", "As HTML File"}},
    {"Main/Edit",
     {"Cut", "Copy", "Delete", "Paste", "Paste as Hyperlink", "Select All", "Preferences"}},
    {"Main/Search", {"Tree", "Article", "Article replace"}},
    {"Main/View", {"Tree and Article", "Tree Only", "Article Only", "Search results", "Wrap Text"}},
    {"Main/Insert", {"Hyperlinks to"}},
    {"Main/Insert/Hyperlinks to", {"Data Files", "Directories", "Commands"}},
    {"Main/Format", {"Convert", "Remove", "Undo last format"}},
    {"Main/Format/Convert", {"To uppercase", "To lowercase"}},
    {"Main/Format/Remove", {"Leading spaces", "Spaces and returns"}},
    {"Main/Tree",
     {"Insert Node", "Delete Node", "Edit Node Title", "Copy", "Paste", "Move", "Sort", "Collapse",
      "Expand", "Subtree statistics"}},
    {"Main/Tree/Insert Node", {"Child", "Before", "After"}},
    {"Main/Tree/Copy", {"Node name", "Node hyperlink address", "Subtree"}},
    {"Main/Tree/Paste", {"Node title", "Subtree"}},
    {"Main/Tree/Move", {"Up", "Down", "Left", "Right"}},
    {"Main/Tree/Sort", {"Subtree (One Level)", "Subtree (All Levels)"}},
    {"Main/Tree/Collapse", {"Subtree (One Level)", "Subtree (All Levels)"}},
    {"Main/Tree/Expand", {"Subtree (One Level)", "Subtree (All Levels)"}},
    {"Main/Navigate",
     {"Follow Hyperlink", "Go Up", "Go Down", "Go Left", "Go Right", "Focus Tree",
      "Focus Article"}},
    {"Main/Window", {"New Window"}},
    {"Main/Help", {"Quick Start Guide", "About"}},
    {"Article", {"File", "Edit", "View", "Window"}},
    {"Article/Window", {"Close Window", "Main"}},
};

std::string TestName() {
  const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(Info->test_suite_name()) + "." + Info->name();
}

void RemoveTree(const std::string& Folder) {
  const gchar* Argv[] = {"rm", "-rf", Folder.c_str(), nullptr};
  g_spawn_sync(nullptr, const_cast<gchar**>(Argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
               nullptr, nullptr, nullptr, nullptr);
}

constexpr int TextLuminance = 180; // text, also when greyed out, is darker than this
constexpr int MinTextHeight = 5;   // rows; a separator line's ends are lower
constexpr int Margin = 4;          // columns left out at both sides: window and menu borders

bool IsText(uint32_t Pixel) {
  return Luminance(Pixel) < TextLuminance;
}

// The rows of Image that hold text between columns Left and Right: some dark
// pixels, but not a line across (a border or a separator).
std::vector<bool> TextRows(const TImage& Image, int Left, int Right) {
  std::vector<bool> Rows(Image.Height);
  for (int Y = 0; Y < Image.Height; ++Y) {
    int Dark = 0;
    for (int X = Left; X < Right; ++X)
      Dark += IsText(Image.At(X, Y));
    Rows[Y] = Dark > 0 && Dark < (Right - Left) / 2;
  }
  return Rows;
}

} // namespace

TRuns Runs(const std::vector<bool>& Flags, int Gap) {
  TRuns Found;
  for (int I = 0; I < static_cast<int>(Flags.size()); ++I) {
    if (!Flags[I]) continue;
    if (!Found.empty() && I - Found.back().second <= Gap + 1)
      Found.back().second = I;
    else
      Found.push_back({I, I});
  }
  return Found;
}

std::string MainTitle(const std::string& DocumentName) {
  return DocumentName + " - " + ProgramTitle;
}

std::string DocumentBytes(const std::vector<TNodeText>& Nodes) {
  std::string Bytes = "<Lumivex Velm version 5.0>\r\nec1=1\r\nec2=1\r\n";
  for (const TNodeText& Node : Nodes) {
    Bytes += "dt=Text\r\necn=" + std::to_string(Node.TitleEncoding) +
             "\r\neca=" + std::to_string(Node.ArticleEncoding) + "\r\n<node>\r\n" + Node.Title +
             "\r\n" + std::to_string(Node.Level) + "\r\n";
    for (const std::string& Line : Node.Article)
      Bytes += Line + "\r\n";
    if (!Node.Article.empty()) Bytes += "\r\n";
    Bytes += "<end node> 5P9i0s8y19Z\r\n";
  }
  return Bytes;
}

std::string RepeatedNodeBytes(const TNodeText& Node, int Count) {
  const std::string Bytes = DocumentBytes({Node}).substr(DocumentBytes({}).size());
  std::string Repeated;
  Repeated.reserve(Bytes.size() * static_cast<size_t>(Count));
  for (int I = 0; I < Count; ++I)
    Repeated += Bytes;
  return Repeated;
}

std::string TemporaryFileIn(const std::string& Folder) {
  GDir* Dir = g_dir_open(Folder.c_str(), 0, nullptr);
  std::string Found;
  while (const gchar* Name = Dir ? g_dir_read_name(Dir) : nullptr)
    if (Found.empty() && std::string_view(Name).find(".lvsave-") != std::string_view::npos)
      Found = Folder + "/" + Name;
  if (Dir) g_dir_close(Dir);
  return Found;
}

void TE2ETest::SetUp() {
  Menus = DesignedMenus;
  gchar* Folder = g_dir_make_tmp("lv-e2e-XXXXXX", nullptr);
  ASSERT_NE(Folder, nullptr);
  FFolder = Folder;
  g_free(Folder);
  // As in any user's home: GTK's file dialogs keep their recent files there.
  g_mkdir_with_parents(Path(".local/share").c_str(), 0755);
  Screen = std::make_unique<TScreen>(WindowManager, FFolder);
}

void TE2ETest::TearDown() {
  const TImage Shown = Screen->CaptureScreen();
  Screen->ReleaseInput(); // a stopped program would not end
  for (auto& Program : Programs)
    if (Program->Running()) Program->Kill();
  CheckErrorOutput();
  if (HasFailure()) KeepEvidence(Shown);
  Programs.clear();
  Screen.reset();
  RemoveTree(FFolder);
}

void TE2ETest::WriteQuietSettings(const std::string& Extra) {
  g_mkdir_with_parents((FFolder + "/.dravolen/LumivexVelm").c_str(), 0755);
  WriteFile(SettingsFile(), "[lumivex]\nlastopenedfile=\nbackupdir=\nshowtrayicon=0\n\n"
                            "[lumivex\\startup]\nloadfile=0\naskloadfile=0\nshowstartupscreen=0\n"
                            "showwarningscreen=0\n\n"
                            "[lumivex\\shutdown]\nsavefile=0\nasksavefile=1\n\n" +
                                Extra);
}

TProgram& TE2ETest::Start(const std::vector<std::string>& Arguments, rlim_t FileSizeLimit) {
  std::map<std::string, std::string> Environment = {
      {"DISPLAY", Screen->Name()},
      {"HOME", FFolder},
      {"TMPDIR", FFolder},
      {"TEMP", FFolder},
      {"TMP", FFolder},
      {"PATH", FFolder + "/bin:/usr/local/bin:/usr/bin:/bin"},
      {"LANG", "C.UTF-8"},
      {"LC_ALL", "C.UTF-8"},
      {"GTK_IM_MODULE", "gtk-im-context-simple"},
      {"NO_AT_BRIDGE", "1"},
      // GTK keeps caches for the life of the process: leak reports of the
      // sanitizer build would be noise.
      {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0"},
      {"UBSAN_OPTIONS", "print_stacktrace=1"},
  };
  Programs.push_back(std::make_unique<TProgram>(ProgramFile, Arguments, Environment,
                                                Path("stderr.txt"), FileSizeLimit));
  return *Programs.back();
}

TWindow TE2ETest::StartOn(const std::string& File) {
  TProgram& Program = Start({File});
  const size_t Slash = File.rfind('/');
  return WaitForFocus(MainTitle(File.substr(Slash + 1)), &Program);
}

std::string TE2ETest::ErrorOutput() const {
  return ReadFile(FFolder + "/stderr.txt");
}

TWindow TE2ETest::WaitForWindow(const std::string& Title, TProgram* Program,
                                std::chrono::milliseconds Timeout) {
  std::optional<TWindow> Found;
  const pid_t Pid = Program ? Program->Pid() : 0;
  if (!WaitUntil([&] { return (Found = Screen->FindWindow(Title, Pid)).has_value(); }, Timeout)) {
    std::string Shown;
    for (const TWindow& W : Screen->Windows())
      if (!W.Popup) Shown += " \"" + W.Title + "\"";
    ADD_FAILURE() << "no window titled \"" << Title << "\"; shown:" << Shown;
    throw std::runtime_error("window missing: " + Title);
  }
  return *Found;
}

TWindow TE2ETest::WaitForFocus(const std::vector<std::string>& Titles, TProgram* Program,
                               std::chrono::milliseconds Timeout) {
  const pid_t Pid = Program ? Program->Pid() : 0;
  auto Wanted = [&](const std::string& Title) {
    return std::find(Titles.begin(), Titles.end(), Title) != Titles.end();
  };
  std::optional<TWindow> Focused;
  const bool Found = WaitUntil(
      [&] {
        Screen->PassFocusOn();
        // Without a window manager a window shown on top may not get the
        // focus (a focus request with an older time stamp loses): once the
        // program has handled what it was sent, it gets it as a window
        // manager gives it.
        const auto Top = Screen->TopWindow();
        if (Top && Wanted(Top->Title) && Screen->FocusedWindow() != Top->Id) {
          Screen->Settle();
          if (Screen->FocusedWindow() != Top->Id) Screen->FocusTopWindow();
        }
        const Window Id = Screen->FocusedWindow();
        Focused.reset();
        for (const TWindow& W : Screen->Windows())
          if (W.Id == Id) Focused = W;
        if (Focused && Wanted(Focused->Title) && (Pid == 0 || Focused->Pid == Pid)) return true;
        Screen->WakeWindowManager();
        return false;
      },
      Timeout);
  if (!Found) {
    std::string Shown;
    for (const TWindow& W : Screen->Windows())
      if (!W.Popup) Shown += " \"" + W.Title + "\"";
    ADD_FAILURE() << "no window titled" << Listed(Titles) << " got the focus; focused: \""
                  << (Focused ? Focused->Title : "") << "\"; shown:" << Shown;
    throw std::runtime_error("no focus:" + Listed(Titles));
  }
  Screen->Settle(); // what brought the window up may still run
  return *Focused;
}

bool TE2ETest::WaitForNoWindow(const std::string& Title, std::chrono::milliseconds Timeout) {
  return WaitUntil([&] { return !Screen->FindWindow(Title).has_value(); }, Timeout);
}

void TE2ETest::Answer(const std::string& Title, char Letter) {
  WaitForFocus(Title);
  // The box is the top window of that title: a notice may bear the title of
  // the window it is about, which may have held the focus a moment before.
  std::optional<TWindow> Box;
  ASSERT_TRUE(WaitUntil([&] {
    Box = Screen->TopWindow();
    if (!Box || Box->Title != Title) return false;
    if (Screen->FocusedWindow() != Box->Id) Screen->FocusTopWindow();
    return Screen->FocusedWindow() == Box->Id;
  })) << "the box \""
      << Title << "\" is not the focused top window";
  Screen->Settle();
  Screen->Key(std::string("alt+") + Letter);
  EXPECT_TRUE(WaitUntil([&] {
    const auto Shown = Screen->Windows();
    return std::none_of(Shown.begin(), Shown.end(),
                        [&](const TWindow& W) { return W.Id == Box->Id; });
  })) << "the box \""
      << Title << "\" stayed open";
}

void TE2ETest::OpenInDialog(const std::string& Title, const std::string& Name) {
  NameInFileDialog(Title, Name, "ctrl+l"); // the location field
}

void TE2ETest::SaveInDialog(const std::string& Title, const std::string& Name) {
  NameInFileDialog(Title, Name, "ctrl+a"); // the whole suggested name
}

void TE2ETest::NameInFileDialog(const std::string& Title, const std::string& Name,
                                const std::string& FieldKey) {
  WaitForFocus(Title);
  Screen->Key("alt+Home");
  Screen->Settle(); // the home folder loads
  Screen->Key(FieldKey);
  Screen->Type(Name);
  Screen->Settle(); // the field completes the name
  Screen->Key("Return");
}

bool TE2ETest::WaitForFileBytes(const std::string& File, const std::string& Bytes,
                                std::chrono::milliseconds Timeout) {
  if (WaitUntil([&] { return ReadFile(File) == Bytes; }, Timeout)) return true;
  EXPECT_EQ(ReadFile(File), Bytes) << File;
  return false;
}

void TE2ETest::RestPointerOnArticle(const TWindow& Main) {
  const int X = Main.Bounds.X + Main.Bounds.Width * 3 / 4,
            Y = Main.Bounds.Y + Main.Bounds.Height / 2;
  Screen->MoveMouse(X, Y);
  Screen->MoveMouse(X + 5, Y + 5);
  Screen->Settle();
}

void TE2ETest::SaveAndCompare(const std::string& Document, const std::vector<TNodeText>& Expected,
                              const char* Step) {
  SCOPED_TRACE(Step);
  Screen->Key("ctrl+s");
  WaitForFileBytes(Document, DocumentBytes(Expected));
}

std::optional<TRect> TE2ETest::MenuBarCaption(const TWindow& Window, const std::string& Caption,
                                              const std::string& MenuBar) {
  // A window that what came before opens is shown once the program has
  // handled it.
  Screen->Settle();
  // The menu bar: the first band of text rows at the window's top, its
  // captions the clusters of text columns within it. A window that was
  // just uncovered may not have painted it yet.
  TRuns BarRows, Captions;
  std::vector<std::string> Shown;
  WaitUntil([&] {
    const TImage Bar = Screen->Capture({Window.Bounds.X, Window.Bounds.Y, Window.Bounds.Width, 40});
    BarRows = Runs(TextRows(Bar, Margin, Bar.Width - Margin), 1);
    if (BarRows.empty()) return false;
    std::vector<bool> Columns(Bar.Width);
    for (int X = Margin; X < Bar.Width - Margin; ++X)
      for (int Y = BarRows[0].first; Y <= BarRows[0].second && !Columns[X]; ++Y)
        Columns[X] = IsText(Bar.At(X, Y));
    Captions = Runs(Columns, 5);
    Shown = Menus.at(MenuBar);
    if (Captions.size() + 1 == Shown.size()) std::erase(Shown, "Window"); // hidden while empty
    return Captions.size() == Shown.size();
  });
  const auto Index = std::find(Shown.begin(), Shown.end(), Caption) - Shown.begin();
  if (BarRows.empty() || Captions.size() != Shown.size() ||
      Index == static_cast<long>(Shown.size())) {
    ADD_FAILURE() << "no caption " << Caption << " in the menu bar: " << BarRows.size()
                  << " bands of text, " << Captions.size() << " captions of " << Shown.size();
    return std::nullopt;
  }
  return TRect{Window.Bounds.X + Captions[Index].first, Window.Bounds.Y + BarRows[0].first,
               Captions[Index].second - Captions[Index].first + 1,
               BarRows[0].second - BarRows[0].first + 1};
}

std::optional<TRect> TE2ETest::MenuItem(const TWindow& Popup, const std::string& Menu,
                                        const std::string& Caption) {
  // The items are the bands of text rows.
  const std::vector<std::string>& Expected = Menus.at(Menu);
  TRuns Rows;
  WaitUntil([&] {
    const TImage Items = Screen->Capture(Popup.Bounds);
    Rows = Runs(TextRows(Items, Margin, Items.Width - Margin), 2);
    std::erase_if(Rows, [](const auto& Run) { return Run.second - Run.first < MinTextHeight; });
    return Rows.size() == Expected.size();
  });
  const auto Item = std::find(Expected.begin(), Expected.end(), Caption) - Expected.begin();
  if (Rows.size() != Expected.size() || Item == static_cast<long>(Expected.size())) {
    ADD_FAILURE() << "no item " << Caption << " in the menu " << Menu << ": " << Rows.size()
                  << " items of " << Expected.size();
    return std::nullopt;
  }
  return TRect{Popup.Bounds.X, Popup.Bounds.Y + Rows[Item].first, Popup.Bounds.Width,
               Rows[Item].second - Rows[Item].first + 1};
}

std::vector<TWindow> TE2ETest::OpenMenus() {
  std::vector<TWindow> Open;
  for (const TWindow& W : Screen->Windows())
    if (W.Menu) Open.push_back(W);
  return Open;
}

std::optional<TWindow> TE2ETest::WaitForNewMenu(const std::vector<TWindow>& Before) {
  std::optional<TWindow> Opened;
  WaitUntil([&] {
    for (const TWindow& W : OpenMenus())
      if (std::none_of(Before.begin(), Before.end(),
                       [&](const TWindow& B) { return B.Id == W.Id; }))
        Opened = W;
    return Opened.has_value();
  });
  return Opened;
}

std::vector<bool> TE2ETest::PopupItemKeys(const TWindow& Popup, size_t Count) {
  // The menu's width follows the widest caption and key.
  const std::vector<TWindow> Open = OpenMenus();
  const auto Now =
      std::find_if(Open.begin(), Open.end(), [&](const TWindow& W) { return W.Id == Popup.Id; });
  if (Now == Open.end()) return {};
  const TImage Menu = Screen->Capture(Now->Bounds);
  TRuns Items = Runs(TextRows(Menu, Margin, Menu.Width - Margin), 2);
  std::erase_if(Items, [](const auto& Item) { return Item.second - Item.first < MinTextHeight; });
  if (Items.size() != Count) return {};
  std::vector<bool> Keys;
  for (const auto& [Top, Bottom] : Items) {
    std::vector<bool> Columns(Menu.Width);
    for (int X = Margin; X < Menu.Width - Margin; ++X)
      for (int Y = Top; Y <= Bottom && !Columns[X]; ++Y)
        Columns[X] = IsText(Menu.At(X, Y));
    // Words and key names hold together; the caption comes first, and a
    // submenu's arrow is narrow.
    const TRuns Texts = Runs(Columns, 8);
    Keys.push_back(std::any_of(Texts.begin() + std::min<size_t>(1, Texts.size()), Texts.end(),
                               [](const auto& Text) { return Text.second - Text.first >= 10; }));
  }
  return Keys;
}

void TE2ETest::ChooseMenu(const TWindow& Window, const std::vector<std::string>& Path,
                          const std::string& MenuBar) {
  std::string Menu;
  const std::optional<TRect> Caption = MenuBarCaption(Window, Path[0], MenuBar);
  ASSERT_TRUE(Caption) << Path[0];

  auto Before = OpenMenus();
  auto NewMenuOpened = [&] {
    const auto Open = OpenMenus();
    return std::any_of(Open.begin(), Open.end(), [&](const TWindow& W) {
      return std::none_of(Before.begin(), Before.end(),
                          [&](const TWindow& B) { return B.Id == W.Id; });
    });
  };
  // The click goes to a program that has handled everything sent before it;
  // a busy machine may take long to show the menu, and a second click would
  // close it again, so a click that opened nothing is repeated only once the
  // program has handled it too. (A submenu that the pointer's stay opened
  // before a late click is closed by that click: the second one opens it.)
  auto ClickOpeningAMenu = [&](int X, int Y) {
    for (int Attempt = 0; Attempt < 2 && !NewMenuOpened(); ++Attempt) {
      Screen->Settle();
      Screen->Click(X, Y);
      Screen->Settle();
      WaitUntil(NewMenuOpened);
    }
  };
  ClickOpeningAMenu(Caption->CenterX(), Caption->CenterY());
  Menu = MenuBar + "/" + Path[0];
  for (size_t Step = 1; Step < Path.size(); ++Step) {
    // The menu that opened last.
    const std::optional<TWindow> Popup = WaitForNewMenu(Before);
    ASSERT_TRUE(Popup) << "the menu " << Menu << " did not open";
    const std::optional<TRect> Item = MenuItem(*Popup, Menu, Path[Step]);
    ASSERT_TRUE(Item);
    Before = OpenMenus();
    const int X = Item->X + Item->Width / 3;
    const int Y = Item->CenterY();
    Menu += "/" + Path[Step];
    if (Menus.count(Menu))
      ClickOpeningAMenu(X, Y);
    else
      Screen->Click(X, Y);
  }
}

void TE2ETest::CheckErrorOutput() {
  std::istringstream Lines(ErrorOutput());
  std::string Line;
  while (std::getline(Lines, Line)) {
    const bool Complaint = Line.find("CRITICAL") != std::string::npos ||
                           Line.find("WARNING") != std::string::npos ||
                           Line.find("Sanitizer") != std::string::npos ||
                           Line.find("runtime error") != std::string::npos;
    if (Complaint && Line.find(KnownFileChooserMessage) == std::string::npos)
      ADD_FAILURE() << "the program wrote: " << Line;
  }
}

void TE2ETest::KeepEvidence(const TImage& Shown) {
  const std::string Folder = EvidenceFolder + "/" + TestName();
  g_mkdir_with_parents(Folder.c_str(), 0755);
  Shown.SavePng(Folder + "/screen.png");
  WriteFile(Folder + "/stderr.txt", ErrorOutput());
  std::cerr << "Kept the screen and the program's standard error in " << Folder << "\n";
}

// GoogleTest passes a run whose filter selects no test: a journey listed under
// a name it no longer has would pass without running. Such a run fails.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int Result = RUN_ALL_TESTS();
  if (Result == 0 && !::testing::GTEST_FLAG(list_tests) &&
      ::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::cerr << "No test matches the filter \"" << ::testing::GTEST_FLAG(filter) << "\"\n";
    return 1;
  }
  return Result;
}
