// Following hyperlinks with Ctrl+H: a node link selects its node, a web
// link reaches the desktop's opener with exactly its address, and a shell
// link runs only after the user said yes.

#include <glib.h>
#include <sys/stat.h>

#include "e2e/E2ETest.h"

namespace {

const std::string WebAddress = "http://example.invalid/page?a=1&b=two words";

} // namespace

using LinksJourney = TE2ETest;

TEST_F(LinksJourney, NodeWebAndShellLinksAreFollowedFromTheCaret) {
  WriteQuietSettings();
  // A stand-in for the desktop's opener, found first on the search path; it
  // notes how many arguments it got and what they were.
  g_mkdir_with_parents(Path("bin").c_str(), 0755);
  WriteFile(Path("bin/kde-open"),
            "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$HOME/opened.txt\"\n");
  chmod(Path("bin/kde-open").c_str(), 0755);
  const std::string Declined = Path("declined.txt"), Ran = Path("ran.txt");
  const std::string Document = Path("links.znt");
  std::vector<TNodeText> Expected = {
      {0,
       "Notes",
       {"See [node://Notes/Target] there", "Web [" + WebAddress + "] page",
        "Run [shell:touch " + Declined + "] now", "Run [shell:touch " + Ran + "] too"}},
      {1, "Target", {"target text"}}};
  WriteFile(Document, DocumentBytes(Expected));
  StartOn(Document);
  // Puts the caret just inside the link of the given line of the article.
  auto CaretIntoLink = [&](int Line) {
    Screen->Key("F12");
    Screen->Key("ctrl+Home");
    for (int I = 0; I < Line; ++I)
      Screen->Key("Down");
    for (int I = 0; I < 6; ++I)
      Screen->Key("Right");
  };

  CaretIntoLink(0);
  Screen->Key("ctrl+h");
  Screen->Key("F12");
  Screen->Key("ctrl+Home");
  Screen->Type("reached ");
  Expected[1].Article = {"reached target text"};
  Screen->Key("ctrl+s");
  EXPECT_TRUE(WaitForFileBytes(Document, DocumentBytes(Expected))) << "the node link";

  Screen->Key("alt+Up");
  CaretIntoLink(1);
  Screen->Key("ctrl+h");
  EXPECT_TRUE(WaitForFileBytes(Path("opened.txt"), "1\n" + WebAddress + "\n")) << "the web link";

  CaretIntoLink(2);
  Screen->Key("ctrl+h");
  Answer("Confirmation", 'n');
  // The next link, confirmed: a command run by the first answer would have
  // been started before it.
  WaitForFocus(MainTitle("links.znt"));
  CaretIntoLink(3);
  Screen->Key("ctrl+h");
  Answer("Confirmation", 'y');
  EXPECT_TRUE(WaitUntil([&] { return FileExists(Ran); })) << "the confirmed shell link did not run";
  EXPECT_FALSE(FileExists(Declined)) << "a shell link ran without the user's yes";
}
