/*
 * These tests check the article converters. TLVConverter_HTML turns each entry of Lines into one
 * body line of an HTML page in Output. TLVConverter_PlainText loads an article node and writes its
 * lines to a file. The static RemoveEmptyBorderLines trims blank lines. All four converter types
 * share the SaveToFile checks: the target must be a regular file, and a failed write leaves the
 * target as it was. The helpers in the unnamed namespace build the expected page line by line, so
 * a whole Output can be compared in one check.
 */
#include "text/classLVConverter_PlainText.h"
#include "text/classlvconverter_html.h"

#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "text/classTreeExporter_HTML.h"
#include "text/classTreeExporter_Text.h"

#include "TextTestUtil.h"
#include "model/Exceptions.h"

namespace {

using Strings = std::vector<std::string>;

// Adds the lines to a new list in the given order.
TLineList ListOf(const Strings& Lines) {
  TLineList List;
  for (const std::string& Line : Lines)
    List.Add(Line);
  return List;
}

// The four lines that open every page the HTML converter writes.
const Strings PageHead = {
    "<html>",
    "<head>",
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">",
    "<meta name=\"generator\" content=\"Lumivex - https://lumivexvelm.example.org/\">",
};

// The full expected page: head, title, then the body framed by one empty line before and one
// after.
Strings Page(const std::string& Title, const Strings& Body) {
  Strings Lines = PageHead;
  Lines.push_back("<title>" + Title + "</title>");
  for (const char* Line : {"</head>", "<body>", ""})
    Lines.push_back(Line);
  Lines.insert(Lines.end(), Body.begin(), Body.end());
  for (const char* Line : {"", "</body>", "</html>"})
    Lines.push_back(Line);
  return Lines;
}

// A page with one input line has 4 head lines, a title, 3 opening lines, 1 body line and 3 closing
// lines, making 12. Index 8 is therefore the converted line.
std::string ConvertOneLine(const std::string& Line) {
  TLVConverter_HTML Converter;
  Converter.Lines.Add(Line);
  Converter.Convert();
  Strings Output = Converter.Output.ToVector();
  EXPECT_EQ(Output.size(), 12u);
  return Output.at(8);
}

} // namespace

TEST(LVConverterHTML, ConvertsEveryLine) {
  const std::pair<std::string, std::string> Rows[] = {
      {"", "<br>"},
      {"plain", "plain<br>"},
      {"a  b", "a &nbsp;b<br>"},
      {"a    b", "a &nbsp; &nbsp;b<br>"},
      {"   ", " &nbsp; <br>"},
      {"a \t  b", "a \t &nbsp;b<br>"},
      {"x < y  z", "x < y  z<br>"}, // no closing ">": the rest counts as a tag
      {"<b>a  b</b>  c", "<b>a &nbsp;b</b> &nbsp;c<br>"},
      {"a > b  c", "a > b &nbsp;c<br>"},
      {"Tom & \"Jerry\"", "Tom & \"Jerry\"<br>"}, // nothing is escaped
      {"[http://example.org/a]", "[<a href=\"http://example.org/a\">http://example.org/a</a>]<br>"},
      {"[www.example.org]", "[<a href=\"http://www.example.org\">www.example.org</a>]<br>"},
      {"[mailto:a@b.c]", "[<a href=\"mailto:a@b.c\">mailto:a@b.c</a>]<br>"},
      {"[file:///tmp/x.txt]", "[<a href=\"file:///tmp/x.txt\">file:///tmp/x.txt</a>]<br>"},
      {"[file:/tmp/y]", "[<a href=\"file:/tmp/y\">file:/tmp/y</a>]<br>"},
      {"[HTTP://Example.ORG]", "[<a href=\"HTTP://Example.ORG\">HTTP://Example.ORG</a>]<br>"},
      {"[WWW.X.org]", "[<a href=\"http://WWW.X.org\">WWW.X.org</a>]<br>"},
      {"[http://x no end", "[http://x no end<br>"},
      {"[ http://x]", "[ http://x]<br>"},
      {"[http://x  ]", "[<a href=\"http://x\">http://x</a>]<br>"},
      {"[http://a  b]", "[<a href=\"http://a  b\">http://a &nbsp;b</a>]<br>"},
      {"[http://a] and [http://b]",
       "[<a href=\"http://a\">http://a</a>] and [<a href=\"http://b\">http://b</a>]<br>"},
      {"[file:///f] [www.w] [mailto:m]",
       "[<a href=\"file:///f\">file:///f</a>] [<a href=\"http://www.w\">www.w</a>] "
       "[<a href=\"mailto:m\">mailto:m</a>]<br>"},
      {"see [http://é.org/ü] ok", "see [<a href=\"http://é.org/ü\">http://é.org/ü</a>] ok<br>"},
      {"[http://a]] x]", "[<a href=\"http://a\">http://a</a>]] x]<br>"},
      {"x [http://a] [http://b", "x [<a href=\"http://a\">http://a</a>] [http://b<br>"},
  };
  for (const auto& [Line, Expected] : Rows)
    EXPECT_EQ(ConvertOneLine(Line), Expected) << Line;
}

// A link written inside a link of the same kind goes into the anchor as text;
// the conversion goes on after the anchor and ends.
TEST(LVConverterHTML, LinkInsideALinkOfTheSameKind) {
  const std::pair<std::string, std::string> Rows[] = {
      {"[http://a [http://b]", "[<a href=\"http://a [http://b\">http://a [http://b</a>]<br>"},
      {"[www.a [www.b] [www.c]", "[<a href=\"http://www.a [www.b\">www.a [www.b</a>] [<a "
                                 "href=\"http://www.c\">www.c</a>]<br>"},
      {"[http://a [HTTP://b [http://c]]",
       "[<a href=\"http://a [HTTP://b [http://c\">http://a [HTTP://b [http://c</a>]]<br>"},
  };
  for (const auto& [Line, Expected] : Rows)
    EXPECT_EQ(ConvertOneLine(Line), Expected) << Line;
}

// The title is written unescaped.
TEST(LVConverterHTML, WritesThePageFrame) {
  TLVConverter_HTML Converter;
  Converter.Title = "Notes <draft>";
  Converter.Lines = ListOf({"first  line", "", "[www.x.org]"});
  Converter.Convert();
  EXPECT_EQ(Converter.Output.ToVector(),
            Page("Notes <draft>", {"first &nbsp;line<br>", "<br>",
                                   "[<a href=\"http://www.x.org\">www.x.org</a>]<br>"}));
  // Convert reads Lines without changing them.
  EXPECT_EQ(Converter.Lines.ToVector(), (Strings{"first  line", "", "[www.x.org]"}));

  // An empty article: the frame with two empty lines in the body, and nothing else.
  Converter.Lines.Clear();
  Converter.HeadLines.Add("<style>"); // dropped: an article page has no head lines
  Converter.Convert();
  EXPECT_EQ(Converter.Output.ToVector(), Page("Notes <draft>", {}));

  TTempDir Temp;
  // The saved file ends every Output line with "\n", the last one included.
  Converter.SaveToFile(Temp / "page.html");
  std::string Expected;
  for (const std::string& Line : Page("Notes <draft>", {}))
    Expected += Line + "\n";
  EXPECT_EQ(ReadFile(Temp / "page.html"), Expected);

  // Clear empties Output and Lines but keeps Title.
  Converter.Clear();
  EXPECT_EQ(Converter.Output.Count(), 0u);
  EXPECT_EQ(Converter.Lines.Count(), 0u);
  EXPECT_EQ(Converter.Title, "Notes <draft>");
}

// Only whitespace-only lines at the start and end are removed. Inner blank lines, and spaces
// inside a kept line, stay.
TEST(LVConverter, RemoveEmptyBorderLines) {
  const std::pair<Strings, Strings> Rows[] = {
      {{"", "a", "", "b", " "}, {"a", "", "b"}},
      {{" ", "\t", ""}, {}},
      {{}, {}},
      {{"x"}, {"x"}},
      {{"", "", " x ", "\t"}, {" x "}},
      {{"a", "", "", "b"}, {"a", "", "", "b"}},
  };
  for (const auto& [Input, Expected] : Rows) {
    TLineList List = ListOf(Input);
    TLVConverter::RemoveEmptyBorderLines(List);
    EXPECT_EQ(List.ToVector(), Expected) << testing::PrintToString(Input);
  }
}

TEST(LVConverterPlainText, SavesTheLinesWithLF) {
  TTestTree T;
  TNode* Root = T.Root("Note", "  first\r\n\r\nlast é  \r\n");
  TLVConverter_PlainText Converter;
  EXPECT_TRUE(Converter.UseLF);
  // LoadArticle splits the article at CRLF. With UseLF on, the file gets "\n" after each line.
  Converter.LoadArticle(Root);
  Converter.Convert();
  TTempDir Temp;
  Converter.SaveToFile(Temp / "note.txt");
  EXPECT_EQ(ReadFile(Temp / "note.txt"), "  first\n\nlast é  \n");
  EXPECT_EQ(Root->Article->GetText(), "  first\r\n\r\nlast é  \r\n"); // the node is untouched

  // An empty article replaces the whole file with an empty one.
  TNode* Empty = T.Add(Root, "Empty");
  // No Convert runs before this save or the CRLF one below, yet each file holds the loaded lines.
  Converter.LoadArticle(Empty);
  Converter.SaveToFile(Temp / "note.txt");
  EXPECT_EQ(ReadFile(Temp / "note.txt"), "");

  Converter.UseLF = false;
  Converter.LoadArticle(Root);
  Converter.SaveToFile(Temp / "crlf.txt");
  // With UseLF off, every line ends in CRLF again, matching the node text.
  EXPECT_EQ(ReadFile(Temp / "crlf.txt"), "  first\r\n\r\nlast é  \r\n");
}

TEST(LVConverterPlainText, FileErrorsLeaveTheTargetAndTheLines) {
  TTempDir Temp;
  WriteFile(Temp / "plain", "a file, not a folder");
  TLVConverter_PlainText Converter;
  Converter.Lines = ListOf({"kept"});
  // The parent path is a file, so the save throws EInOutError and Lines keeps its content.
  EXPECT_THROW(Converter.SaveToFile(Temp / "plain/out.txt"), EInOutError);
  EXPECT_EQ(Converter.Lines.ToVector(), (Strings{"kept"}));

  // A write that fails part-way (file size limit) keeps the former content.
  WriteFile(Temp / "old.txt", "former content\n");
  // One 100000-byte line, far above the 1000-byte limit set in the child.
  Converter.Lines = ListOf({std::string(100000, 'x')});
  // The size limit and the ignored signal apply only in the child, so the test process keeps its
  // own limits.
  pid_t Child = fork();
  if (Child == 0) {
    // With SIGXFSZ ignored, the over-limit write fails with an error instead of ending the child,
    // which lets SaveToFile throw.
    signal(SIGXFSZ, SIG_IGN);
    rlimit Limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &Limit);
    try {
      Converter.SaveToFile(Temp / "old.txt");
    } catch (const EInOutError&) {
      // Exit code 3 reports the expected EInOutError, and 0 a save that did not throw. _exit skips
      // the atexit handlers and stdio flushing the child inherited.
      _exit(3);
    }
    _exit(0);
  }
  int Status = 0;
  ASSERT_EQ(waitpid(Child, &Status, 0), Child);
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 3) << Status;
  // The target keeps its former content after the failed write.
  EXPECT_EQ(ReadFile(Temp / "old.txt"), "former content\n");
}

// Every export refuses a name that leads to something other than a regular
// file, and leaves it as it is, with nothing made beside it: a pipe would be
// replaced by a file, and as root a device (here the test's own) would be
// renamed over.
TEST(LVConverter, WritesOnlyARegularFile) {
  TTempDir Temp;
  const std::string Pipe = Temp / "pipe.txt", Folder = Temp / "folder.html";
  const std::string Device = Temp / "device.txt", Link = Temp / "link.html";
  ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
  std::filesystem::create_directory(Folder);
  // mknod usually fails without root, so HaveDevice decides whether the device rows run.
  const bool HaveDevice = mknod(Device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  // The expected message calls the link "a device", so the check looks at what the link leads to.
  std::filesystem::create_symlink(Device, Link);
  const std::pair<std::string, std::string> Targets[] = {
      {Pipe, "a pipe"}, {Folder, "a folder"}, {Device, "a device"}, {Link, "a device"}};
  TLVConverter_PlainText PlainText;
  TLVConverter_HTML HTML;
  TTreeExporter_Text TreeText;
  TTreeExporter_HTML TreeHTML;
  // Lists each entry's name with its own file type; symlink_status does not follow links.
  // Comparing before and after shows that nothing was added, removed or turned into another type.
  auto Entries = [&] {
    std::set<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Temp.Path))
      Names.insert(Entry.path().filename().string() + " " +
                   std::to_string(static_cast<int>(Entry.symlink_status().type())));
    return Names;
  };
  const std::set<std::string> Before = Entries();
  for (TLVConverter* Converter :
       std::initializer_list<TLVConverter*>{&PlainText, &HTML, &TreeText, &TreeHTML})
    for (const auto& [Target, Kind] : Targets) {
      SCOPED_TRACE(Target);
      // Both the device and the link to it are skipped when no device could be made.
      if (!HaveDevice && Kind == "a device") continue;
      std::string Message;
      try {
        Converter->SaveToFile(Target);
      } catch (const Exception& E) {
        Message = E.Message();
      }
      // Every converter must give exactly this message, naming the target and its kind.
      EXPECT_EQ(Message, "Not a regular file: " + Target + "\n\nIt is " + Kind +
                             "; an export can only be saved as a regular file.");
    }
  EXPECT_EQ(Entries(), Before);
  // The device must still be a character device after all the attempts.
  EXPECT_TRUE(!HaveDevice || std::filesystem::is_character_file(Device));
}
