/*
 * Checks the plain-text and HTML tree exporters against exact line lists. A test builds a tree
 * with TTestTree, sets StartNode (and Title for HTML), calls Convert and compares Lines or Output,
 * then compares the bytes SaveToFile writes. StyledHead and StyledPage rebuild the whole expected
 * page, and AnchorLine and N rebuild each node's anchor and link target from its ID and Level.
 * Other tests cover the error thrown without a start node, the [node:...] link conversion of a
 * single line, and a chain a million levels deep.
 */
#include "text/classTreeExporter_HTML.h"
#include "text/classTreeExporter_Text.h"

#include "TextTestUtil.h"
#include "model/Exceptions.h"

namespace {

using Strings = std::vector<std::string>;

// Fixed opening of every exported page; StyledPage copies it, so a change to the exporter's head
// shows in every HTML test.
const Strings StyledHead = {
    "<html>",
    "<head>",
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">",
    "<meta name=\"generator\" content=\"Lumivex - https://lumivexvelm.example.org/\">",
};

// Thirteen lines come before Body (four head lines, the title, then eight for style, closing head,
// opening body and a blank) and three after it; MillionLevelsDeep counts on these numbers.
Strings StyledPage(const std::string& Title, const Strings& Body) {
  Strings Lines = StyledHead;
  Lines.push_back("<title>" + Title + "</title>");
  for (const char* Line :
       {"<style>", ".lvnodecaption {font-weight:bold;font-size:12;margin-top:25;margin-bottom:15}",
        ".lvarticle {font-size:12;margin-left:25}", ".lvchildren {margin-left:25}", "</style>",
        "</head>", "<body>", ""})
    Lines.push_back(Line);
  Lines.insert(Lines.end(), Body.begin(), Body.end());
  for (const char* Line : {"", "</body>", "</html>"})
    Lines.push_back(Line);
  return Lines;
}

// Depth is the node's Level in the whole tree, counted from the root at 0, not from StartNode:
// exporting Plans, two levels below the root, writes depth=2.
std::string AnchorLine(const TNode* Node) {
  return "<a name=\"n" + std::to_string(Node->ID) +
         "\"></a> <!-- depth=" + std::to_string(Node->Level) + " -->";
}

// The number that follows "#n" in a link; a link to no node uses 0 instead.
std::string N(const TNode* Node) {
  return std::to_string(Node->ID);
}

} // namespace

TEST(TreeExporterText, LeafWithEmptyArticle) {
  TTestTree T;
  TNode* Root = T.Root("Only");
  TTreeExporter_Text Exporter;
  Exporter.StartNode = Root;
  Exporter.Convert();
  // A node writes a blank, its title, a blank, its article's lines and a closing blank; an empty
  // article adds no line, so a lone node gives four.
  EXPECT_EQ(Exporter.Lines.ToVector(), (Strings{"", "Only", "", ""}));
}

TEST(TreeExporterText, WritesTheSubtreeInPreOrder) {
  TTestTree T;
  TNode* Root = T.Root("Top", "\r\nintro  \r\n\r\n[www.x.org]\r\n\r\n");
  TNode* A = T.Add(Root, "A", "a text");
  T.Add(A, "A1", "");
  T.Add(Root, "B <&>", "b1\nb2");
  T.Add(Root, "C", "");

  TTreeExporter_Text Exporter;
  Exporter.StartNode = Root;
  Exporter.Convert();
  const Strings Expected = {
      "",   "Top", "", "", "intro  ", "", "[www.x.org]", "",   "", "", "A", "", "a text", "", "",
      "A1", "",    "", "", "B <&>",   "", "b1",          "b2", "", "", "C", "", ""};
  EXPECT_EQ(Exporter.Lines.ToVector(), Expected);

  TTempDir Temp;
  Exporter.SaveToFile(Temp / "tree.txt");
  std::string File;
  // SaveToFile ends every line, the last one too, with a single LF.
  for (const std::string& Line : Expected)
    File += Line + "\n";
  EXPECT_EQ(ReadFile(Temp / "tree.txt"), File);

  Exporter.StartNode = A; // a subtree: A and its child only
  // A second Convert replaces the earlier lines rather than appending to them.
  Exporter.Convert();
  EXPECT_EQ(Exporter.Lines.ToVector(), (Strings{"", "A", "", "a text", "", "", "A1", "", ""}));
}

TEST(TreeExporters, NoStartNode) {
  TTreeExporter_Text Text;
  Text.Lines.Add("previous");
  try {
    Text.Convert();
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Internal error: TTreeExporter_Text-1 Node not assigned");
  }
  // The failed Convert leaves the line added beforehand as the only one.
  EXPECT_EQ(Text.Lines.ToVector(), (Strings{"previous"}));

  TTreeExporter_HTML HTML;
  HTML.Output.Add("previous");
  try {
    HTML.Convert();
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Internal error: TTreeExporter_HTML-1 Node not assigned");
  }
  EXPECT_EQ(HTML.Output.ToVector(), (Strings{"previous"}));
}

TEST(TreeExporterHTML, LeafWithEmptyArticle) {
  TTestTree T;
  TNode* Root = T.Root("Only");
  TTreeExporter_HTML Exporter;
  Exporter.StartNode = Root;
  Exporter.Title = "Only";
  Exporter.Convert();
  EXPECT_EQ(Exporter.Output.ToVector(),
            StyledPage("Only", {"", AnchorLine(Root), "<div class=\"lvnodecaption\">Only</div>",
                                "<div class=\"lvarticle\">", "</div>"}));
}

TEST(TreeExporterHTML, NestsTheBlocksAndLinksTheNodes) {
  TTestTree T;
  TNode* Root = T.Root("Top", "root text");
  TNode* Docs = T.Add(Root, "Docs", "");
  TNode* Plans =
      T.Add(Docs, "Plans", "\r\n  \r\nsee [node://Top/Docs/Plans/Q1 <&>]\r\n\r\nend\r\n\t\r\n");
  TNode* Q1 = T.Add(Plans, "Q1 <&>", "[node:/top/docs]  and  [http://x.org]");
  TNode* Q2 = T.Add(Plans, "Q2", "[node://Top/Nowhere] [node:Top] [node:// Top/Docs]");
  TNode* Later = T.Add(Root, "Later  on", "");
  T.Add(Q2, "Q2a", "[node://Top/Later  on]");

  TTreeExporter_HTML Exporter;
  Exporter.StartNode = Plans;
  Exporter.Title = Plans->Title;
  Exporter.Convert();
  const std::string NotFound = "<a href=\"#n0\">Node not found</a>";
  EXPECT_EQ(Exporter.Output.ToVector(),
            StyledPage("Plans", {
                                    "",
                                    AnchorLine(Plans),
                                    "<div class=\"lvnodecaption\">Plans</div>",
                                    "<div class=\"lvarticle\">",
                                    "see [<a href=\"#n" + N(Q1) + "\">Q1 <&></a>]<br>",
                                    "<br>",
                                    "end<br>",
                                    "</div>",
                                    "",
                                    "<div class=\"lvchildren\">",
                                    "",
                                    AnchorLine(Q1),
                                    "<div class=\"lvnodecaption\">Q1 <&></div>",
                                    "<div class=\"lvarticle\">",
                                    "[<a href=\"#n" + N(Docs) +
                                        "\">Docs</a>] &nbsp;and &nbsp;"
                                        "[<a href=\"http://x.org\">http://x.org</a>]<br>",
                                    "</div>",
                                    "",
                                    AnchorLine(Q2),
                                    "<div class=\"lvnodecaption\">Q2</div>",
                                    "<div class=\"lvarticle\">",
                                    "[" + NotFound + "] [node:Top] [" + NotFound + "]<br>",
                                    "</div>",
                                    "",
                                    "<div class=\"lvchildren\">",
                                    "",
                                    AnchorLine(T.Tree.FindNodeByPath("Top/Docs/Plans/Q2/Q2a")),
                                    "<div class=\"lvnodecaption\">Q2a</div>",
                                    "<div class=\"lvarticle\">",
                                    "[<a href=\"#n" + N(Later) + "\">Later &nbsp;on</a>]<br>",
                                    "</div>",
                                    "",
                                    "</div>",
                                    "",
                                    "</div>",
                                }));
  EXPECT_EQ(Plans->Level, 2u);

  TTempDir Temp;
  Exporter.SaveToFile(Temp / "plans.html");
  std::string File;
  for (const std::string& Line : Exporter.Output.ToVector())
    File += Line + "\n";
  EXPECT_EQ(ReadFile(Temp / "plans.html"), File);
}

TEST(TreeExporterHTML, NodeLinks) {
  TTestTree T;
  TNode* Root = T.Root("Top");
  TNode* A = T.Add(Root, "A");
  // ConvertNodeLinks edits Line in place; the lambda returns the edited copy.
  auto Converted = [&](std::string Line) {
    TTreeExporter_HTML Exporter;
    Exporter.StartNode = A; // paths run from the document's root all the same
    Exporter.ConvertNodeLinks(Line);
    return Line;
  };
  auto Link = [](const TNode* Node) {
    return "<a href=\"#n" + std::to_string(Node->ID) + "\">" + Node->Title + "</a>";
  };
  // In the row whose last link has no bracket, the complete link before it stays unconverted too.
  // In the last row the path runs from the first "[node:" to the first "]", so it reads "Top/A
  // [node:/Top" and finds nothing.
  const std::pair<std::string, std::string> Rows[] = {
      {"[node://Top/A]", "[" + Link(A) + "]"},
      {"[NODE:/top/a]", "[" + Link(A) + "]"},
      {"[node:/Top] [node://Top/A]", "[" + Link(Root) + "] [" + Link(A) + "]"},
      {"[node://Top/A ]", "[<a href=\"#n0\">Node not found</a>]"}, // the blank is part of the path
      {"[node:/Top/A/]", "[<a href=\"#n0\">Node not found</a>]"},
      {"[node:Top/A]", "[node:Top/A]"},
      {"[node://Top/A", "[node://Top/A"},
      // A "[node://" link without its bracket ends the conversion.
      {"[node:/Top/A] [node://Top", "[node:/Top/A] [node://Top"},
      {"[node:/Top/A [node:/Top]", "[<a href=\"#n0\">Node not found</a>]"}, // link in a link
  };
  for (const auto& [Line, Expected] : Rows)
    EXPECT_EQ(Converted(Line), Expected) << Line;
}

TEST(TreeExporters, MillionLevelsDeep) {
  TTestTree T;
  TNode* Root = T.Root("r", "");
  const int Depth = 1000000;
  TNode* Deepest = T.Chain(Root, Depth, "t", "");

  TTreeExporter_Text Text;
  Text.StartNode = Root;
  Text.Convert();
  // Every article is empty, so each of the 1,000,001 nodes gives four lines.
  EXPECT_EQ(Text.Lines.Count(), 4u * (Depth + 1));

  TTreeExporter_HTML HTML;
  HTML.StartNode = Root;
  HTML.Convert();
  const size_t Nodes = Depth + 1;
  // Five lines per node plus four per children block, which every node but the deepest has,
  // between the 13 head lines and the 3 closing lines.
  EXPECT_EQ(HTML.Output.Count(), 13 + 5 * Nodes + 4 * (Nodes - 1) + 3);
  Strings Lines = HTML.Output.ToVector();
  auto DeepestAnchor = std::find(Lines.begin(), Lines.end(), AnchorLine(Deepest));
  ASSERT_NE(DeepestAnchor, Lines.end());
  // From the deepest anchor: its own four lines, a blank and "</div>" for each of the Depth
  // children blocks above it, then the three page-end lines.
  EXPECT_EQ(Lines.end() - DeepestAnchor, 4 + 2 * Depth + 3);
  // The fourth line from the end closes the root's children block, just before the blank,
  // "</body>" and "</html>".
  EXPECT_EQ(Lines[Lines.size() - 4], "</div>");
}
