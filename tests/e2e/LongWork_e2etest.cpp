// Long work seen from the screen: Save shows the busy cursor, also where the
// pointer rests on the article's text; and a node inserted below
// the levels the tree shows takes the title typed after Insert, however far
// ahead of the program it was typed.

#include "e2e/E2ETest.h"

namespace {

const std::vector<TNodeText> Small = {{0, "Notes", {"notes 1"}}, {1, "alpha", {"alpha 1"}}};

} // namespace

class LongWorkJourney : public TE2ETest {};

// The busy cursor's name differs between cursor themes: it shows as another
// cursor than the article's I-beam, which comes back after the work.
TEST_F(LongWorkJourney, SaveShowsTheBusyCursorOverTheArticle) {
  WriteQuietSettings();
  const std::string Document = Path("notes.znt");
  WriteFile(Document, DocumentBytes(Small));
  const TWindow Main = StartOn(Document);
  Screen->Key("F12");
  Screen->Type("Zq");
  // The pointer comes to rest on the article: the I-beam shows (typing hid it).
  RestPointerOnArticle(Main);
  TCursorRecorder Cursors(Screen->Name());
  Screen->Key("ctrl+s");
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(Document).find("Zq") != std::string::npos; }))
      << "Ctrl+S wrote nothing";
  Screen->Settle();
  // The busy cursor may be set more than once (over the article and over the
  // whole window); it ends with the I-beam.
  const std::vector<std::string> Shown = Cursors.Shown();
  ASSERT_GE(Shown.size(), 2u) << "saving showed:" << Listed(Shown);
  EXPECT_NE(Shown.front(), "xterm") << "saving showed:" << Listed(Shown);
  EXPECT_EQ(Shown.back(), "xterm") << "saving showed:" << Listed(Shown);
}

TEST_F(LongWorkJourney, ANodeBelowTheShownLevelsTakesTheTitleTypedAfterInsert) {
  WriteQuietSettings();
  // One chain of 300 levels; the tree shows the first 256.
  std::vector<TNodeText> Chain;
  for (int Level = 0; Level < 300; ++Level)
    Chain.push_back({Level, "L" + std::to_string(Level), {"article of L" + std::to_string(Level)}});
  const std::string Document = Path("deep.znt");
  WriteFile(Document, DocumentBytes(Chain));
  StartOn(Document);

  // Down the chain to the last level shown, L255.
  for (int Level = 0; Level < 255; ++Level)
    Screen->Key("alt+Right");
  Screen->Key("F11");
  Screen->Settle();
  // Insert and the title typed at once, all waiting while the program is busy.
  Screen->HoldInput(Programs.back()->Pid());
  Screen->Key("Insert");
  Screen->Type("Typed deep");
  Screen->Key("Return");
  Screen->ReleaseInput();
  Screen->Key("ctrl+s");
  EXPECT_TRUE(WaitUntil([&] {
    return ReadFile(Document).find("\r\nTyped deep\r\n256\r\n") != std::string::npos;
  })) << "the node at level 256 did not get the title typed";
}
