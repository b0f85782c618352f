// lv_bench: measures the document operations on generated documents of 10,000,
// 100,000 and 1,000,000 nodes against baselines taken in the same run, then
// expand all and collapse all of a document 100,000 levels deep.
//   lv_bench [--sizes=10000,100000,1000000] [--deep=100000] [--runs=5] [--dir=FOLDER] [--keep]
// --deep=0 leaves the deep document out.

#include "bench/Baselines.h"
#include "bench/DocumentGenerator.h"
#include "bench/FileBytes.h"
#include "bench/Operations.h"
#include "bench/Report.h"
#include "bench/Timing.h"
#include "toolkit/Forms.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <gtk/gtk.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Defaults match the usage line; DeepLevels 0 leaves the deep document out and an empty Dir means
// a fresh temporary folder.
struct Options {
  std::vector<std::uint64_t> Sizes = {10000, 100000, 1000000};
  std::uint64_t DeepLevels = 100000;
  TimingPlan Plan;
  std::string Dir;
  bool Keep = false;
};

// Splits on commas: "10000,5000" gives 10000, then 5000, and At passes the end. An empty item, as
// from a trailing comma, makes std::stoull throw, which main reports.
std::vector<std::uint64_t> ParseSizes(const std::string& List) {
  std::vector<std::uint64_t> Sizes;
  if (List.empty()) return Sizes; // only the deep document
  std::size_t At = 0;
  while (At <= List.size()) {
    std::size_t Comma = List.find(',', At);
    if (Comma == std::string::npos) Comma = List.size();
    Sizes.push_back(std::stoull(List.substr(At, Comma - At)));
    At = Comma + 1;
  }
  return Sizes;
}

Options ParseOptions(int Argc, char** Argv) {
  Options O;
  for (int I = 1; I < Argc; ++I) {
    std::string Arg = Argv[I];
    auto Value = [&](const char* Key) { return Arg.substr(std::string(Key).size()); };
    if (Arg.rfind("--sizes=", 0) == 0)
      O.Sizes = ParseSizes(Value("--sizes="));
    else if (Arg.rfind("--deep=", 0) == 0)
      O.DeepLevels = std::stoull(Value("--deep="));
    else if (Arg.rfind("--runs=", 0) == 0)
      O.Plan.Runs = std::max(1, std::stoi(Value("--runs=")));
    else if (Arg.rfind("--dir=", 0) == 0)
      O.Dir = Value("--dir=");
    else if (Arg == "--keep")
      O.Keep = true;
    else
      throw std::invalid_argument("unknown argument " + Arg);
  }
  return O;
}

std::string MakeWorkFolder() {
  const char* Tmp = std::getenv("TMPDIR");
  // TMPDIR is used only when set and not empty; Run calls this before UseHomeIn repoints TMPDIR
  // into the folder.
  std::string Pattern = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/lvbench.XXXXXX";
  // mkdtemp replaces the XXXXXX in place, which is why the pattern's own buffer is passed and then
  // returned.
  if (!mkdtemp(Pattern.data())) throw std::runtime_error("cannot create " + Pattern);
  return Pattern;
}

// The main window reads and writes its settings and recent files under the
// home folder: point it, and the data and configuration folders, into the
// benchmark's own folder, before GLib notes where they are.
void UseHomeIn(const std::string& Dir) {
  std::string Home = Dir + "/home";
  fs::create_directories(Home);
  // The third argument 1 overwrites values already in the environment.
  setenv("HOME", Home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (Home + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (Home + "/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (Home + "/.cache").c_str(), 1);
  // The tree clipboard file lives in the temporary folder.
  std::string Temp = Dir + "/tmp";
  fs::create_directories(Temp);
  for (const char* Name : {"TEMP", "TMP", "TMPDIR"})
    setenv(Name, Temp.c_str(), 1);
}

// The plain file baselines: the rows the program's operations are compared with by name.
void MeasureFileBaselines(const GeneratedDocument& Doc, const TimingPlan& Plan, SizeResult& R) {
  FileBuffer Buffer;
  R.Rows.push_back(BaselineRow("read() whole file",
                               MedianSeconds(Plan, [&] { Buffer = ReadWholeFile(Doc.FileName); })));

  // A view into the buffer of the last read run; Buffer must live until the write baseline below
  // has finished.
  std::string_view Bytes = Buffer.View();
  std::uint64_t Lines = 0, Matches = 0;
  R.Rows.push_back(
      BaselineRow("memchr line count", MedianSeconds(Plan, [&] { Lines = CountLines(Bytes); })));
  R.Rows.push_back(BaselineRow("memmem word find", MedianSeconds(Plan, [&] {
                                 Matches = CountMatches(Bytes, BenchNeedle);
                               })));
  // Each planted node holds the needle once, so the plain byte count must match the planted count.
  if (Matches != Doc.NeedleNodes)
    throw std::logic_error("the planted word is found " + std::to_string(Matches) +
                           " times, planted " + std::to_string(Doc.NeedleNodes));
  std::uint64_t WideMatches = 0;
  R.Rows.push_back(BaselineRow("memmem non-ASCII word", MedianSeconds(Plan, [&] {
                                 WideMatches = CountMatches(Bytes, UnicodeWord);
                               })));
  R.Notes.push_back(std::to_string(Lines) + " lines; the searched word is in " +
                    std::to_string(Doc.NeedleNodes) + " nodes; \"" + UnicodeWord + "\" occurs " +
                    std::to_string(WideMatches) + " times");

  std::string Copy = Doc.FileName + ".written";
  R.Rows.push_back(BaselineRow("write()+fsync", MedianSeconds(
                                                    Plan, [&] { fs::remove(Copy); },
                                                    [&] { WriteAndSync(Copy, Bytes); }, [] {})));
  fs::remove(Copy);
}

void MeasureTreeStoreBaseline(const GeneratedDocument& Doc, const TimingPlan& Plan, SizeResult& R) {
  GtkTreeStore* Store = nullptr;
  R.Rows.push_back(
      BaselineRow("GtkTreeStore fill (bare)",
                  MedianSeconds(
                      Plan, [&] { Store = NewBareTreeStore(); },
                      [&] { FillBareTreeStore(Store, Doc); }, [&] { g_object_unref(Store); })));
}

SizeResult MeasureSize(std::uint64_t Nodes, const Options& O, bool HaveDisplay) {
  SizeResult R;
  R.Nodes = Nodes;
  R.FileName = O.Dir + "/doc-" + std::to_string(Nodes) + ".znt";
  GeneratedDocument Doc = GenerateDocument(R.FileName, Nodes);
  R.FileSize = Doc.FileSize;

  MeasureFileBaselines(Doc, O.Plan, R);
  // Without a display no GTK row is measured, and MeasureStartup, whose baseline sums the load and
  // BuildTreeView rows, is skipped as well.
  if (HaveDisplay)
    MeasureTreeStoreBaseline(Doc, O.Plan, R);
  else
    R.Notes.push_back("no display: the tree view rows were not measured (run under xvfb-run)");
  // Must come before MeasureStartup, which reads the load row by name.
  MeasureDocumentOperations(Doc, O.Plan, R);
  if (HaveDisplay) {
    MeasureTreeView(Doc, O.Plan, R);
    MeasureStartup(Doc, O.Plan, R);
    MeasureCommands(Doc, O.Plan, R);
  }
  // Measured last, in a child process, so the memory this process has used so far does not count.
  R.Memory = MeasureLoadMemory(R.FileName);
  R.HasMemory = true;

  if (!O.Keep) fs::remove(R.FileName);
  return R;
}

int Run(int Argc, char** Argv) {
  // The child side of the memory measurement; checked before option parsing, which would reject
  // the argument. 14 is the length of "--load-memory=".
  if (Argc == 2 && std::string(Argv[1]).rfind("--load-memory=", 0) == 0)
    return ReportLoadMemory(std::string(Argv[1]).substr(14));
  Options O = ParseOptions(Argc, Argv);
  bool OwnFolder = O.Dir.empty();
  if (OwnFolder)
    O.Dir = MakeWorkFolder();
  else
    fs::create_directories(O.Dir);
  // Before gtk_init_check, so GTK and GLib see the benchmark's own folders.
  UseHomeIn(O.Dir);
  // Returns false without a display; the window rows are then left out.
  bool HaveDisplay = gtk_init_check(&Argc, &Argv);
  if (HaveDisplay) new TApplication;

  PrintMachine();
  std::vector<SizeResult> Results;
  for (std::uint64_t Nodes : O.Sizes) {
    Results.push_back(MeasureSize(Nodes, O, HaveDisplay));
    PrintSizeTable(Results.back(), O.Plan.Runs);
  }
  PrintScaling(Results);
  if (HaveDisplay && O.DeepLevels > 0)
    PrintSizeTable(MeasureDeepDocument(O.Dir, O.DeepLevels, O.Plan), O.Plan.Runs);
  // A folder given with --dir is never removed, only one created here.
  if (OwnFolder && !O.Keep) fs::remove_all(O.Dir);
  delete Application;
  return 0;
}

} // namespace

int main(int Argc, char** Argv) {
  try {
    return Run(Argc, Argv);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "lv_bench: %s\n", E.what());
    return 1;
  }
}
