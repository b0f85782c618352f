#include "model/classZNTDatabase.h"

#include <csignal>
#include <cstring>
#include <glib.h>
#include <map>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "DocumentTestSupport.h"
#include "ModelTestSupport.h"
#include "model/Exceptions.h"

namespace {

using Strings = std::vector<std::string>;
const std::string Version = "<Lumivex Velm version 5.0>";
const std::string Marker = "<end node> 5P9i0s8y19Z";

struct DatabaseTest : ::testing::Test {
  // Loads Text (written to a fresh .znt file) into Db and describes the tree.
  Strings Load(const std::string& Text, const std::string& Name = "doc.znt") {
    WriteBytes(Temp.Path(Name), Text);
    Db.Close();
    Db.LoadFromFile(Temp.Path(Name));
    return DescribeTree(Db.Tree->Root);
  }
  TTempFolder Temp;
  TZNTDatabase Db;
};

} // namespace

TEST_F(DatabaseTest, WritesTheDocumentedLayoutByteForByte) {
  Db.New();
  TNode* A = Db.Tree->Root;
  A->Title = "A";
  A->TitleEncoding = 1;
  A->Article->Encoding = 1;
  A->Article->SetText("x\ny");
  TNode* B = A->AddChildWithArticle("B", "");
  B->TitleEncoding = 1;
  B->Article->Encoding = 1;
  Db.SaveAs(Temp.Path("out.znt"));
  std::string Expected = ReadBytes(LV_FIXTURES "/two-nodes.znt");
  EXPECT_EQ(ReadBytes(Temp.Path("out.znt")), Expected);

  Strings Tree = Load(Expected);
  EXPECT_EQ(Tree, (Strings{"0|0|A|1|1|x|y", "1|1|B|1|1"}));
  EXPECT_EQ(Db.Ec1, 1);
  EXPECT_EQ(Db.Ec2, 1);
}

TEST_F(DatabaseTest, ReaderEdgeCases) {
  const std::string H = CRLFLines({Version, "ec1=1", "ec2=1"});
  auto Node = [](const std::string& Title, const std::string& Level, Strings Lines = {}) {
    Strings Block = {"dt=Text", "ecn=0", "eca=0", "<node>", Title, Level};
    Block.insert(Block.end(), Lines.begin(), Lines.end());
    Block.push_back(Marker);
    return CRLFLines(Block);
  };
  struct Row {
    const char* What;
    std::string Text;
    Strings Tree;
  };
  const Row Rows[] = {
      {"empty file", "", {"0|0|(New node)|0|0"}},
      {"version line only", Version + "\r\n", {"0|0|(New node)|0|0"}},
      {"trailing blank lines dropped, middle kept",
       H + Node("r", "0", {"a", "", "b", " \t", "", "\x01"}),
       {"0|0|r|0|0|a||b"}},
      {"one empty line", H + Node("r", "0", {"", ""}), {"0|0|r|0|0"}},
      {"marker inside an article ends it",
       H + Node("r", "0", {"a", Marker, "junk", "ecn=4", "<node>", "t", "1", "z"}),
       {"0|0|r|0|0|a", "1|1|t|4|0|z"}},
      {"empty line after the last marker",
       H + Node("r", "0") + "\r\n",
       {"0|0|r|0|0", "1|1|(New node)|0|0"}},
      {"levels 0 1 3 2",
       H + Node("r", "0") + Node("a", "1") + Node("b", "3") + Node("c", "2"),
       {"0|0|r|0|0", "1|1|a|0|0", "2|2|b|0|0", "2|2|c|0|0"}},
      {"level 0 again and level -1",
       H + Node("r", "0") + Node("a", "0") + Node("b", "-1") + Node("c", "x"),
       {"0|0|r|0|0", "1|1|a|0|0", "2|2|b|0|0", "1|1|c|0|0"}},
      {"blanks around key and value",
       H + CRLFLines({"  ECN = 3 ", "EcA=\t7", "<node>", "t", "0", Marker}),
       {"0|0|t|3|7"}},
      {"header without node marker",
       H + CRLFLines({"dt=Text", "t", "0", "ecn=5", "x"}),
       {"0|0|(New node)|0|0"}},
      {"article without end marker",
       H + CRLFLines({"<node>", "t", "0", "a", "b"}),
       {"0|0|t|0|0|a|b"}},
      {"LF and CR line ends", Version + "\n<node>\rt\n0\r\na\rb\n", {"0|0|t|0|0|a|b"}},
      {"any first line", "whatever\r\n<node>\r\nt\r\n0\r\n", {"0|0|t|0|0"}},
      {"root level not a number",
       CRLFLines({"<node>", "t", "zero", Marker}) + Node("c", "1"),
       {"0|1|t|0|0", "1|2|c|0|0"}},
  };
  for (const Row& R : Rows)
    EXPECT_EQ(Load(R.Text), R.Tree) << R.What;
}

TEST_F(DatabaseTest, NodeNumbersFromTheFile) {
  Load(CRLFLines({Version, "id=7", "<node>", "r", "0", Marker, "id=x",   "<node>", "a", "1",
                  Marker,  "id=3", "<node>", "b", "1", Marker, "<node>", "c",      "1", Marker}));
  TNode* Root = Db.Tree->Root;
  EXPECT_EQ(Root->ID, 7);
  EXPECT_EQ(Root->FirstChild->ID, 8);
  EXPECT_EQ(Root->FirstChild->NextSibling->ID, 3);
  EXPECT_EQ(Root->FirstChild->NextSibling->NextSibling->ID, 9);
  EXPECT_EQ(Root->AddChild()->ID, 10);
}

TEST_F(DatabaseTest, NumbersFromTheFileCountForTheNumbering) {
  // Numbers given twice, a negative one and one far above the others: deleting
  // one of two nodes with the largest number leaves it in use; deleting the
  // far one gives the next new node the largest number below it plus one.
  auto Block = [](const std::string& Id, const std::string& Title, const std::string& Level) {
    Strings Lines;
    if (!Id.empty()) Lines.push_back("id=" + Id);
    for (const std::string& Line : {std::string("<node>"), Title, Level, Marker})
      Lines.push_back(Line);
    return Lines;
  };
  Strings Lines{Version};
  for (const Strings& Node :
       {Block("-4", "r", "0"), Block("2000000000", "far", "1"), Block("40", "a", "1"),
        Block("40", "b", "2"), Block("-9", "c", "1"), Block("", "d", "1")})
    Lines.insert(Lines.end(), Node.begin(), Node.end());
  Load(CRLFLines(Lines));
  TTree& Tree = *Db.Tree;
  TNode* Far = Tree.Root->FirstChild;
  TNode* A = Far->NextSibling;
  TNode* D = A->NextSibling->NextSibling;
  EXPECT_EQ(D->ID, 2000000001);
  Tree.DeleteNode(D);
  EXPECT_EQ(Tree.MaxNodeID(), 2000000000);
  Tree.DeleteNode(Far);
  EXPECT_EQ(Tree.MaxNodeID(), 40);
  Tree.DeleteNode(A->FirstChild); // one of the two nodes numbered 40
  EXPECT_EQ(Tree.Root->AddChild()->ID, 41);
  Tree.DeleteNode(A->NextSibling->NextSibling); // the 41 just added
  Tree.DeleteNode(A);
  EXPECT_EQ(Tree.MaxNodeID(), -4);
  EXPECT_EQ(Tree.Root->AddChild()->ID, -3);
  EXPECT_EQ(Tree.Numbers().Sorted(), (std::vector<int32_t>{-9, -4, -3}));
  Db.Close();
  EXPECT_TRUE(Tree.Numbers().Empty());
}

TEST_F(DatabaseTest, HeaderValuesAreKeptAndWrittenBack) {
  Load(CRLFLines({Version, "ec1=5", "ec2=9", "<node>", "r", "0"}));
  EXPECT_EQ(Db.Ec1, 5);
  EXPECT_EQ(Db.Ec2, 9);
  Db.SaveCopyAs(Temp.Path("copy"));
  EXPECT_EQ(ReadBytes(Temp.Path("copy.znt")).rfind(CRLFLines({Version, "ec1=5", "ec2=1"}), 0), 0u);
}

TEST_F(DatabaseTest, WritesEveryDepth) {
  Db.New();
  TNode* Node = Db.Tree->Root;
  for (int I = 1; I <= 102; ++I)
    Node = Node->AddChildWithArticle("n" + std::to_string(I), "t");
  Db.SaveAs(Temp.Path("deep.znt"));
  Db.Close();
  Db.LoadFromFile(Temp.Path("deep.znt"));
  Strings Tree = DescribeTree(Db.Tree->Root);
  ASSERT_EQ(Tree.size(), 103u);
  EXPECT_EQ(Tree.back(), "102|102|n102|0|0|t");
}

TEST_F(DatabaseTest, LoadRefusesOtherNamesAndKeepsTheDocument) {
  Load(CRLFLines({"<node>", "keep", "0"}));
  EXPECT_EQ(MessageOf([&] { Db.LoadFromFile("notes.txt"); }), "Not a Lumivex file: notes.txt");
  EXPECT_EQ(Db.Tree->Root->Title, "keep");
  EXPECT_EQ(Db.FileName, Temp.Path("doc.znt"));
}

TEST_F(DatabaseTest, WritableFilesAreLockedUntilClosed) {
  Load(CRLFLines({"<node>", "t", "0"}));
  std::string Lock = Temp.Path("doc.znt.lck");
  EXPECT_FALSE(Db.ReadOnly);
  EXPECT_EQ(ReadBytes(Lock), "\xA0\x15\x39\x7C");
  EXPECT_EQ(Db.FileSize, 14);

  TZNTDatabase Other;
  EXPECT_EQ(MessageOf([&] { Other.LoadFromFile(Temp.Path("doc.znt")); }),
            TDRLockFile::LockedMessage(Temp.Path("doc.znt")));
  EXPECT_EQ(MessageOf([&] { Db.ImportFile(Temp.Path("doc.znt"), Db.Tree->Root); }),
            "Cannot import this file into itself");
  // Another form of the same path reaches the same lock file.
  EXPECT_EQ(MessageOf([&] { Db.ImportFile(Temp.Folder + "/./doc.znt", Db.Tree->Root); }),
            TDRLockFile::LockedMessage(Temp.Path("doc.znt")));

  Db.Close();
  EXPECT_FALSE(std::filesystem::exists(Lock));
  EXPECT_TRUE(Db.ReadOnly);
  EXPECT_EQ(Db.Tree->Root, nullptr);
  EXPECT_EQ(Db.Articles->Count(), 0u);
}

TEST_F(DatabaseTest, ReadOnlyFilesTakeNoLock) {
  WriteBytes(Temp.Path("ro.znt"), CRLFLines({"<node>", "t", "0"}));
  chmod(Temp.Path("ro.znt").c_str(), 0444);
  WriteBytes(Temp.Path("ro.znt.lck"), "someone else's");
  Db.LoadFromFile(Temp.Path("ro.znt"));
  EXPECT_TRUE(Db.ReadOnly);
  EXPECT_EQ(Db.Tree->Root->Title, "t");
  Db.SaveToFile(Temp.Path("export.znt"), Db.Tree->Root);
  EXPECT_TRUE(Db.ReadOnly);
  Db.Close();
  EXPECT_EQ(ReadBytes(Temp.Path("ro.znt.lck")), "someone else's");
}

TEST_F(DatabaseTest, LoadingAMissingFileLeavesAnEmptyDocument) {
  EXPECT_EQ(MessageOf([&] { Db.LoadFromFile(Temp.Path("missing.znt")); }), "File not open");
  EXPECT_EQ(Db.FileName, Temp.Path("missing.znt"));
  EXPECT_TRUE(Db.ReadOnly);
  EXPECT_EQ(DescribeTree(Db.Tree->Root), (Strings{"0|0|(New node)|0|0"}));
  EXPECT_FALSE(std::filesystem::exists(Temp.Path("missing.znt.lck")));
}

TEST_F(DatabaseTest, SaveAsAndSaveCopyAs) {
  Db.New();
  EXPECT_EQ(DescribeTree(Db.Tree->Root), (Strings{"0|0|(New node)|0|0"}));
  EXPECT_EQ(Db.Ec1, 1);
  EXPECT_TRUE(Db.ReadOnly);
  EXPECT_FALSE(Db.HasFileName());

  Db.SaveAs(Temp.Path("a"));
  EXPECT_EQ(Db.FileName, Temp.Path("a.znt"));
  EXPECT_FALSE(Db.ReadOnly);
  EXPECT_TRUE(std::filesystem::exists(Temp.Path("a.znt")));
  Db.SaveAs(Temp.Path("b.ZNT"));
  EXPECT_EQ(Db.FileName, Temp.Path("b.ZNT"));
  Db.SaveCopyAs(Temp.Path("c"));
  EXPECT_TRUE(std::filesystem::exists(Temp.Path("c.znt")));
  EXPECT_EQ(Db.FileName, Temp.Path("b.ZNT"));
  EXPECT_TRUE(Db.IsCurrentFile(Temp.Path("b.ZNT")));
  EXPECT_FALSE(Db.IsCurrentFile(Temp.Path("b.znt")));

  WriteBytes(Temp.Path("file"), "x");
  EXPECT_EQ(MessageOf([&] { Db.SaveAs(Temp.Path("file/d")); }),
            std::string("File not open: ") + strerror(ENOTDIR));
  EXPECT_EQ(Db.FileName, Temp.Path("b.ZNT"));
  EXPECT_FALSE(Db.ReadOnly);
  Db.SaveToFile(" \t", Db.Tree->Root); // a blank name does nothing
}

// A copy is written under the completed name, and never over a document
// that an instance holds (its lock file is beside it).
TEST_F(DatabaseTest, SaveCopyAsRefusesTheCompletedNameThatALockHolds) {
  Db.New();
  const std::string Held = Temp.Path("held.znt");
  WriteBytes(Held, "another instance's document");
  WriteBytes(Held + ".lck", "");
  EXPECT_EQ(MessageOf([&] { Db.SaveCopyAs(Temp.Path("held")); }), TDRLockFile::LockedMessage(Held));
  EXPECT_EQ(ReadBytes(Held), "another instance's document");
}

// A copy holds the lock of the file it writes, that file itself at the end
// of any links, from before its first byte until it is in place: another
// instance that opens the file meanwhile is refused as by an open document
// (it would show the older contents, and save them over the copy later).
// The lock goes when the write ends, whether it succeeded or failed.
TEST_F(DatabaseTest, ACopyHoldsItsTargetsLockWhileItIsWritten) {
  Db.New();
  for (uint32_t I = 0; I < TZNTDatabase::NodesPerWorkStep * 2; ++I)
    Db.Tree->Root->AddChildWithArticle("copied " + std::to_string(I), "text");
  std::filesystem::create_directory(Temp.Path("sub"));
  const std::string Target = Temp.Path("sub/backup.znt");
  const std::string Older = CRLFLines({"<node>", "older", "0"});
  WriteBytes(Target, Older);
  std::filesystem::create_symlink("sub/backup.znt", Temp.Path("link.znt"));
  auto FilesInSub = [&] {
    Strings Names;
    for (auto& E : std::filesystem::directory_iterator(Temp.Path("sub")))
      Names.push_back(E.path().filename());
    return Names;
  };

  Strings Refusals;
  Db.OnWorkStep = [&] {
    TZNTDatabase Other;
    Refusals.push_back(MessageOf([&] { Other.LoadFromFile(Temp.Path("link.znt")); }));
  };
  Db.SaveCopyAs(Temp.Path("link"));
  Db.OnWorkStep = nullptr;
  ASSERT_FALSE(Refusals.empty());
  EXPECT_EQ(Refusals, Strings(Refusals.size(), TDRLockFile::LockedMessage(Target)));
  EXPECT_NE(ReadBytes(Target).find("copied 8191"), std::string::npos);
  EXPECT_EQ(FilesInSub(), Strings{"backup.znt"});

  // A write cut short by the file-size limit.
  WriteBytes(Target, Older);
  const std::string Result = RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit Limit = {65536, 65536};
    setrlimit(RLIMIT_FSIZE, &Limit);
    Db.SaveCopyAs(Temp.Path("link"));
    return std::string("copied");
  });
  EXPECT_EQ(Result, "exception: " + std::string(strerror(EFBIG)));
  EXPECT_EQ(ReadBytes(Target), Older);
  EXPECT_EQ(FilesInSub(), Strings{"backup.znt"});
}

TEST_F(DatabaseTest, ImportCopiesTheOtherTreeAndReleasesItsLock) {
  WriteBytes(Temp.Path("other.znt"),
             CRLFLines({"<node>", "o", "0", "line", Marker, "eca=1", "<node>", "o1", "1"}));
  Db.New();
  TNode* Copy = Db.ImportFile(Temp.Path("other.znt"), Db.Tree->Root);
  EXPECT_EQ(DescribeTree(Copy), (Strings{"0|1|o|0|0|line", "1|2|o1|0|0"}));
  EXPECT_EQ(Copy->Parent, Db.Tree->Root);
  EXPECT_FALSE(std::filesystem::exists(Temp.Path("other.znt.lck")));
  EXPECT_EQ(MessageOf([&] { Db.ImportFile(Temp.Path("other.txt"), Db.Tree->Root); }),
            "Not a Lumivex file: " + Temp.Path("other.txt"));
}

TEST_F(DatabaseTest, ProgressAndClearNotifications) {
  std::vector<std::pair<int64_t, int64_t>> Steps;
  std::string Said;
  int Cleared = 0;
  Db.OnProgress = [&](int64_t Position, int64_t Total, const std::string& M) {
    Steps.emplace_back(Position, Total);
    Said = M;
  };
  Db.OnClear = [&] { ++Cleared; };
  std::string Text = CRLFLines({"<node>", "r", "0", Marker, "<node>", "a", "1", Marker});
  Load(Text);
  EXPECT_EQ(Said, "Reading: doc.znt");
  int64_t Size = static_cast<int64_t>(Text.size());
  EXPECT_EQ(Steps, (std::vector<std::pair<int64_t, int64_t>>{{Size / 2, Size}, {Size, Size}}));
  EXPECT_GE(Cleared, 1);
}

// The window paints in the work steps: they come while a file is read (the
// tree still partly built) and while it is written (the file not yet in place).
TEST_F(DatabaseTest, WorkStepsComeWhileAFileIsReadOrWritten) {
  const uint32_t Children = TZNTDatabase::NodesPerWorkStep * 5 / 2;
  Db.New();
  for (uint32_t I = 0; I < Children; ++I)
    Db.Tree->Root->AddChildWithArticle("n" + std::to_string(I), "text");
  const std::string File = Temp.Path("large.znt");
  std::vector<std::string> Steps;
  Db.OnWorkStep = [&] {
    Steps.push_back(g_file_test(File.c_str(), G_FILE_TEST_EXISTS) ? "file in place" : "writing");
  };
  Db.SaveAs(File);
  ASSERT_FALSE(Steps.empty());
  EXPECT_EQ(Steps, Strings(Steps.size(), "writing"));

  Steps.clear();
  auto NodesRead = [&] {
    int32_t Nodes = 0;
    int64_t Characters = 0;
    Db.Tree->Root->GetSubtreeStatistics(Nodes, Characters);
    return static_cast<uint32_t>(Nodes);
  };
  Db.OnWorkStep = [&] {
    const bool Partial = NodesRead() <= Children;
    Steps.push_back(Partial && Db.IsReading() ? "reading" : "all read");
  };
  Db.Close();
  Db.LoadFromFile(File);
  ASSERT_FALSE(Steps.empty());
  EXPECT_EQ(Steps, Strings(Steps.size(), "reading"));
  EXPECT_EQ(NodesRead(), Children + 1);
  EXPECT_FALSE(Db.IsReading());

  // A read that fails part way leaves no "reading" state behind.
  Db.OnWorkStep = [] { throw Exception("read cut short"); };
  Db.Close();
  EXPECT_THROW(Db.LoadFromFile(File), Exception);
  EXPECT_FALSE(Db.IsReading());
}

TEST_F(DatabaseTest, RandomTreesSurviveARoundTrip) {
  std::mt19937 Random(20240614);
  const Strings Pieces = {"a", "Z", " ", "\t", "é", "€", "𝄞", "ß", "x y", "=", "<node>", "0", "/"};
  auto Text = [&](int MaxPieces) {
    std::string S;
    for (int I = Random() % (MaxPieces + 1); I > 0; --I)
      S += Pieces[Random() % Pieces.size()];
    return S;
  };
  for (int Round = 0; Round < 20; ++Round) {
    Db.New();
    Db.Ec1 = static_cast<int32_t>(Random() % 100);
    std::vector<TNode*> Nodes = {Db.Tree->Root};
    for (int I = 0; I < 60; ++I) {
      Strings Lines;
      for (int L = Random() % 5; L > 0; --L)
        Lines.push_back(Random() % 4 ? Text(6) : "");
      std::string Article;
      for (const std::string& L : Lines)
        Article += L + "\r\n";
      TNode* N = Nodes[Random() % Nodes.size()]->AddChildWithArticle(Text(5), Article);
      N->TitleEncoding = static_cast<int32_t>(Random() % 3);
      N->Article->Encoding = static_cast<int32_t>(Random() % 3) - 1;
      Nodes.push_back(N);
    }
    // The format drops an article's trailing blank lines; nothing else changes.
    for (TNode* N : Nodes)
      N->Article->Lines.DeleteTrailingBlankLines();
    Strings Before = DescribeTree(Db.Tree->Root);
    int32_t Ec1 = Db.Ec1;
    Db.SaveAs(Temp.Path("random.znt"));
    Db.Close();
    Db.LoadFromFile(Temp.Path("random.znt"));
    EXPECT_EQ(DescribeTree(Db.Tree->Root), Before) << "round " << Round;
    EXPECT_EQ(Db.Ec1, Ec1);
    Db.Close();
  }
}

TEST_F(DatabaseTest, BadInputLoadsWithoutACrash) {
  std::mt19937 Random(7);
  std::string Noise(300000, '\0');
  for (char& C : Noise)
    C = static_cast<char>(Random());
  Strings Tree = Load(Noise, "noise.znt");
  EXPECT_GE(Tree.size(), 1u);

  Tree = Load("just some text\nwithout any markers\n", "plain.znt");
  EXPECT_EQ(Tree, (Strings{"0|0|(New node)|0|0"}));

  std::string Huge(50u << 20, 'h');
  Load(CRLFLines({"<node>", "t", "0", Huge, "end"}), "huge.znt");
  ASSERT_EQ(Db.Tree->Root->Article->Lines.Count(), 2u);
  EXPECT_EQ(Db.Tree->Root->Article->Lines[0].size(), Huge.size());
  Db.Close();

  std::string Nul("ti\0tle", 6);
  Tree = Load(CRLFLines({"<node>", Nul, "0", std::string("a\0b", 3)}), "nul.znt");
  EXPECT_EQ(Tree, (Strings{"0|0|" + Nul + "|0|0|" + std::string("a\0b", 3)}));
  Db.SaveAs(Temp.Path("nul-again.znt"));
  EXPECT_EQ(ReadBytes(Temp.Path("nul-again.znt")).find(Nul) != std::string::npos, true);
}

TEST_F(DatabaseTest, ASaveThatFailsPartWayKeepsTheOldFile) {
  Db.New();
  for (int I = 0; I < 2000; ++I)
    Db.Tree->Root->AddChildWithArticle("node", std::string(100, 'x'));
  Db.SaveAs(Temp.Path("doc.znt"));
  std::string Old = ReadBytes(Temp.Path("doc.znt"));
  Db.Tree->Root->AddChildWithArticle("more", "changed");

  std::string Result = RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit Limit = {65536, 65536};
    setrlimit(RLIMIT_FSIZE, &Limit);
    Db.SaveAs(Temp.Path("doc.znt"));
    return std::string("saved");
  });
  EXPECT_EQ(Result, "exception: File too large");
  EXPECT_EQ(ReadBytes(Temp.Path("doc.znt")), Old);
  size_t Entries = 0;
  for ([[maybe_unused]] auto& E : std::filesystem::directory_iterator(Temp.Folder))
    ++Entries;
  EXPECT_EQ(Entries, 2u); // the document and its lock
}

TEST_F(DatabaseTest, ALoadThatFailsAfterLockingReleasesTheLockOnClose) {
  // A file its owner may write but not read passes the writable probe and is
  // locked, but cannot be read (tests run as root: the owner is nobody).
  chmod(Temp.Folder.c_str(), 0755);
  const std::string Folder = Temp.Path("own");
  std::filesystem::create_directory(Folder);
  const std::string File = Folder + "/unreadable.znt";
  WriteBytes(File, CRLFLines({"<node>", "t", "0"}));
  ASSERT_EQ(chown(Folder.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown(File.c_str(), 65534, 65534), 0);
  chmod(File.c_str(), 0200);
  const std::string Result = RunInChild([&] {
    BecomeNobody();
    TZNTDatabase Document;
    std::string Steps = MessageOf([&] { Document.LoadFromFile(File); });
    Steps += Document.ReadOnly ? "|read-only" : "|writable";
    Steps += std::filesystem::exists(File + ".lck") ? "|locked" : "|not locked";
    Document.Close();
    Steps += std::filesystem::exists(File + ".lck") ? "|locked" : "|not locked";
    return Steps;
  });
  EXPECT_EQ(Result, "File not open|writable|locked|not locked");
}

// A name that leads to something other than a regular file is refused before
// any lock is taken, whether it is opened or written: a device never ends, a
// pipe waits for a writer, and nothing may be made beside them (/dev/zero.lck).
TEST_F(DatabaseTest, OnlyARegularFileIsADocument) {
  const std::string Document = Temp.Path("doc.znt");
  Load(CRLFLines({"<node>", "kept", "0"}));
  const std::string Pipe = Temp.Path("pipe.znt"), Folder = Temp.Path("folder.znt");
  const std::string Zero = Temp.Path("zero.znt"), Device = Temp.Path("device.znt");
  const std::string LinkToDevice = Temp.Path("link.znt");
  ASSERT_EQ(mkfifo(Pipe.c_str(), 0644), 0);
  std::filesystem::create_directory(Folder);
  std::filesystem::create_symlink("/dev/zero", Zero);
  // A device of the test's own, to write at and to look for a lock beside.
  const bool HaveDevice = mknod(Device.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
  std::filesystem::create_symlink(Device, LinkToDevice);
  auto Refusal = [](const std::string& Name, const std::string& Kind, bool Saving) {
    return "Not a regular file: " + Name + "\n\nIt is " + Kind +
           (Saving ? "; a document can only be saved as a regular file."
                   : "; only a regular file can be opened as a document.");
  };
  struct TCase {
    std::string Name, Kind;
    bool Write; // written in this test too (never /dev/zero)
    bool NeedsDevice;
  };
  const TCase Cases[] = {{Pipe, "a pipe", true, false},
                         {Folder, "a folder", true, false},
                         {Zero, "a device", false, false},
                         {Device, "a device", true, true},
                         {LinkToDevice, "a device", true, true}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    if (Case.NeedsDevice && !HaveDevice) continue;
    EXPECT_EQ(MessageOf([&] { Db.LoadFromFile(Case.Name); }), Refusal(Case.Name, Case.Kind, false));
    // No lock was taken: the document keeps its own, and nothing lies beside
    // the name or the file it leads to.
    EXPECT_EQ(Db.LockFile->FileName, Document);
    EXPECT_TRUE(Db.LockFile->Held);
    EXPECT_FALSE(std::filesystem::exists(Case.Name + ".lck"));
    EXPECT_FALSE(std::filesystem::exists(Device + ".lck"));
    EXPECT_EQ(Db.FileName, Document);
    EXPECT_EQ(Db.Tree->Root->Title, "kept");
    if (!Case.Write) continue;
    const auto Type = std::filesystem::symlink_status(Case.Name).type();
    for (const auto& Save : std::vector<std::function<void()>>{
             [&] { Db.SaveAs(Case.Name); }, [&] { Db.SaveCopyAs(Case.Name); },
             [&] { Db.SaveToFile(Case.Name, Db.Tree->Root); }})
      EXPECT_EQ(MessageOf(Save), Refusal(Case.Name, Case.Kind, true));
    EXPECT_EQ(std::filesystem::symlink_status(Case.Name).type(), Type);
    EXPECT_TRUE(!HaveDevice || std::filesystem::is_character_file(Device));
    EXPECT_FALSE(std::filesystem::exists(Case.Name + ".lck"));
    EXPECT_EQ(Db.FileName, Document);
    EXPECT_EQ(Db.LockFile->FileName, Document);
  }
}

// A save that cannot start its new file keeps the words "File not open" and
// says why, in the system's words.
TEST_F(DatabaseTest, ASaveThatCannotStartItsFileSaysWhy) {
  chmod(Temp.Folder.c_str(), 0755);
  const std::string Shared = Temp.Path("shared"), Closed = Temp.Path("closed");
  std::filesystem::create_directory(Shared);
  std::filesystem::create_directory(Closed);
  chmod(Shared.c_str(), 0777);
  WriteBytes(Shared + "/roots.znt", CRLFLines({"<node>", "root's", "0"}));
  WriteBytes(Temp.Path("plain"), "a file, not a folder");
  struct TCase {
    const char* Name;
    std::string Target;
    bool AsNobody; // tests run as root, whom permission bits do not stop
    int Error;
  };
  const TCase Cases[] = {
      {"a file the user may not write", Shared + "/roots.znt", true, EACCES},
      {"a folder the user may not write", Closed + "/new.znt", true, EACCES},
      {"a folder that is gone", Temp.Path("gone/new.znt"), false, ENOENT},
      {"a parent that is a file", Temp.Path("plain/new.znt"), false, ENOTDIR},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Result = RunInChild([&] {
      if (Case.AsNobody) BecomeNobody();
      TZNTDatabase Document;
      Document.New();
      std::string Said = MessageOf([&] { Document.SaveAs(Case.Target); });
      Said += "|" + MessageOf([&] { Document.SaveCopyAs(Case.Target); });
      return Said + "|" + Document.FileName;
    });
    const std::string Expected = std::string("File not open: ") + strerror(Case.Error);
    EXPECT_EQ(Result, Expected + "|" + Expected + "|");
    EXPECT_FALSE(std::filesystem::exists(Case.Target + ".lck"));
  }
  EXPECT_EQ(ReadBytes(Shared + "/roots.znt"), CRLFLines({"<node>", "root's", "0"}));

  // Save of an open document whose folder was removed meanwhile.
  std::filesystem::create_directory(Temp.Path("sub"));
  WriteBytes(Temp.Path("sub/doc.znt"), CRLFLines({"<node>", "t", "0"}));
  Db.LoadFromFile(Temp.Path("sub/doc.znt"));
  std::filesystem::remove_all(Temp.Path("sub"));
  EXPECT_EQ(MessageOf([&] { Db.SaveAs(Db.FileName); }),
            std::string("File not open: ") + strerror(ENOENT));
  EXPECT_FALSE(Db.ReadOnly);
}

TEST_F(DatabaseTest, LineBreaksNeverReachATitle) {
  // A depth-3 node whose title was given a line break, with a child and a sibling.
  Db.New();
  Db.Tree->Root->SetTitle("root");
  TNode* Depth2 = Db.Tree->Root->AddChildWithArticle("a", "")->AddChildWithArticle("b", "");
  TNode* Pasted = Depth2->AddChildWithArticle("", "article");
  Pasted->SetTitle("pasted\ntitle");
  Pasted->AddChildWithArticle("child", "c");
  Depth2->AddChildWithArticle("sibling", "s");
  // Imported file names reach the tree the same way.
  Db.Tree->Root->AddChildWithArticle("file\r\nname\r.txt", "");
  EXPECT_EQ(Pasted->Title, "pasted title");
  const Strings Before = DescribeTree(Db.Tree->Root, false);
  EXPECT_EQ(Before.back(), "1||file  name .txt|0|0");

  Db.SaveAs(Temp.Path("titles.znt"));
  const std::string Saved = ReadBytes(Temp.Path("titles.znt"));
  Db.Close();
  Db.LoadFromFile(Temp.Path("titles.znt"));
  EXPECT_EQ(DescribeTree(Db.Tree->Root, false), Before);
  Db.SaveAs(Temp.Path("titles.znt"));
  EXPECT_EQ(ReadBytes(Temp.Path("titles.znt")), Saved);
}

TEST_F(DatabaseTest, NodesTheFormatCannotStoreStopTheSaveAndKeepTheFile) {
  struct Row {
    const char* What;
    std::string Title;
    std::string Article;
    std::string Message;
  };
  const std::string CannotStore = ", which a document file cannot store.\n\n";
  const Row Rows[] = {
      {"title with LF", "two\nlines", "",
       "The title of the node \"/r/two\nlines\" holds a line break" + CannotStore +
           "The file was not saved."},
      {"title with CR", "two\rlines", "",
       "The title of the node \"/r/two\rlines\" holds a line break" + CannotStore +
           "The file was not saved."},
  };
  const std::string ArticleMessage =
      "The article of the node \"/r/x\" has a line \"" + Marker + "\"" + CannotStore +
      "Please change that line and save again. The file was not saved.";
  const Strings MarkerArticles = {Marker, "a\n" + Marker, Marker + "\nb", "a\r\n" + Marker + "\nb"};

  Db.New();
  Db.Tree->Root->SetTitle("r");
  TNode* Node = Db.Tree->Root->AddChildWithArticle("x", "kept");
  Db.SaveAs(Temp.Path("doc.znt"));
  const std::string Old = ReadBytes(Temp.Path("doc.znt"));
  auto ExpectRefused = [&](const std::string& What, const std::string& Expected) {
    EXPECT_EQ(MessageOf([&] { Db.SaveAs(Temp.Path("doc.znt")); }), Expected) << What;
    EXPECT_EQ(ReadBytes(Temp.Path("doc.znt")), Old) << What;
    // The document and its lock.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Temp.Folder), {}), 2) << What;
  };
  for (const Row& R : Rows) {
    Node->Title = R.Title; // past the setter, as nothing in the program does
    ExpectRefused(R.What, R.Message);
  }
  Node->SetTitle("x");
  for (const std::string& Text : MarkerArticles) {
    Node->Article->SetText(Text);
    ExpectRefused(Text, ArticleMessage);
  }

  // Lines that only look like the marker are stored and read back unchanged.
  const Strings NearMarkers = {Marker + " ", " " + Marker, "x" + Marker, "<end node>"};
  Node->Article->Lines.Clear();
  for (const std::string& Line : NearMarkers)
    Node->Article->Lines.Add(Line);
  Node->Article->Lines.Add("last");
  const Strings Saved = DescribeTree(Db.Tree->Root);
  Db.SaveAs(Temp.Path("doc.znt"));
  Db.Close();
  Db.LoadFromFile(Temp.Path("doc.znt"));
  EXPECT_EQ(DescribeTree(Db.Tree->Root), Saved);
}

TEST_F(DatabaseTest, OneFileHasOneLockWhateverNameReachesIt) {
  std::filesystem::create_directory(Temp.Path("sub"));
  WriteBytes(Temp.Path("sub/doc.znt"), CRLFLines({"<node>", "shared", "0"}));
  std::filesystem::create_symlink("sub/doc.znt", Temp.Path("link.znt"));
  const std::string Real = Temp.Path("sub/doc.znt");
  Db.LoadFromFile(Temp.Path("link.znt"));
  EXPECT_EQ(Db.FileName, Real);
  EXPECT_TRUE(std::filesystem::exists(Real + ".lck"));
  EXPECT_FALSE(std::filesystem::exists(Temp.Path("link.znt.lck")));
  EXPECT_TRUE(Db.IsCurrentFile(Temp.Path("sub/../link.znt")));

  // Other instances, started in the document's folder, reach it by other names.
  const Strings OtherNames = {Real, "../link.znt", "./doc.znt", "../sub/./doc.znt"};
  for (const std::string& Name : OtherNames) {
    std::string Result = RunInChild([&] {
      if (chdir(Temp.Path("sub").c_str()) != 0) return std::string("no folder");
      TZNTDatabase Second;
      Second.LoadFromFile(Name);
      return std::string("opened");
    });
    EXPECT_EQ(Result, "exception: " + TDRLockFile::LockedMessage(Real)) << Name;
    // A save-as or backup onto that name is refused the same way.
    EXPECT_EQ(MessageOf([&] { TDRLockFile::CheckNotLocked(Temp.Path("link.znt")); }),
              TDRLockFile::LockedMessage(Real));
  }
  Db.Close();
  EXPECT_FALSE(std::filesystem::exists(Real + ".lck"));

  std::string Result = RunInChild([&] {
    if (chdir(Temp.Path("sub").c_str()) != 0) return std::string("no folder");
    TZNTDatabase Relative;
    Relative.LoadFromFile("doc.znt");
    Relative.SaveAs("copy");
    return Relative.FileName;
  });
  EXPECT_EQ(Result, Temp.Path("sub/copy.znt"));
}

// A killed save leaves its temporary file beside the document; opening the
// document removes it, and nothing else: our temporary files carry a tag in
// their name, and a file of another program (rsync names its own temporary
// files "." + name + "." + six letters) or of another user stays.
TEST_F(DatabaseTest, OpeningRemovesWhatAKilledSaveLeftBehind) {
  Db.New();
  Db.Tree->Root->AddChildWithArticle("kept", "text");
  Db.SaveAs(Temp.Path("doc.znt"));
  Db.Close();
  const std::string Document = ReadBytes(Temp.Path("doc.znt"));
  // A save of the document killed before it was done.
  RunInChild([&] {
    TAtomicFile Save(Temp.Path("doc.znt"));
    Save.Write("half of a document");
    kill(getpid(), SIGKILL);
    return std::string();
  });
  Strings Left;
  for (auto& E : std::filesystem::directory_iterator(Temp.Folder))
    if (E.path().filename() != "doc.znt") Left.push_back(E.path().filename());
  ASSERT_EQ(Left.size(), 1u);
  EXPECT_TRUE(Left[0].starts_with(".doc.znt.lvsave-")) << Left[0];
  const std::string Killed = Temp.Path(Left[0]);
  const std::string OursToo = Temp.Path(".doc.znt.lvsave-Own123");
  WriteBytes(OursToo, "left by an earlier run");
  const Strings Neighbours = {
      ".doc.znt.Abc123",          ".doc.znt.abc12",        ".doc.znt.abc1234",
      ".doc.znt.abc-12",          ".other.znt.Abc123",     "doc.znt.Abc123",
      ".doc.znt.Abc123.znt",      ".doc.znt.lvsave-Abc12", ".doc.znt.lvsave-Abc1234",
      ".other.znt.lvsave-Abc123", ".doc.znt.lvsave-Nob123"};
  for (const std::string& Name : Neighbours)
    WriteBytes(Temp.Path(Name), "not ours");
  ASSERT_EQ(chown(Temp.Path(".doc.znt.lvsave-Nob123").c_str(), 65534, 65534), 0);
  std::filesystem::create_directory(Temp.Path(".doc.znt.lvsave-Dir123"));
  std::filesystem::create_symlink("doc.znt", Temp.Path(".doc.znt.lvsave-Lnk123"));

  // Read-only, or locked by another instance: nothing is removed.
  chmod(Temp.Path("doc.znt").c_str(), 0444);
  Db.LoadFromFile(Temp.Path("doc.znt"));
  Db.Close();
  chmod(Temp.Path("doc.znt").c_str(), 0644);
  WriteBytes(Temp.Path("doc.znt.lck"), "");
  EXPECT_NE(MessageOf([&] { Db.LoadFromFile(Temp.Path("doc.znt")); }), "no error");
  std::filesystem::remove(Temp.Path("doc.znt.lck"));
  EXPECT_TRUE(std::filesystem::exists(Killed));

  Db.LoadFromFile(Temp.Path("doc.znt"));
  EXPECT_FALSE(std::filesystem::exists(Killed));
  EXPECT_FALSE(std::filesystem::exists(OursToo));
  EXPECT_EQ(ReadBytes(Temp.Path("doc.znt")), Document);
  for (const std::string& Name : Neighbours)
    EXPECT_EQ(ReadBytes(Temp.Path(Name)), "not ours") << Name;
  EXPECT_TRUE(std::filesystem::is_directory(Temp.Path(".doc.znt.lvsave-Dir123")));
  EXPECT_TRUE(std::filesystem::is_symlink(Temp.Path(".doc.znt.lvsave-Lnk123")));
  // The document, its lock and the planted names.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Temp.Folder), {}),
            static_cast<long>(Neighbours.size() + 4));
}

// The temporary file of a save is named after the document with a tag; for a
// name too long to carry the tag within the longest file name the file
// system takes, its start (whole characters) and a digest of the whole name
// stand for it. So every name that opens writable also saves: names up to
// the longest that leaves room for the lock file's ".lck". Longer names are
// refused at opening by their lock and still take copies. What a killed save
// leaves is removed when its own document is opened, and only then.
TEST_F(DatabaseTest, EveryNameThatOpensWritableAlsoSaves) {
  const size_t Longest = static_cast<size_t>(pathconf(Temp.Folder.c_str(), _PC_NAME_MAX));
  ASSERT_GE(Longest, 32u);
  // Names of 15 bytes less than the longest up to the longest, alike in their
  // first bytes; two-byte characters, so that a cut may fall inside one.
  auto NameOf = [](size_t Length) {
    std::string Name = Length % 2 ? "n" : "";
    while (Name.size() + 4 < Length)
      Name += "\xC3\xA9"; // é
    return Name + ".znt";
  };
  std::map<std::string, std::string> LeftBy; // document -> what its killed save left
  for (size_t Length = Longest - 15; Length <= Longest; ++Length) {
    const std::string Name = NameOf(Length);
    ASSERT_EQ(Name.size(), Length);
    const std::string Document = Temp.Path(Name);
    SCOPED_TRACE(Length);
    Db.Close();
    Db.New();
    Db.Tree->Root->SetTitle("saved at " + std::to_string(Length));
    if (Length + 4 > Longest) { // no room for the lock file
      WriteBytes(Document, "kept");
      EXPECT_EQ(MessageOf([&] { Db.LoadFromFile(Document); }),
                TDRLockFile::CannotCreateMessage(Document));
      EXPECT_EQ(ReadBytes(Document), "kept");
      Db.New();
      Db.Tree->Root->SetTitle("copied");
      Db.SaveCopyAs(Document);
      EXPECT_NE(ReadBytes(Document).find("copied"), std::string::npos);
      continue;
    }
    Db.SaveCopyAs(Document);
    Db.Close();
    Db.LoadFromFile(Document);
    ASSERT_FALSE(Db.ReadOnly);
    Db.Tree->Root->SetTitle("saved again");
    EXPECT_EQ(MessageOf([&] { Db.SaveAs(Db.FileName); }), "no error");
    EXPECT_EQ(Db.FileName, Document);
    Db.Close();
    EXPECT_NE(ReadBytes(Document).find("saved again"), std::string::npos);

    std::set<std::string> Before;
    for (auto& E : std::filesystem::directory_iterator(Temp.Folder))
      Before.insert(E.path().filename());
    RunInChild([&] {
      TAtomicFile Save(Document);
      Save.Write("half of a document");
      kill(getpid(), SIGKILL);
      return std::string();
    });
    for (auto& E : std::filesystem::directory_iterator(Temp.Folder))
      if (!Before.count(E.path().filename())) LeftBy[Document] = E.path().filename();
    const std::string Left = LeftBy[Document];
    EXPECT_NE(Left.find(".lvsave-"), std::string::npos) << Left;
    EXPECT_LE(Left.size(), Longest);
    EXPECT_TRUE(g_utf8_validate(Left.data(), static_cast<gssize>(Left.size()), nullptr)) << Left;
  }
  for (const auto& [Document, Left] : LeftBy) {
    SCOPED_TRACE(Document.size());
    Db.LoadFromFile(Document);
    Db.Close();
    for (const auto& [Other, OtherLeft] : LeftBy)
      EXPECT_EQ(std::filesystem::exists(Temp.Path(OtherLeft)), Other > Document) << OtherLeft;
  }
}
