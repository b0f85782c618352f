#pragma once
// The fixture of the end-to-end journeys: every test gets its own screen, a
// fresh folder that is the user's home and temporary folder, and starts the
// built program in it. On failure the screen and the program's standard error
// are kept beside the test's log (Testing/e2e/<test>/).

#include <gtest/gtest.h>

#include "e2e/Driver.h"

// The runs of true values in Flags (rows or columns of a picture where text
// or a highlight shows), as [first, last] ranges merged across gaps up to Gap.
using TRuns = std::vector<std::pair<int, int>>;
TRuns Runs(const std::vector<bool>& Flags, int Gap);

// The main window's title for a document, as its caption shows it.
std::string MainTitle(const std::string& DocumentName);
extern const std::string ProgramTitle; // "Lumivex Velm"

// A document of the program's file format: each node as its depth, its title
// and its article lines.
struct TNodeText {
  int Level;
  std::string Title;
  std::vector<std::string> Article;
  // The encoding ids of title and article: 1 is UTF-8, 0 unknown (a new node
  // whose title was never typed).
  int TitleEncoding = 1, ArticleEncoding = 1;
};
std::string DocumentBytes(const std::vector<TNodeText>& Nodes);
// The bytes of Node, Count times over, as they follow the first node of a
// document: the children of a large document, made quickly.
std::string RepeatedNodeBytes(const TNodeText& Node, int Count);

// The temporary file of a write under way in Folder (the first found), empty
// for none.
std::string TemporaryFileIn(const std::string& Folder);

class TE2ETest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A path inside the test's folder.
  std::string Path(const std::string& Name) const { return FFolder + "/" + Name; }
  const std::string& Home() const { return FFolder; }
  std::string SettingsFile() const { return FFolder + "/.dravolen/LumivexVelm/lvsettings.ini"; }
  // Writes settings that start the program without any dialog.
  void WriteQuietSettings(const std::string& Extra = "");

  // Starts the program with Arguments, as a user starts it from a terminal
  // (in which "ulimit -f" may have limited the size of the files it writes).
  TProgram& Start(const std::vector<std::string>& Arguments = {},
                  rlim_t FileSizeLimit = RLIM_INFINITY);
  // Starts it on File and waits for its main window to have the focus.
  TWindow StartOn(const std::string& File);
  // All that the program's runs wrote to standard error.
  std::string ErrorOutput() const;

  // Waits for a window with exactly this title (of Program when given).
  TWindow WaitForWindow(const std::string& Title, TProgram* Program = nullptr,
                        std::chrono::milliseconds Timeout = WaitCeiling);
  // Waits until that window is shown and has the keyboard focus.
  TWindow WaitForFocus(const std::string& Title, TProgram* Program = nullptr,
                       std::chrono::milliseconds Timeout = WaitCeiling) {
    return WaitForFocus(std::vector<std::string>{Title}, Program, Timeout);
  }
  // Waits until a window with one of these titles is shown and has the focus.
  TWindow WaitForFocus(const std::vector<std::string>& Titles, TProgram* Program = nullptr,
                       std::chrono::milliseconds Timeout = WaitCeiling);
  // Waits until no window has this title.
  bool WaitForNoWindow(const std::string& Title, std::chrono::milliseconds Timeout = WaitCeiling);
  // Answers the message box titled Title by pressing the button with the
  // mnemonic Letter (alt+Letter), once the box has the focus.
  void Answer(const std::string& Title, char Letter);

  // Picks the file Name of the home folder in the open dialog titled Title:
  // the dialog goes to the home folder (Alt+Home), the name is typed into its
  // location field and Enter pressed.
  void OpenInDialog(const std::string& Title, const std::string& Name);
  // Names the file Name of the home folder in the save dialog titled Title:
  // the suggested name is replaced and Enter pressed.
  void SaveInDialog(const std::string& Title, const std::string& Name);

  // Chooses an item of a window's menu bar with the mouse, by the captions
  // of the menus (for example {"Edit", "Preferences"}). MenuBar names the
  // kind of window ("Main" or "Article") whose menus Menus lists.
  void ChooseMenu(const TWindow& Window, const std::vector<std::string>& Path,
                  const std::string& MenuBar = "Main");
  // Where the caption of a window's menu bar shows (MenuBar as above); none,
  // and a failure, when the bar does not show it.
  std::optional<TRect> MenuBarCaption(const TWindow& Window, const std::string& Caption,
                                      const std::string& MenuBar = "Main");
  // Where the item Caption of the open menu Popup shows; Menu names that
  // menu as Menus does ("Main/File"). None, and a failure, when it does not.
  std::optional<TRect> MenuItem(const TWindow& Popup, const std::string& Menu,
                                const std::string& Caption);
  // The menus popped up now.
  std::vector<TWindow> OpenMenus();
  // Waits for a menu that was not open among Before; the one that opened
  // last, none when none did.
  std::optional<TWindow> WaitForNewMenu(const std::vector<TWindow>& Before);
  // Whether each item of the pop-up menu Popup, top to bottom, shows a key
  // right of its caption (a submenu's arrow is none); empty unless the menu
  // is open and shows Count items.
  std::vector<bool> PopupItemKeys(const TWindow& Popup, size_t Count);
  // The captions of every menu, as designed; a test adds the items that
  // appear at run time (such as the article windows in the Window menus).
  std::map<std::string, std::vector<std::string>> Menus;
  // Brings the pointer to rest over the article of the main window Main,
  // where the I-beam shows.
  void RestPointerOnArticle(const TWindow& Main);
  // Clicks at a point of a window's client area.
  void ClickAt(const TWindow& Window, int X, int Y) {
    Screen->Click(Window.Bounds.X + X, Window.Bounds.Y + Y);
  }

  // Waits until the file holds exactly Bytes; true when it does.
  bool WaitForFileBytes(const std::string& File, const std::string& Bytes,
                        std::chrono::milliseconds Timeout = WaitCeiling);
  // Presses Ctrl+S and waits until Document holds the nodes Expected; a
  // failure names Step.
  void SaveAndCompare(const std::string& Document, const std::vector<TNodeText>& Expected,
                      const char* Step);

  std::unique_ptr<TScreen> Screen;
  std::vector<std::unique_ptr<TProgram>> Programs;

private:
  void KeepEvidence(const TImage& Shown);
  // Goes to the home folder in a file dialog, focuses the field with
  // FieldKey, types Name and presses Enter.
  void NameInFileDialog(const std::string& Title, const std::string& Name,
                        const std::string& FieldKey);
  void CheckErrorOutput();

  std::string FFolder;
};
