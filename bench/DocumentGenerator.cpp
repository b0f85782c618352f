/*
 * Writes a reproducible benchmark document and records what the measurements need to know about
 * it. A Random seeded from the node count first builds the tree's shape in breadth-first
 * numbering. A pre-order walk then writes each node's block: header lines, title, depth, article
 * and end marker, all with CRLF. Output goes to a FileWriter in chunks of about 4 MB, while the
 * depth and title of each node, and the count of nodes holding BenchNeedle, go into the
 * GeneratedDocument.
 */
#include "bench/DocumentGenerator.h"

#include "bench/FileBytes.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

// splitmix64: small, fast and the same everywhere (std:: distributions are not).
class Random {
public:
  explicit Random(std::uint64_t Seed) : State(Seed) {}
  std::uint64_t Next() {
    std::uint64_t Z = (State += 0x9E3779B97F4A7C15ull);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
    return Z ^ (Z >> 31);
  }
  // Uniform in [Low, High], both included.
  std::uint32_t Between(std::uint32_t Low, std::uint32_t High) {
    // The range holds High - Low + 1 values: Between(4, 12) picks from 9.
    return Low + static_cast<std::uint32_t>(Next() % (High - Low + 1));
  }

private:
  std::uint64_t State;
};

constexpr std::array<std::string_view, 48> AsciiWords = {
    "note",    "tree",  "branch",   "leaf",     "idea",   "plan",     "draft",   "review",
    "meeting", "todo",  "Monday",   "project",  "budget", "Report",   "summary", "list",
    "the",     "a",     "of",       "and",      "with",   "for",      "from",    "about",
    "Linux",   "GTK",   "document", "article",  "title",  "search",   "export",  "save",
    "open",    "close", "window",   "keyboard", "mouse",  "shortcut", "path",    "file",
    "x",       "y",     "42",       "2024-05",  "(see",   "below)",   "--",      "#3"};

// Multi-byte UTF-8 of two, three and four bytes, in both letter cases.
constexpr std::array<std::string_view, 12> UnicodeWords = {
    "Grüße",  "café",   "naïve",  "ÄRGER",  "Überblick", "déjà",
    "Ελλάδα", "Москва", "日本語", "한국어", "🌲",         "ÇA"};

constexpr std::string_view VersionLine = "<Lumivex Velm version 5.0>";
constexpr std::string_view EndOfNode = "<end node> 5P9i0s8y19Z";
constexpr std::string_view CRLF = "\r\n";

std::string_view PickWord(Random& Rng) {
  // About one word in ten comes from the multi-byte list.
  if (Rng.Between(0, 9) == 0) return UnicodeWords[Rng.Between(0, UnicodeWords.size() - 1)];
  return AsciiWords[Rng.Between(0, AsciiWords.size() - 1)];
}

// Appends words to Text while it stays within Budget bytes.
void AppendWords(Random& Rng, std::string& Text, std::size_t Budget) {
  for (;;) {
    std::string_view Word = PickWord(Rng);
    std::size_t Extra = Word.size() + (Text.empty() ? 0 : 1);
    // Stops at the first word that does not fit, so a text can end well under Budget; a Budget of
    // 0 leaves it empty.
    if (Text.size() + Extra > Budget) return;
    if (!Text.empty()) Text += ' ';
    Text += Word;
  }
}

std::string MakeTitle(Random& Rng) {
  std::size_t Length = Rng.Between(10, 40);
  std::string Title;
  AppendWords(Rng, Title, Length);
  // Pads with random lowercase letters when the words leave a title shorter than 10 bytes.
  while (Title.size() < 10)
    Title += static_cast<char>('a' + Rng.Between(0, 25));
  return Title;
}

std::string MakeLine(Random& Rng, std::size_t Budget) {
  std::string Line;
  AppendWords(Rng, Line, Budget);
  return Line;
}

// Article lines of one node; the last line is never blank, so the file reads
// back to exactly the lines written. Returns whether the needle was planted.
bool AppendArticle(Random& Rng, std::string& Out) {
  // About one node in 100 gets the needle, and such a node gets at least one line to hold it.
  std::uint32_t LineCount = Rng.Between(0, 40);
  bool Planted = Rng.Between(0, 99) == 0;
  if (Planted && LineCount == 0) LineCount = 1;
  if (LineCount == 0) return false;
  std::uint32_t NeedleLine = Rng.Between(0, LineCount - 1);
  for (std::uint32_t I = 0; I < LineCount; ++I) {
    std::size_t Budget = Rng.Between(0, 100);
    std::string Line;
    if (Planted && I == NeedleLine) {
      std::size_t Rest = Budget > 11 ? Budget - 11 : 0;
      Line = std::string(BenchNeedle) + ' ' + MakeLine(Rng, Rest);
    } else {
      Line = MakeLine(Rng, Budget);
    }
    if (I + 1 == LineCount && Line.empty()) Line = "end";
    Out += Line;
    Out += CRLF;
  }
  Out += CRLF;
  return Planted;
}

// Children of every node in breadth-first numbering: node Q has the children
// First[Q] .. First[Q] + Count[Q] - 1.
struct Shape {
  std::vector<std::uint32_t> First, Count;
};

// Q walks the nodes in numbering order and gives each 4 to 12 children until every number is
// taken. The last parent gets only what is left. For 10 nodes: if node 0 draws 6 it gets 1 to 6,
// then node 1 gets min(draw, 3), nodes 7 to 9. A single node gives an empty loop.
Shape MakeShape(Random& Rng, std::uint32_t NodeCount) {
  Shape S;
  S.First.assign(NodeCount, 0);
  S.Count.assign(NodeCount, 0);
  std::uint32_t Next = 1;
  for (std::uint32_t Q = 0; Next < NodeCount; ++Q) {
    std::uint32_t Children = std::min(Rng.Between(4, 12), NodeCount - Next);
    S.First[Q] = Next;
    S.Count[Q] = Children;
    Next += Children;
  }
  return S;
}

void AppendNodeBlock(Random& Rng, GeneratedDocument& Doc, std::string& Out, std::uint32_t Depth) {
  std::string Title = MakeTitle(Rng);
  Out += "dt=Text\r\necn=1\r\neca=1\r\n<node>\r\n";
  Out += Title;
  Out += CRLF;
  Out += std::to_string(Depth);
  Out += CRLF;
  if (AppendArticle(Rng, Out)) ++Doc.NeedleNodes;
  Out += EndOfNode;
  Out += CRLF;
  Doc.Depths.push_back(Depth);
  Doc.Titles.push_back(std::move(Title));
}

} // namespace

GeneratedDocument GenerateDocument(const std::string& FileName, std::uint64_t NodeCount) {
  // XOR with NodeCount gives each document size its own sequence, while the same size always gives
  // the same file.
  Random Rng(0x4C564D42454E4348ull ^ NodeCount);
  Shape S = MakeShape(Rng, static_cast<std::uint32_t>(NodeCount));

  GeneratedDocument Doc;
  Doc.FileName = FileName;
  Doc.NodeCount = NodeCount;
  Doc.Depths.reserve(NodeCount);
  Doc.Titles.reserve(NodeCount);

  FileWriter Writer(FileName);
  std::string Out;
  Out.reserve(8 << 20);
  Out += VersionLine;
  Out += "\r\nec1=1\r\nec2=1\r\n";

  // Pre-order with an explicit stack: (node, depth), children pushed in reverse.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Stack = {{0, 0}};
  while (!Stack.empty()) {
    auto [Node, Depth] = Stack.back();
    Stack.pop_back();
    AppendNodeBlock(Rng, Doc, Out, Depth);
    // Counting C down pushes the last child first, so the first child is popped and written next,
    // keeping pre-order.
    for (std::uint32_t C = S.Count[Node]; C-- > 0;)
      Stack.push_back({S.First[Node] + C, Depth + 1});
    // Flushing once the buffer reaches 4 MiB keeps memory bounded, and the 8 MiB reserve leaves
    // room for the block that crosses the mark.
    if (Out.size() >= (4u << 20)) {
      Writer.Write(Out);
      Out.clear();
    }
  }
  Writer.Write(Out);
  // The size Close returns becomes the document's FileSize.
  Doc.FileSize = Writer.Close();
  return Doc;
}
