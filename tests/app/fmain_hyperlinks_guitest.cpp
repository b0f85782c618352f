// Following hyperlinks from the real main window with Ctrl+H, as the user
// does: the question a shell link asks (what it shows, that it stays on the
// screen, that Return answers No).

#include "MainWindowTestSupport.h"

namespace {

class HyperlinkTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Form().OpenDocument(MakeDocument("doc.znt"));
  }

  static TMemo& Memo() { return *FormMain->MemoArticle; }

  // Shows node A with Text as its article, selects Length characters from
  // Caret in the focused editor, and presses Ctrl+H there.
  static void FollowLinkAt(const std::string& Text, int Caret, int Length = 0) {
    VLumivex->SelectNode(Child(Root(), "A"));
    PumpEvents();
    VLumivex->MainWindow->SetArticleText(Text);
    Memo().SetFocus();
    PumpEvents();
    Memo().SetSelStart(Caret);
    Memo().SetSelLength(Length);
    ASSERT_TRUE(SendKey('H', ssCtrl));
    PumpEvents();
  }

  // What the next question looked like when it was answered with Return.
  struct TAnswered {
    bool Shown = false;
    GdkRectangle Frame{};  // where the question was on the screen
    GdkRectangle Screen{}; // the screen
    gint Response = 0;     // the answer Return gave
  };

  // Answers the next modal window by pressing Return in it, noting where it
  // was and what Return answered.
  static void AnswerWithReturn(TAnswered& Answered) {
    AnswerNextModal([&Answered](GtkWindow* Window) {
      Answered.Shown = true;
      PumpEvents();
      GdkWindow* Gdk = gtk_widget_get_window(GTK_WIDGET(Window));
      gdk_window_get_frame_extents(Gdk, &Answered.Frame);
      GdkScreen* Screen = gtk_window_get_screen(Window);
      Answered.Screen = {0, 0, gdk_screen_get_width(Screen), gdk_screen_get_height(Screen)};
      g_signal_connect(Window, "response",
                       G_CALLBACK(+[](GtkDialog*, gint Response, gpointer Data) {
                         *static_cast<gint*>(Data) = Response;
                       }),
                       &Answered.Response);
      EXPECT_TRUE(SendKeyTo(Window, VK_RETURN));
    });
  }

  static void ExpectOnTheScreen(const TAnswered& Answered) {
    ASSERT_TRUE(Answered.Shown);
    const GdkRectangle& F = Answered.Frame;
    EXPECT_GE(F.x, 0);
    EXPECT_GE(F.y, 0);
    EXPECT_LE(F.x + F.width, Answered.Screen.width) << F.width << " px wide";
    EXPECT_LE(F.y + F.height, Answered.Screen.height) << F.height << " px tall";
  }

  // Runs a confirmed shell link that creates Marker, and waits for it: a
  // command run by an earlier answer would have been started before it.
  void RunConfirmedLinkCreating(const std::string& Marker) {
    AnswerNextModal("Yes");
    FollowLinkAt("[shell:touch '" + Marker + "']", 2);
    for (int I = 0; I < 1500 && !Exists(Marker); ++I)
      g_usleep(20 * 1000);
    ASSERT_TRUE(Exists(Marker));
  }
};

std::string Repeated(const std::string& Text, int Count) {
  std::string All;
  for (int I = 0; I < Count; ++I)
    All += Text;
  return All;
}

int CharCount(const std::string& Text) {
  return static_cast<int>(g_utf8_strlen(Text.data(), static_cast<gssize>(Text.size())));
}

} // namespace

TEST_F(HyperlinkTest, LineSeparatorsCannotHideTheCommandAndReturnAnswersNo) {
  // Shown as themselves, 90 line separators pushed the command and the
  // buttons off the screen, and Return ran it.
  const std::string File = Path("FILE");
  const std::string Link = "shell:echo SAFE" + Repeated("\u2028", 90) + "; touch " + File;
  TAnswered Answered;
  AnswerWithReturn(Answered);
  FollowLinkAt("[" + Link + "]", 60); // among the separators

  ExpectOnTheScreen(Answered);
  EXPECT_EQ(Answered.Response, mrNo);
  const std::string Shown = LastModal().Text;
  EXPECT_NE(Shown.find("Execute: shell:echo SAFE" + Repeated("<U+2028>", 90) + "; touch " + File),
            std::string::npos)
      << Shown;
  EXPECT_EQ(Shown.find("\u2028"), std::string::npos);
  EXPECT_EQ(Shown.find("not shown"), std::string::npos);

  RunConfirmedLinkCreating(Path("DONE"));
  EXPECT_FALSE(Exists(File)) << "Return ran the command";
}

TEST_F(HyperlinkTest, ALongCommandIsShortenedToFitAndSaysHowMuchIsNotShown) {
  struct TCase {
    std::string Command;
    std::string Ending; // how the link ends, as the question shows it
    bool Escaped;       // the command holds characters shown escaped
  };
  const std::string Second = "; touch " + Path("B");
  const TCase Cases[] = {
      // One long word: it is broken, not laid out beyond the screen's edge.
      {"echo " + std::string(15000, 'x') + " END", " END", false},
      {"printf '%s' " + Repeated("word ", 3000) + "END", " END", false},
      {"echo " + Repeated("\u00e9\u2029\u200b", 3000) + " END", " END", true},
      // A second command behind a run of em spaces, far off the screen's edge
      // when they were shown as blanks.
      {"touch " + Path("A") + Repeated("\u2003", 3000) + Second, "<U+2003>" + Second, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Command.substr(0, 40));
    const std::string Link = "shell:" + Case.Command;
    TAnswered Answered;
    AnswerWithReturn(Answered);
    FollowLinkAt(Link, 0, CharCount(Link)); // selected: too long to be found around the caret
    ExpectOnTheScreen(Answered);
    EXPECT_EQ(Answered.Response, mrNo);

    // "Execute: ", the start of the link, how many characters are left out,
    // then the end of the link.
    const std::string Shown = LastModal().Text;
    ASSERT_EQ(Shown.rfind("Execute: " + Link.substr(0, 10), 0), 0u) << Shown.substr(0, 80);
    EXPECT_EQ(Shown.find("\u2029"), std::string::npos);
    EXPECT_EQ(Shown.find("\u2003"), std::string::npos);
    const std::string Open = "\u2026 ", Close = " characters are not shown \u2026";
    const size_t Note = Shown.find(Open), NoteEnd = Shown.find(Close);
    ASSERT_NE(Note, std::string::npos) << Shown.substr(0, 80);
    ASSERT_NE(NoteEnd, std::string::npos) << Shown.substr(Note, 80);
    const std::string Start = Shown.substr(9, Note - 9);
    const std::string End = Shown.substr(NoteEnd + Close.size());
    const int Hidden = std::stoi(Shown.substr(Note + Open.size(), NoteEnd - Note - Open.size()));
    EXPECT_GT(Hidden, 0);
    EXPECT_TRUE(End.ends_with(Case.Ending)) << End;
    if (!Case.Escaped) {
      EXPECT_EQ(Link.substr(0, Start.size()), Start);
      EXPECT_TRUE(Link.ends_with(End)) << End;
      EXPECT_EQ(CharCount(Start) + Hidden + CharCount(End), CharCount(Link));
    } else {
      EXPECT_TRUE(Start.find("<U+2029><U+200B>") != std::string::npos ||
                  Start.find("<U+2003>") != std::string::npos)
          << Start;
    }
  }
  EXPECT_FALSE(Exists(Path("A")));
  EXPECT_FALSE(Exists(Path("B")));
}

TEST_F(HyperlinkTest, NoOpenerOrShellStartsWithoutAnAddressOrACommand) {
  // A stand-in opener found first on the search path, and a "which" that
  // notes every opener the launcher looks for (it asks before it starts one).
  const std::string Bin = Path("bin"), Probes = Path("probes"), Opened = Path("opened");
  g_mkdir(Bin.c_str(), 0755);
  auto AddScript = [&](const std::string& Name, const std::string& Body) {
    const std::string File = Bin + "/" + Name;
    g_file_set_contents(File.c_str(), ("#!/bin/sh\n" + Body).c_str(), -1, nullptr);
    g_chmod(File.c_str(), 0755);
  };
  AddScript("which", "printf '%s\\n' \"$1\" >> '" + Probes + "'\nexec /usr/bin/which \"$@\"\n");
  AddScript("kde-open", "printf '[%s]\\n' \"$@\" >> '" + Opened + "'\n");
  struct TSearchPath {
    explicit TSearchPath(const std::string& First) : Old(g_getenv("PATH")) {
      g_setenv("PATH", (First + ":" + Old).c_str(), TRUE);
    }
    ~TSearchPath() { g_setenv("PATH", Old.c_str(), TRUE); }
    std::string Old;
  } SearchPath(Bin);

  struct TCase {
    std::string Article;
    int Caret;
    bool Message; // "Error, incorrectly formed hyperlink"
  };
  const TCase Cases[] = {
      {"one  two", 4, true},         // between two blanks
      {"one\n", 4, true},            // at the end, after a line break
      {"one\n\ntwo", 4, true},       // on an empty line
      {"one \ntwo", 4, true},        // after a blank at the end of a line
      {"a [] b", 3, true},           // empty brackets
      {"a \"\" b", 3, true},         // empty quotes
      {"a [   ] b", 4, true},        // brackets around blanks
      {"run [shell:] now", 7, true}, // a shell link without a command
      {"run [shell://   ] now", 7, true},
      {"see [http://] now", 7, false}, // a scheme alone: nothing to open
      {"see [file://] now", 7, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Article);
    ClearModalRecords();
    if (Case.Message) AnswerNextModal("OK");
    FollowLinkAt(Case.Article, Case.Caret);
    ASSERT_EQ(ModalRecords().size(), Case.Message ? 1u : 0u);
    if (Case.Message) {
      EXPECT_EQ(LastModal().Text, "Error, incorrectly formed hyperlink");
    }
    EXPECT_FALSE(Exists(Probes)) << FileText(Probes);
  }

  // A link with an address still reaches the opener, and it is the only one
  // that did.
  FollowLinkAt("see [http://example.invalid/] now", 7);
  EXPECT_EQ(FileText(Probes), "kde-open\n");
  for (int I = 0; I < 1500 && FileText(Opened).empty(); ++I)
    g_usleep(20 * 1000);
  EXPECT_EQ(FileText(Opened), "[http://example.invalid/]\n");
}
