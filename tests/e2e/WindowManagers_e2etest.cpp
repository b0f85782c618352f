// What a desktop's window manager adds, met as a user meets it: icewm's
// notification area showing the tray icon while the program's own windows
// come and go, its task bar minimizing a question that a dialog may not
// lose, and the click that activates a window landing on its menu bar.

#include <algorithm>

#include "e2e/E2ETest.h"

namespace {

const std::vector<TNodeText> Sample = {{0, "Notes", {"Some text."}}, {1, "Child", {"child"}}};

// A point well inside the main window's article editor, below its text,
// and one in its tree, below the rows.
constexpr int ArticleX = 600, ArticleY = 400;
constexpr int TreeX = 40, TreeBottomMargin = 80;

// The save-changes question's buttons (client coordinates inside the
// designed buttons, top to bottom).
constexpr int QuestionButtonX = 158;
constexpr int SaveY = 76, WithoutSavingY = 116, DoNotQuitY = 156;

// The article editor's pop-up menu, and whether each item shows a key while
// the editor has the focus (the two submenus show their arrows only).
const std::vector<std::string> ArticlePopup = {"Cut",
                                               "Copy",
                                               "Delete",
                                               "Paste",
                                               "Paste as Hyperlink",
                                               "Select All",
                                               "Insert hyperlinks to",
                                               "Insert",
                                               "Search Article",
                                               "Follow Hyperlink",
                                               "New Window"};
const std::vector<bool> ArticlePopupKeys = {true,  true,  true, true, true, true,
                                            false, false, true, true, true};

std::string ShowsKeys(const std::vector<bool>& Keys) {
  std::string Shown;
  for (size_t I = 0; I < Keys.size() && I < ArticlePopup.size(); ++I)
    Shown += " \"" + ArticlePopup[I] + "\"" + (Keys[I] ? "+key" : "");
  return Shown;
}

} // namespace

class WindowManagerJourney : public TE2ETest {
protected:
  bool UnderIcewm() const { return Screen->WindowManager() == "icewm"; }

  // Starts the program on notes.znt; with the tray icon on, once the
  // notification area shows it.
  TWindow StartWithTrayIcon(bool TrayIcon) {
    WriteQuietSettings();
    if (TrayIcon) {
      std::string Settings = ReadFile(SettingsFile());
      Settings.replace(Settings.find("showtrayicon=0"), 14, "showtrayicon=1");
      WriteFile(SettingsFile(), Settings);
    }
    Document = Path("notes.znt");
    WriteFile(Document, DocumentBytes(Sample));
    const TWindow Main = StartOn(Document);
    if (TrayIcon) {
      EXPECT_TRUE(WaitUntil([&] { return Screen->ShowsTrayIcon(Programs.back()->Pid()); }))
          << "the notification area shows no tray icon";
    }
    return Main;
  }

  // Waits for a window titled Title besides Owner (a notice may bear its
  // window's title) and expects it to be a dialog of Owner.
  void ExpectDialogOf(const std::string& Title, Window Owner, const std::string& OwnerName) {
    std::optional<TWindow> Dialog;
    ASSERT_TRUE(WaitUntil([&] {
      for (const TWindow& W : Screen->Windows())
        if (!W.Popup && W.Title == Title && W.Id != Owner) Dialog = W;
      return Dialog.has_value();
    })) << "no window \""
        << Title << "\" opened";
    EXPECT_EQ(Screen->TransientFor(*Dialog), Owner)
        << "\"" << Title << "\" belongs to another window than " << OwnerName;
  }

  // The task bar button that a window shown since Before got.
  std::optional<TRect> NewTaskBarButton(const std::vector<TRect>& Before) {
    std::optional<TRect> Found;
    WaitUntil([&] {
      for (const TRect& Button : Screen->TaskBarButtons())
        if (std::none_of(Before.begin(), Before.end(),
                         [&](const TRect& B) { return B.X == Button.X; }))
          Found = Button;
      return Found.has_value();
    });
    return Found;
  }

  std::string Document;
};

// Under icewm with the tray icon on, the program's own windows stay the
// active ones: Alt+F4 asks the quit question, the pop-up menus keep their
// keys, and the dialogs opened right after another window closed belong to
// the window that opened them.
using TrayIconJourney = WindowManagerJourney;

TEST_F(TrayIconJourney, TheTrayIconIsNeverTakenForTheActiveWindow) {
  if (!UnderIcewm()) GTEST_SKIP() << "needs icewm's task bar and notification area";
  const TWindow Main = StartWithTrayIcon(true);
  TProgram& Program = *Programs.back();

  // The article editor's pop-up menu shows the editor's keys and keeps them
  // while it is open (the program refreshes the keys shown four times a
  // second). A refresh that changes nothing leaves no sign to wait for: the
  // 1.5 s stand for a few of them, fewer on a busy machine.
  ClickAt(Main, ArticleX, ArticleY);
  const auto Before = OpenMenus();
  Screen->Click(Main.Bounds.X + ArticleX, Main.Bounds.Y + ArticleY, 3);
  const std::optional<TWindow> Popup = WaitForNewMenu(Before);
  ASSERT_TRUE(Popup) << "the right click opened no pop-up menu";
  std::vector<bool> Keys;
  WaitUntil([&] { return (Keys = PopupItemKeys(*Popup, ArticlePopup.size())) == ArticlePopupKeys; },
            WaitCeiling);
  EXPECT_EQ(ShowsKeys(Keys), ShowsKeys(ArticlePopupKeys)) << "in the open pop-up menu";
  WaitUntil([&] { return (Keys = PopupItemKeys(*Popup, ArticlePopup.size())) != ArticlePopupKeys; },
            1500ms);
  EXPECT_EQ(ShowsKeys(Keys), ShowsKeys(ArticlePopupKeys)) << "while the pop-up menu is open";
  Screen->Key("Escape");
  EXPECT_TRUE(WaitUntil([&] { return OpenMenus().size() == Before.size(); }));

  // Open after the question, saving: the open dialog is the main window's.
  ClickAt(Main, ArticleX, ArticleY);
  Screen->Type(" More.");
  Screen->Key("ctrl+o");
  ClickAt(WaitForFocus("Confirmation", &Program), QuestionButtonX, SaveY);
  ExpectDialogOf("Open Lumivex file", Main.Id, "the main window");
  WaitForFocus("Open Lumivex file", &Program);
  Screen->Key("Escape");
  WaitForFocus(MainTitle("notes.znt"), &Program);
  EXPECT_EQ(ReadFile(Document), DocumentBytes({{0, "Notes", {"Some text. More."}}, Sample[1]}));

  // Save As onto a file that exists: the question, asked once the dialog has
  // given the name, is the main window's; No brings the dialog back.
  WriteFile(Path("other.znt"), DocumentBytes(Sample));
  ChooseMenu(Main, {"File", "Save as"});
  SaveInDialog("Save as Lumivex file", "other");
  ExpectDialogOf("Confirmation", Main.Id, "the main window");
  Answer("Confirmation", 'n');
  WaitForFocus("Save as Lumivex file", &Program);
  Screen->Key("Escape");
  WaitForFocus(MainTitle("notes.znt"), &Program);

  // An import refused: the box that says so is the main window's.
  WriteFile(Path("wide.txt"), std::string("\xff\xfe"
                                          "a\0b\0",
                                          6));
  ChooseMenu(Main, {"File", "Import", "Into Tree", "Text File(s)"});
  OpenInDialog("Import text file(s) into the tree", "wide.txt");
  ExpectDialogOf(MainTitle("notes.znt"), Main.Id, "the main window");
  Answer(MainTitle("notes.znt"), 'o');
  WaitForFocus(MainTitle("notes.znt"), &Program);

  // Alt+F4, which icewm takes as its own key, asks before quitting.
  ClickAt(Main, ArticleX, ArticleY);
  Screen->Type(" Again.");
  Screen->Key("alt+F4");
  ClickAt(WaitForFocus("Confirmation", &Program), QuestionButtonX, WithoutSavingY);
  EXPECT_TRUE(Program.WaitForExit());
  EXPECT_EQ(ReadFile(Document), DocumentBytes({{0, "Notes", {"Some text. More."}}, Sample[1]}));
}

// icewm's task bar minimizes the quit question, though the question offers
// no minimize; the main window, which the question blocks, brings it back
// with the focus whichever way the user turns to it.
using ModalQuestionJourney = WindowManagerJourney;

TEST_F(ModalQuestionJourney, AQuestionMinimizedFromTheTaskBarComesBack) {
  if (!UnderIcewm()) GTEST_SKIP() << "needs icewm's task bar and notification area";
  const TWindow Main = StartWithTrayIcon(false);
  TProgram& Program = *Programs.back();
  ClickAt(Main, ArticleX, ArticleY);
  Screen->Type(" More.");
  const std::vector<TRect> MainOnly = Screen->TaskBarButtons();
  ASSERT_EQ(MainOnly.size(), 1u) << "the task bar's buttons";

  struct TWayBack {
    const char* Name;
    std::function<void()> Act;
  };
  const TWayBack WaysBack[] = {
      {"a click on the main window",
       [&] { ClickAt(Main, TreeX, Main.Bounds.Height - TreeBottomMargin); }},
      {"the main window minimized and restored from the task bar", [&] {
         Screen->Click(MainOnly[0].CenterX(), MainOnly[0].CenterY());
         Screen->Click(MainOnly[0].CenterX(), MainOnly[0].CenterY());
       }}};
  for (const TWayBack& Way : WaysBack) {
    SCOPED_TRACE(Way.Name);
    Screen->Key("alt+F4");
    const TWindow Question = WaitForFocus("Confirmation", &Program);
    const std::optional<TRect> Button = NewTaskBarButton(MainOnly);
    ASSERT_TRUE(Button) << "the question has no task bar button";
    // A click on the button of the window that has the focus minimizes it.
    Screen->Click(Button->CenterX(), Button->CenterY());
    Way.Act();
    WaitForFocus("Confirmation", &Program);
    // The question stands where it stood and takes its answer.
    EXPECT_TRUE(WaitUntil([&] {
      const auto Shown = Screen->FindWindow("Confirmation", Program.Pid());
      return Shown && Shown->Bounds.X == Question.Bounds.X && Shown->Bounds.Y == Question.Bounds.Y;
    }));
    ClickAt(Question, QuestionButtonX, DoNotQuitY);
    ASSERT_TRUE(WaitForNoWindow("Confirmation"));
    WaitForFocus(MainTitle("notes.znt"), &Program);
  }
  EXPECT_TRUE(Program.Running());
}

// A click on the menu bar of a window that is not active opens its menu at
// once, from the main window to an article window and back.
using MenuBarJourney = WindowManagerJourney;

TEST_F(MenuBarJourney, TheClickThatActivatesAWindowOpensItsMenu) {
  if (!Screen->HasWindowManager()) GTEST_SKIP() << "only a window manager activates on a click";
  const TWindow Main = StartWithTrayIcon(false);
  TProgram& Program = *Programs.back();
  // Where each File menu stands, read while its window is on top.
  const std::optional<TRect> MainFile = MenuBarCaption(Main, "File");
  ASSERT_TRUE(MainFile);
  Screen->Key("F11");
  Screen->Key("alt+Down");
  Screen->Key("shift+ctrl+w");
  const TWindow Article = WaitForFocus("Child", &Program);
  const std::optional<TRect> ArticleFile = MenuBarCaption(Article, "File", "Article");
  ASSERT_TRUE(ArticleFile);

  struct TCase {
    const char* Name;
    std::function<void()> ActivateOther; // a click that makes the other window active
    std::string Other;
    TRect File;
  };
  const TCase Cases[] = {
      {"the main window's File, after a click in the article window",
       [&] { ClickAt(Article, Article.Bounds.Width / 2, Article.Bounds.Height / 2); }, "Child",
       *MainFile},
      {"the article window's File, after a click in the main window",
       [&] { ClickAt(Main, TreeX, Main.Bounds.Height - TreeBottomMargin); }, MainTitle("notes.znt"),
       *ArticleFile}};
  for (int Round = 1; Round <= 2; ++Round)
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(std::string(Case.Name) + ", round " + std::to_string(Round));
      Case.ActivateOther();
      WaitForFocus(Case.Other, &Program);
      const auto Before = OpenMenus();
      Screen->Click(Case.File.CenterX(), Case.File.CenterY());
      EXPECT_TRUE(WaitUntil([&] { return OpenMenus().size() > Before.size(); }))
          << "the first click opened no menu";
      Screen->Key("Escape");
      EXPECT_TRUE(WaitUntil([&] { return OpenMenus().size() == Before.size(); }));
    }
  EXPECT_TRUE(Program.Running());
}
