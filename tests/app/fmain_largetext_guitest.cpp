// Titles and article lines of tens of megabytes: GTK lays out a line as a
// whole, so the main window shows such texts cut and must stay responsive.
// The checks are on what is shown, cut, which keeps the window quick; the
// times are only printed (a test does not depend on the machine's speed).
#include "MainWindowTestSupport.h"

#include <chrono>
#include <cstdio>

#include "toolkit/ActnList.h"
#include "toolkit/Menus.h"
#include "toolkit/TreeView.h"

namespace {

constexpr size_t HugeSize = 20'000'000;

// Prose-like text without line breaks.
std::string HugeLine(const std::string& Word) {
  std::string Line;
  Line.reserve(HugeSize + Word.size());
  while (Line.size() < HugeSize)
    Line += Word;
  return Line;
}

// Peak memory of this process since the last ResetPeakMemory, in bytes.
long PeakMemory() {
  std::ifstream Status("/proc/self/status");
  for (std::string Line; std::getline(Status, Line);)
    if (Line.starts_with("VmHWM:")) return std::stol(Line.substr(6)) * 1024;
  return 0;
}

void ResetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

double SecondsSince(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

} // namespace

TEST_F(MainWindowTest, AHugeArticleLineAndAHugeTitleKeepTheWindowResponsive) {
  const std::string Article = HugeLine("lorem ipsum ");
  const std::string Title = HugeLine("title ");
  const std::string File =
      MakeDocument("huge.znt", {{0, "Root", "root"}, {1, "Article", Article}, {1, Title, "small"}});
  const std::string Saved = FileText(File);
  Form().OpenDocument(File);
  PumpEvents();
  TNode* Big = Child(Root(), "Article");
  ASSERT_NE(Big, nullptr);

  // Select the node as the user does, with the arrow key in the tree.
  Form().VTree->SetFocus();
  PumpEvents();
  ResetPeakMemory();
  const long Before = PeakMemory();
  auto Start = std::chrono::steady_clock::now();
  ASSERT_TRUE(SendKey(VK_DOWN));
  PumpEvents();
  const double Selecting = SecondsSince(Start);
  const double Grown = static_cast<double>(PeakMemory() - Before) / static_cast<double>(HugeSize);
  std::printf("Showing a 20 MB line took %.2f s, memory grew %.1f times its size\n", Selecting,
              Grown);
  ASSERT_EQ(Shown(), Big);
  EXPECT_LT(Grown, 8.0);

  // The article is shown cut and read-only; converting it changes nothing.
  TMemo& Memo = *Form().MemoArticle;
  EXPECT_TRUE(Memo.TextCut());
  EXPECT_TRUE(Memo.ReadOnly());
  EXPECT_EQ(Memo.Text(), Article.substr(0, TMemo::MaxShownLineLength) + "\u2026");
  Memo.SetFocus();
  PumpEvents();
  Form().ActionEditSelectAll->Execute();
  Form().ActionFormatToUppercase->Execute();
  PumpEvents();
  ASSERT_TRUE(TypeText("typed")); // reaches nothing
  Form().VTree->SetFocus();
  PumpEvents();
  EXPECT_TRUE(Big->Article->Lines.ToVector() == std::vector<std::string>{Article});

  // The huge title: shown cut in the tree, kept whole in the document.
  Start = std::chrono::steady_clock::now();
  ASSERT_TRUE(SendKey(VK_DOWN));
  PumpEvents();
  const double TitleSelecting = SecondsSince(Start);
  std::printf("Selecting a node with a 20 MB title took %.2f s\n", TitleSelecting);
  ASSERT_NE(Shown(), Big);
  EXPECT_TRUE(Shown()->Title == Title);

  // Saved, the document keeps every byte; the exit does not lay the title out.
  Form().SetModified(true);
  Form().ActionFileSave->Execute();
  PumpEvents();
  EXPECT_FALSE(Modified());
  EXPECT_TRUE(FileText(File) == Saved);
  Start = std::chrono::steady_clock::now();
  Form().MenuExit->Click();
  const double Exiting = SecondsSince(Start);
  const bool Terminated = Application->Terminated();
  RestartApplication();
  std::printf("Exiting took %.2f s\n", Exiting);
  EXPECT_TRUE(Terminated);
}

TEST_F(MainWindowTest, TheWindowGoesWhileItShowsAnArticleCut) {
  const std::string Article(TMemo::MaxShownLineLength + 1, 'x');
  const std::string File = MakeDocument("cut.znt", {{0, "Root", "root"}, {1, "Cut", Article}});
  Form().OpenDocument(File);
  PumpEvents();
  Form().VTree->SetFocus();
  PumpEvents();
  ASSERT_TRUE(SendKey(VK_DOWN));
  PumpEvents();
  ASSERT_TRUE(Form().MemoArticle->TextCut());
  // The fixture frees the window with the cut article still shown.
}
