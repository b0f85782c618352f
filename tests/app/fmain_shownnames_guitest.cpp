// File names as the main window shows them, in the reopen menu, the caption,
// the status bar, the tray icon's hint, the start-up question and the error
// box: long names with their middle left out, characters that turn the text
// around or hide it escaped, spaces shown as spaces, while the stored names
// stay whole.

#include "MainWindowTestSupport.h"
#include "model/classDRLockFile.h"
#include "toolkit/Menus.h"
#include "toolkit/TrayIcon.h"

namespace {

// A name far longer than any path the system opens, as a settings file may
// hold it.
const std::string HugeName = "/tmp/" + std::string(45000, 'n') + "/gone.znt";

constexpr const char* Reversing = "\u202e"; // right-to-left override

class ShownNamesTest : public MainWindowTest {
protected:
  // A document whose full path is nearly as long as the system allows: 19
  // folders with names of 200 characters.
  std::string MakeLongDocument() {
    std::string Folder = Path("");
    for (char Letter = 'a'; Letter < 'a' + 19; ++Letter)
      Folder.append(200, Letter).append("/");
    g_mkdir_with_parents(Folder.c_str(), 0700);
    const std::string File = Folder + "long.znt";
    WriteDocument(File, SmallDocument());
    return File;
  }

  // Where a modal window was and where its button was, on which screen.
  struct TSeen {
    bool Shown = false;
    GdkRectangle Frame{}, Button{}, Screen{};
  };

  // Answers the next modal window by clicking its button Caption, noting
  // first where the window and the button are.
  static void AnswerSeeing(const std::string& Caption, TSeen& Seen) {
    AnswerNextModal([&Seen, Caption](GtkWindow* Window) {
      Seen.Shown = true;
      PumpEvents();
      gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(Window)), &Seen.Frame);
      GdkScreen* Screen = gtk_window_get_screen(Window);
      Seen.Screen = {0, 0, gdk_screen_get_width(Screen), gdk_screen_get_height(Screen)};
      GtkWidget* Button = FindButton(GTK_WIDGET(Window), Caption);
      ASSERT_NE(Button, nullptr) << Caption;
      GtkAllocation Place;
      gtk_widget_get_allocation(Button, &Place);
      int X = 0, Y = 0;
      gdk_window_get_origin(gtk_widget_get_window(Button), &X, &Y);
      Seen.Button = {X + Place.x, Y + Place.y, Place.width, Place.height};
      EXPECT_TRUE(ClickWidget(Button));
    });
  }

  static void ExpectWithin(const GdkRectangle& Inner, const GdkRectangle& Outer) {
    EXPECT_GE(Inner.x, Outer.x);
    EXPECT_GE(Inner.y, Outer.y);
    EXPECT_LE(Inner.x + Inner.width, Outer.x + Outer.width) << Inner.width << " px wide";
    EXPECT_LE(Inner.y + Inner.height, Outer.y + Outer.height) << Inner.height << " px tall";
  }

  // The box and its button are on the screen.
  static void ExpectOnTheScreen(const TSeen& Seen) {
    ASSERT_TRUE(Seen.Shown);
    ExpectWithin(Seen.Frame, Seen.Screen);
    ExpectWithin(Seen.Button, Seen.Screen);
  }

  // How wide the menu below Item asks to be.
  static int MenuWidth(TMenuItem& Item) {
    GtkWidget* Menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(Item.Handle()));
    GtkRequisition Size{};
    gtk_widget_size_request(Menu, &Size);
    return Size.width;
  }

  static int ScreenWidth() { return gdk_screen_width(); }

  // The reopen item of the recent file Name (directly below Reopen).
  static TMenuItem& ReopenItemOf(const std::string& Name) {
    const auto& Files = Settings().RecentFiles;
    const auto Index = std::find(Files.begin(), Files.end(), Name) - Files.begin();
    TMenuItem& Reopen = *Form().MenuReopen;
    for (int I = 0; I < Reopen.Count(); ++I)
      if (Reopen.Items(I)->Tag == Index) return *Reopen.Items(I);
    ADD_FAILURE() << "no reopen item for " << Name.substr(0, 60);
    return *Reopen.Items(0);
  }

  static std::string Escaped(std::string Name) {
    const std::string Shown = "<U+202E>";
    for (size_t At = Name.find(Reversing); At != std::string::npos; At = Name.find(Reversing, At))
      Name.replace(At, 3, Shown);
    return Name;
  }
};

} // namespace

TEST_F(ShownNamesTest, LongAndReversedRecentFilesFitTheReopenMenuAndOpenWhole) {
  const std::string Long = MakeLongDocument();
  const std::string Reversed = MakeDocument(std::string("notes") + Reversing + "txt.znt");
  Settings().RecentFiles = {HugeName, Long, Reversed};
  Form().RebuildReopenMenu();

  TMenuItem& Reopen = *Form().MenuReopen;
  ASSERT_EQ(Reopen.Count(), 5);
  EXPECT_LE(MenuWidth(Reopen), ScreenWidth() / 2 + 100);
  EXPECT_LE(MenuWidth(*Reopen.Items(4)), ScreenWidth() / 2 + 100);
  for (TMenuItem* Menu : {&Reopen, Reopen.Items(4)}) {
    const std::string& Huge = Menu->Items(0)->Caption();
    EXPECT_EQ(Huge.rfind("/tmp/nnnn", 0), 0u) << Huge.substr(0, 80);
    EXPECT_NE(Huge.find(" characters are not shown "), std::string::npos) << Huge.substr(0, 80);
    EXPECT_TRUE(Huge.ends_with("nnn/gone.znt")) << Huge;
    EXPECT_TRUE(Menu->Items(1)->Caption().ends_with("/long.znt"));
    EXPECT_EQ(Menu->Items(2)->Caption(), Escaped(Reversed));
  }

  // Chosen, a shortened entry opens the whole name; the window shows it
  // shortened and escaped, the settings keep it whole.
  ReopenItemOf(Long).Click();
  EXPECT_EQ(Database().FileName, Long);
  EXPECT_EQ(Form().Caption(), "long.znt - Lumivex Velm");
  EXPECT_EQ(StatusFile().rfind(Path("aaaa"), 0), 0u) << StatusFile().substr(0, 80);
  EXPECT_TRUE(StatusFile().ends_with("sss/long.znt")) << StatusFile();
  EXPECT_NE(StatusFile().find(" characters are not shown "), std::string::npos);
  EXPECT_EQ(Settings().LastOpenedFile, Long);
  EXPECT_EQ(Settings().RecentFiles, (std::vector<std::string>{Long, HugeName, Reversed}));
  EXPECT_FALSE(ReopenItemOf(Long).Enabled());
  EXPECT_TRUE(ReopenItemOf(Reversed).Enabled());

  ReopenItemOf(Reversed).Click();
  EXPECT_EQ(Database().FileName, Reversed);
  const std::string Caption =
      Escaped(std::string("notes") + Reversing + "txt.znt") + " - Lumivex Velm";
  EXPECT_EQ(Form().Caption(), Caption);
  EXPECT_EQ(Form().TrayIcon1->Hint(), Caption);
  EXPECT_EQ(Application->Title(), Caption);
  EXPECT_EQ(StatusFile(), Escaped(Reversed));
  EXPECT_EQ(Settings().LastOpenedFile, Reversed);
  EXPECT_EQ(Settings().RecentFiles, (std::vector<std::string>{Reversed, Long, HugeName}));
  EXPECT_FALSE(ReopenItemOf(Reversed).Enabled());
}

TEST_F(ShownNamesTest, TheStartUpQuestionAboutALongLastFileFitsTheScreen) {
  Settings().ShowStartupScreen = false;
  Settings().AskLoadFileOnStartup = true;

  // A name that cannot exist: the box says so and its OK button is on the
  // screen; the start-up goes on to its end.
  Settings().LastOpenedFile = HugeName;
  TSeen Missing;
  AnswerSeeing("OK", Missing);
  ASSERT_TRUE(TickTimer(*FormMain->TimerStartup));
  ExpectOnTheScreen(Missing);
  const std::string Said = LastModal().Text;
  EXPECT_EQ(Said.rfind("Cannot load file because it does not exist:\r\r/tmp/nnnn", 0), 0u)
      << Said.substr(0, 80);
  EXPECT_NE(Said.find(" characters are not shown "), std::string::npos);
  EXPECT_TRUE(Said.ends_with("nnn/gone.znt"));
  EXPECT_TRUE(Form().TimerShowHideKeyboardShortcuts->Enabled());
  EXPECT_EQ(Settings().LastOpenedFile, HugeName);

  // Long and reversed names that exist: Yes opens the whole name.
  for (const std::string& Last :
       {MakeLongDocument(), MakeDocument(std::string("notes") + Reversing + "txt.znt")}) {
    Form().CloseDocument();
    Settings().LastOpenedFile = Last;
    TSeen Question;
    AnswerSeeing("Yes", Question);
    ASSERT_TRUE(TickTimer(*FormMain->TimerStartup));
    ExpectOnTheScreen(Question);
    EXPECT_EQ(LastModal().Text.rfind("Would you like to open: \r\r" + Path(""), 0), 0u);
    EXPECT_EQ(LastModal().Text.find(Reversing), std::string::npos);
    EXPECT_EQ(Database().FileName, Last);
  }
  EXPECT_EQ(LastModal().Text, "Would you like to open: \r\r" +
                                  Escaped(Path(std::string("notes") + Reversing + "txt.znt")));
}

TEST_F(ShownNamesTest, TheErrorBoxShowsTheNamesItGivesShortenedAndEscaped) {
  // A reversed name that hides its real ending is refused as not a document.
  const std::string Hiding = MakeDocument(std::string("report") + Reversing + "znt.txt");
  TSeen Refused;
  AnswerSeeing("OK", Refused);
  Run([&] { Form().OpenDocument(Hiding); });
  ExpectOnTheScreen(Refused);
  EXPECT_EQ(LastModal().Title, "Error");
  EXPECT_EQ(LastModal().Text, "Not a Lumivex file: " + Escaped(Hiding));

  // Another instance's lock on a document with a long name.
  const std::string Long = MakeLongDocument();
  TDRLockFile Other;
  Other.FileName = Long;
  Other.Acquire();
  TSeen InUse;
  AnswerSeeing("OK", InUse);
  Run([&] { Form().OpenDocument(Long); });
  ExpectOnTheScreen(InUse);
  const std::string Said = LastModal().Text;
  EXPECT_EQ(Said.rfind("Cannot open: long.znt\r\r"
                       "This database appears to be in use by another Lumivex instance.",
                       0),
            0u)
      << Said.substr(0, 80);
  const std::string LockLine = Said.substr(Said.rfind('\r') + 1);
  EXPECT_EQ(LockLine.rfind(Path("aaaa"), 0), 0u) << LockLine.substr(0, 80);
  EXPECT_NE(LockLine.find(" characters are not shown "), std::string::npos);
  EXPECT_FALSE(Database().HasFileName());
}

TEST_F(ShownNamesTest, SpacesInNamesShowAsSpacesWhereverTheWindowShowsANameOrAMessage) {
  // Ideographic, no-break and em spaces.
  const std::string Spaced = MakeDocument("\u4f1a\u8b70\u3000\u30e1\u30e2\u00a0\u2003.znt");
  Settings().RecentFiles = {Spaced};
  Form().RebuildReopenMenu();
  EXPECT_EQ(ReopenItemOf(Spaced).Caption(), Spaced);

  ReopenItemOf(Spaced).Click();
  EXPECT_EQ(Database().FileName, Spaced);
  const std::string Caption = "\u4f1a\u8b70\u3000\u30e1\u30e2\u00a0\u2003.znt - Lumivex Velm";
  EXPECT_EQ(Form().Caption(), Caption);
  EXPECT_EQ(Form().TrayIcon1->Hint(), Caption);
  EXPECT_EQ(Application->Title(), Caption);
  EXPECT_EQ(StatusFile(), Spaced);

  // The error box names a file with its spaces, and escapes what hides text.
  const std::string Refused = MakeDocument("\u4f1a\u8b70\u3000\u30e1\u30e2\u2060.txt");
  AnswerNextModal("OK");
  Run([&] { Form().OpenDocument(Refused); });
  EXPECT_EQ(LastModal().Title, "Error");
  EXPECT_EQ(LastModal().Text,
            "Not a Lumivex file: " + Path("\u4f1a\u8b70\u3000\u30e1\u30e2<U+2060>.txt"));
}
