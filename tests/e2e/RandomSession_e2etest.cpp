// A seeded random session: for a fixed time, keys of the key tables, typed
// words and items of the menus, on a copy of a sample document, with every
// dialog answered at random. The program must stay alive, write no GLib or
// GTK warning, and the documents it saved must load again.
//
//   LV_E2E_SEED=N            replays the session of seed N (printed by every run)
//   LV_E2E_RANDOM_SECONDS=S  runs for S seconds (default 60 in CI, 20 elsewhere)

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>

#include "e2e/E2ETest.h"

namespace {

// The keys of the main window's key table and the editors' own keys. Left
// out: Ctrl+M and the tray (the virtual screen has no tray to come back
// from) and Alt+F4 (the session ends only at its end).
const std::vector<std::string> Keys = {"alt+Down",
                                       "alt+Up",
                                       "alt+Left",
                                       "alt+Right",
                                       "F12",
                                       "F11",
                                       "ctrl+Tab",
                                       "ctrl+F11",
                                       "ctrl+F12",
                                       "ctrl+F10",
                                       "ctrl+F9",
                                       "ctrl+w",
                                       "ctrl+KP_Subtract",
                                       "ctrl+KP_Add",
                                       "shift+ctrl+u",
                                       "shift+ctrl+l",
                                       "shift+ctrl+1",
                                       "shift+ctrl+2",
                                       "shift+ctrl+z",
                                       "shift+Down",
                                       "shift+Up",
                                       "shift+Left",
                                       "shift+Right",
                                       "F2",
                                       "Insert",
                                       "shift+ctrl+Insert",
                                       "shift+Insert",
                                       "Delete",
                                       "shift+ctrl+s",
                                       "ctrl+f",
                                       "shift+F11",
                                       "Escape",
                                       "shift+F12",
                                       "ctrl+r",
                                       "Return",
                                       "F3",
                                       "shift+F3",
                                       "shift+ctrl+Right",
                                       "shift+ctrl+Left",
                                       "ctrl+h",
                                       "shift+alt+h",
                                       "ctrl+v",
                                       "ctrl+x",
                                       "ctrl+c",
                                       "ctrl+a",
                                       "ctrl+n",
                                       "ctrl+o",
                                       "ctrl+s",
                                       "shift+ctrl+w",
                                       "shift+ctrl+h",
                                       "Up",
                                       "Down",
                                       "Left",
                                       "Right",
                                       "Home",
                                       "End",
                                       "Tab",
                                       "BackSpace"};

const std::vector<std::string> Words = {
    "cat", "Grüße", "Ωmega",   "[node://Notes/Links]", "[http://example.invalid/x]",
    " ",   "\n",    "dog bird"};

// How a user gets out of a dialog: its buttons' mnemonics, Enter, Escape,
// and Shift+Ctrl+W for an article window.
const std::vector<std::string> Answers = {"Escape", "Return", "alt+y",       "alt+n",
                                          "alt+o",  "alt+c",  "shift+ctrl+w"};

// Menu items left out: those that end the session or leave the screen (Exit,
// Minimize to tray), start another instance (under New), or open a submenu
// whose items come and go (Reopen); the settings window has a journey of
// its own.
const std::vector<std::string> MenusLeftOut = {
    "Main/File/Exit",   "Main/File/Minimize to tray", "Main/File/New",
    "Main/File/Reopen", "Main/Edit/Preferences",      "Main/Window/New Window"};

const std::vector<TNodeText> Sample = {
    {0, "Notes", {"cat dog cat", "See [node://Notes/Links] there"}},
    {1, "Links", {"Web [http://example.invalid/page] page", "Grüße"}},
    {2, "Deeper", {"  padded  ", "", "last"}},
    {1, "Beta", {"b"}},
    {1, "Alpha", {}}};

unsigned SeedOfThisRun() {
  if (const char* Seed = getenv("LV_E2E_SEED")) return static_cast<unsigned>(std::stoul(Seed));
  return std::random_device{}();
}

std::chrono::seconds Duration() {
  if (const char* Seconds = getenv("LV_E2E_RANDOM_SECONDS"))
    return std::chrono::seconds(std::stoi(Seconds));
  return std::chrono::seconds(getenv("CI") ? 60 : 20);
}

} // namespace

class RandomSession : public TE2ETest {
protected:
  // Every item of the menus that the session may choose, as a path.
  std::vector<std::vector<std::string>> MenuItems() const {
    std::vector<std::vector<std::string>> Items;
    for (const auto& [Menu, Captions] : Menus) {
      if (!Menu.starts_with("Main/")) continue;
      for (const std::string& Caption : Captions) {
        const std::string Item = Menu + "/" + Caption;
        if (Menus.contains(Item) || std::count(MenusLeftOut.begin(), MenusLeftOut.end(), Item))
          continue;
        std::vector<std::string> Path;
        for (size_t Start = 5, Slash; Start != std::string::npos + 1; Start = Slash + 1) {
          Slash = Item.find('/', Start);
          Path.push_back(Item.substr(Start, Slash - Start));
        }
        Items.push_back(Path);
      }
    }
    return Items;
  }

  void CloseMenus() {
    for (int Attempt = 0; Attempt < 5; ++Attempt) {
      const auto Shown = Screen->Windows();
      if (std::none_of(Shown.begin(), Shown.end(), [](const TWindow& W) { return W.Menu; })) return;
      Screen->Key("Escape");
    }
  }

  // Answers at random whatever window of the program the step left over the
  // main window, until the main window is the top one and has the focus.
  // Each look comes once the program has handled everything sent before it,
  // so a window that the step or an answer opens is shown by then; a window
  // shown without the focus gets it, as a window manager gives it.
  void AnswerDialogs(std::mt19937& Random, const TWindow& Main) {
    for (int Look = 0; Look < MaxLooks; ++Look) {
      Screen->Settle();
      const auto Top = Screen->TopWindow();
      if (!Top) return; // the program ended, which the caller tells
      if (Screen->FocusedWindow() != Top->Id)
        Screen->FocusTopWindow();
      else if (Top->Id == Main.Id)
        return;
      else
        Screen->Key(Answers[Random() % Answers.size()]);
    }
    FAIL() << "a window would not close: \"" << Screen->TopWindow().value_or(TWindow{}).Title
           << "\"";
  }

  // Looks enough for random answers (Escape one of seven) to close a chain
  // of questions and file dialogs.
  static constexpr int MaxLooks = 100;
};

TEST_F(RandomSession, RandomKeysMenusAndAnswersLeaveTheProgramAliveAndItsDocumentsLoadable) {
  const unsigned Seed = SeedOfThisRun();
  std::cout << "random session seed " << Seed << " (replay with LV_E2E_SEED=" << Seed << ")\n";
  RecordProperty("seed", std::to_string(Seed));
  std::mt19937 Random(Seed);

  WriteQuietSettings();
  g_mkdir_with_parents(Path("bin").c_str(), 0755); // web links reach a stand-in opener
  WriteFile(Path("bin/kde-open"), "#!/bin/sh\nexit 0\n");
  chmod(Path("bin/kde-open").c_str(), 0755);
  const std::string Document = Path("session.znt");
  WriteFile(Document, DocumentBytes(Sample));
  const TWindow Main = StartOn(Document);
  TProgram& Program = *Programs.back();
  const auto Items = MenuItems();

  const auto End = std::chrono::steady_clock::now() + Duration();
  int Steps = 0;
  while (std::chrono::steady_clock::now() < End && !HasFailure()) {
    ++Steps;
    const unsigned Choice = Random() % 10;
    if (Choice < 6)
      Screen->Key(Keys[Random() % Keys.size()]);
    else if (Choice < 9)
      Screen->Type(Words[Random() % Words.size()]);
    else
      ChooseMenu(Main, Items[Random() % Items.size()]);
    CloseMenus(); // a greyed-out item leaves its menu open
    AnswerDialogs(Random, Main);
    ASSERT_TRUE(Program.Running())
        << "the program ended after " << Steps << " steps, seed " << Seed;
  }
  std::cout << Steps << " steps\n";
  ASSERT_FALSE(HasFailure()) << "seed " << Seed;

  // Out through the menu; a question about unsaved changes is answered
  // "Quit without saving changes".
  ChooseMenu(Main, {"File", "Exit"});
  WaitUntil([&] {
    const auto Question = Screen->FindWindow("Confirmation", Program.Pid());
    return !Program.Running() || (Question && Screen->FocusedWindow() == Question->Id);
  });
  if (Program.Running()) ClickAt(WaitForFocus("Confirmation", &Program), 158, 116);
  ASSERT_TRUE(Program.WaitForExit()) << "the program did not end, seed " << Seed;

  // Every document of the session opens again.
  for (const auto& Entry : std::filesystem::directory_iterator(Home())) {
    if (Entry.path().extension() != ".znt") continue;
    SCOPED_TRACE(Entry.path().string() + ", seed " + std::to_string(Seed));
    TProgram& Again = Start({Entry.path().string()});
    WaitForFocus(MainTitle(Entry.path().filename().string()), &Again);
    Again.Kill();
    std::filesystem::remove(Entry.path().string() + ".lck");
  }
}
