// Pasting from a clipboard whose owner, another program, answers late: the
// keys typed while the answer is on its way act after the paste, in the
// order typed, whichever editor or command pastes; a node deleted by those
// keys is deleted after its title was pasted, never before.

#include <functional>

#include "e2e/E2ETest.h"
#include "support/SlowClipboardOwner.h"

namespace {

const std::vector<TNodeText> Sample = {{0, "Notes", {"Some text."}}, {1, "Child", {}}};

} // namespace

class PasteJourney : public TE2ETest {
protected:
  TWindow Main;
};

TEST_F(PasteJourney, KeysTypedWhileTheClipboardAnswersActAfterThePaste) {
  struct TCase {
    const char* Name;
    std::function<void()> Prepare;
    std::function<void()> Paste;
    std::function<void()> TypeAhead;   // while the clipboard's owner has not answered
    std::function<void()> AfterAnswer; // then, before the document is saved
    std::vector<TNodeText> Expected;
  };
  const auto Keys = [this](std::vector<std::string> Chords) {
    return [this, Chords] {
      for (const std::string& Chord : Chords)
        Screen->Key(Chord);
    };
  };
  const auto Typed = [this](const std::string& Text) {
    return [this, Text] { Screen->Type(Text); };
  };
  auto With = [](std::function<void(std::vector<TNodeText>&)> Change) {
    std::vector<TNodeText> Nodes = Sample;
    Change(Nodes);
    return Nodes;
  };
  const TCase Cases[] = {
      {"Ctrl+V in the main editor, then letters", Keys({"F12", "ctrl+End"}), Keys({"ctrl+v"}),
       Typed("xyz"), nullptr, With([](auto& N) { N[0].Article = {"Some text.PASTEDxyz"}; })},
      {"Ctrl+V in the main editor, then the next node", Keys({"F12", "ctrl+End"}), Keys({"ctrl+v"}),
       Keys({"alt+Down"}), nullptr, With([](auto& N) { N[0].Article = {"Some text.PASTED"}; })},
      {"paste as hyperlink in the main editor, then letters", Keys({"F12", "ctrl+End"}),
       Keys({"shift+alt+h"}), Typed("xyz"), nullptr,
       With([](auto& N) { N[0].Article = {"Some text.[PASTED]xyz"}; })},
      {"Ctrl+V in an article window, then letters",
       [this] {
         Screen->Key("F11");
         Screen->Key("alt+Down");
         Screen->Key("shift+ctrl+w");
         WaitForFocus("Child", Programs.back().get());
       },
       Keys({"ctrl+v"}), Typed("xyz"), nullptr,
       With([](auto& N) { N[1].Article = {"PASTEDxyz"}; })},
      {"Ctrl+V in the title editor, then letters and Return", Keys({"F11", "F2", "End"}),
       Keys({"ctrl+v"}), Keys({"x", "y", "z", "Return"}), nullptr,
       With([](auto& N) { N[0].Title = "NotesPASTEDxyz"; })},
      {"the node title pasted from the menu, then the node deleted", Keys({"F11", "alt+Down"}),
       [this] {
         ChooseMenu(Main, {"Tree", "Paste", "Node title"});
       },
       Keys({"Delete"}), [this] { Answer("Confirmation", 'y'); },
       With([](auto& N) { N.pop_back(); })},
  };
  WriteQuietSettings();
  int Run = 0;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Document = Path("paste" + std::to_string(++Run) + ".znt");
    WriteFile(Document, DocumentBytes(Sample));
    Main = StartOn(Document);
    TProgram& Program = *Programs.back();
    TSlowClipboardOwner Owner("PASTED", Screen->Name());
    ASSERT_TRUE(Owner.Owns());
    Case.Prepare();

    Case.Paste();
    ASSERT_TRUE(WaitUntil([&] { return Owner.Waiting() > 0; })) << "the program asked for no text";
    Case.TypeAhead();
    Owner.Answer();
    if (Case.AfterAnswer) Case.AfterAnswer();
    Screen->Key("ctrl+s");
    WaitForFileBytes(Document, DocumentBytes(Case.Expected));
    EXPECT_TRUE(Program.Running());
    Program.Kill();
  }
}
