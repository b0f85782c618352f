/*
 * Times the program's own operations on a generated document and appends one row per operation to
 * the SizeResult. MeasureDocumentOperations loads the document once per run and then hands that
 * same loaded database to save, copy, search and export, in that order. After each timing a
 * Require check proves the operation did its work, so a broken result throws instead of giving a
 * fast time. Load memory is measured in a child process: this program started again with
 * --load-memory, reporting through a pipe.
 */
#include "bench/Operations.h"

#include "bench/FileBytes.h"
#include "model/classZNTDatabase.h"
#include "text/classTreeExporter_HTML.h"
#include "text/classTreeExporter_Text.h"
#include "text/classTreeSearch.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <type_traits>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

extern char** environ;

namespace {

// Ratio targets to each row's baseline; LinearTarget is the allowed growth of time per node across
// sizes.
constexpr double LoadTarget = 8, SaveTarget = 3, SearchTarget = 8, WideSearchTarget = 4,
                 HtmlTarget = 2;

void Require(bool Condition, const std::string& What) {
  if (!Condition) throw std::logic_error(What);
}

void MeasureSave(TZNTDatabase& Db, const GeneratedDocument& Doc, const TimingPlan& Plan,
                 SizeResult& R) {
  std::string Saved = Doc.FileName + ".saved.znt";
  // The saved file is removed before each run, so every SaveAs writes a new file.
  double Seconds = MedianSeconds(
      Plan, [&] { fs::remove(Saved); }, [&] { Db.SaveAs(Saved); }, [] {});
  // A byte-for-byte round trip: the saved file must equal the generated file that was loaded.
  Require(ReadWholeFile(Saved).View() == ReadWholeFile(Doc.FileName).View(),
          "the saved document differs from the file it was loaded from");
  fs::remove(Saved);
  R.Rows.push_back({"save (SaveAs, atomic, fsync)", Seconds, "write()+fsync", SaveTarget, 0});
}

void MeasureCopy(const TZNTDatabase& Db, const GeneratedDocument& Doc, const TimingPlan& Plan,
                 SizeResult& R) {
  TZNTDatabase Target;
  TNode* Copy = nullptr;
  double Seconds = MedianSeconds(
      Plan, [&] { Target.New(); }, [&] { Copy = Target.Tree->Root->AddCopyOf(Db.Tree->Root); },
      [] {});
  int32_t Count = 0;
  int64_t Chars = 0;
  Copy->GetSubtreeStatistics(Count, Chars);
  Require(static_cast<std::uint64_t>(Count) == Doc.NodeCount, "the copy lacks nodes");
  // Baseline named but TargetRatio 0: the ratio is printed without a verdict; only the scaling
  // target applies.
  R.Rows.push_back({"copy whole tree (AddCopyOf)", Seconds, "read() whole file", 0, LinearTarget});
}

void MeasureTreeSearch(const TZNTDatabase& Db, const GeneratedDocument& Doc, const TimingPlan& Plan,
                       SizeResult& R) {
  TTreeSearch Search;
  Search.SetSearchText(BenchNeedle);
  double Seconds = MedianSeconds(Plan, [&] { Search.Search(Db.Tree->Root); });
  // The Search object is reused over all runs; its results after the last run must count exactly
  // one per planted node.
  Require(static_cast<std::uint64_t>(Search.Results->Count()) == Doc.NeedleNodes,
          "the tree search found " + std::to_string(Search.Results->Count()) + " nodes, not " +
              std::to_string(Doc.NeedleNodes));
  R.Rows.push_back(
      {"tree search (word in 1% of nodes)", Seconds, "memmem word find", SearchTarget, 0});
}

// A word with letters outside ASCII that most nodes hold, searched in lower case.
void MeasureWideTreeSearch(const TZNTDatabase& Db, const GeneratedDocument& Doc,
                           const TimingPlan& Plan, SizeResult& R) {
  TTreeSearch Search;
  Search.SetSearchText(UnicodeSearchWord);
  double Seconds = MedianSeconds(Plan, [&] { Search.Search(Db.Tree->Root); });
  std::string Note = UnicodeSearchWord;
  Note += " (any case) is in " + std::to_string(Search.Results->Count()) + " of " +
          std::to_string(Doc.NodeCount) + " nodes";
  // No exact count is checked here; the count goes into the notes instead.
  R.Notes.push_back(Note);
  R.Rows.push_back({"tree search (non-ASCII, most nodes)", Seconds, "memmem non-ASCII word",
                    WideSearchTarget, 0});
}

// Convert and save, as the subtree export commands do, from the root.
template <class Exporter>
void MeasureExport(const TZNTDatabase& Db, const GeneratedDocument& Doc, const TimingPlan& Plan,
                   const char* Name, SizeResult& R) {
  Exporter Export;
  std::string Target = Doc.FileName + ".export";
  double Seconds = MedianSeconds(
      Plan, [&] { fs::remove(Target); },
      [&] {
        Export.StartNode = Db.Tree->Root;
        // Only the HTML exporter is given a title, taken from the root node.
        if constexpr (std::is_same_v<Exporter, TTreeExporter_HTML>)
          Export.Title = Db.Tree->Root->Title;
        Export.Convert();
        Export.SaveToFile(Target);
      },
      [] {});
  // A sanity floor: for a 2,000,000-byte document the export must exceed 1,000,000 bytes.
  Require(FileSizeOf(Target) > Doc.FileSize / 2, std::string(Name) + " wrote too little");
  fs::remove(Target);
  R.Rows.push_back({Name, Seconds, "read() whole file", 0, LinearTarget});
}

// Must run after both exports have pushed their rows: the HTML row is then compared with the text
// export and held to HtmlTarget; without the row nothing changes.
void CompareHtmlWithText(SizeResult& R) {
  for (BenchRow& Row : R.Rows)
    if (Row.Name == "export subtree as HTML") {
      Row.Baseline = "export subtree as text";
      Row.TargetRatio = HtmlTarget;
    }
}

} // namespace

void MeasureDocumentOperations(const GeneratedDocument& Doc, const TimingPlan& Plan,
                               SizeResult& R) {
  TZNTDatabase Db;
  // Close before each run, so every load starts from an empty database; after the last run Db
  // keeps the document for the steps below.
  double Load = MedianSeconds(
      Plan, [&] { Db.Close(); }, [&] { Db.LoadFromFile(Doc.FileName); }, [] {});
  R.Rows.push_back({"load (LoadFromFile)", Load, "read() whole file", LoadTarget, LinearTarget});

  MeasureSave(Db, Doc, Plan, R);
  MeasureCopy(Db, Doc, Plan, R);
  MeasureTreeSearch(Db, Doc, Plan, R);
  MeasureWideTreeSearch(Db, Doc, Plan, R);
  MeasureExport<TTreeExporter_HTML>(Db, Doc, Plan, "export subtree as HTML", R);
  MeasureExport<TTreeExporter_Text>(Db, Doc, Plan, "export subtree as text", R);
  CompareHtmlWithText(R);
  Db.Close();
}

// ------------------------------------------------------------- memory

namespace {

// For a line such as "VmRSS:   12345 kB" the text after the key is "   12345 kB", and stoull skips
// the spaces and stops at " kB", giving 12345.
std::uint64_t StatusKilobytes(const char* Key) {
  std::ifstream In("/proc/self/status");
  std::string Line;
  while (std::getline(In, Line))
    if (Line.rfind(Key, 0) == 0) return std::stoull(Line.substr(std::string(Key).size()));
  throw std::runtime_error(std::string("no ") + Key + " in /proc/self/status");
}

} // namespace

int ReportLoadMemory(const std::string& FileName) {
  // Taken before the database exists; VmHWM is the peak of the whole process, so start-up memory
  // is included in Peak.
  std::uint64_t Before = StatusKilobytes("VmRSS:");
  TZNTDatabase Db;
  Db.LoadFromFile(FileName);
  std::uint64_t Peak = StatusKilobytes("VmHWM:");
  // Printed as two numbers on one line, the format MeasureLoadMemory scans.
  std::printf("%llu %llu\n", static_cast<unsigned long long>(Before),
              static_cast<unsigned long long>(Peak));
  Db.Close();
  return 0;
}

MemoryResult MeasureLoadMemory(const std::string& FileName) {
  int Pipe[2];
  Require(::pipe(Pipe) == 0, "cannot make a pipe");
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  // The child writes its stdout into the pipe and closes its own copy of the read end.
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
  // The running binary itself, started with exactly two arguments so that Run's child branch
  // recognises it.
  std::string Self = fs::read_symlink("/proc/self/exe");
  std::string Arg = "--load-memory=" + FileName;
  char* Argv[] = {Self.data(), Arg.data(), nullptr};
  pid_t Child = 0;
  int Spawned = posix_spawn(&Child, Self.c_str(), &Actions, nullptr, Argv, environ);
  posix_spawn_file_actions_destroy(&Actions);
  ::close(Pipe[1]);
  std::string Output;
  char Chunk[256];
  ssize_t N = 0;
  // When the spawn failed nothing is read, and the Require below throws.
  while (Spawned == 0 && (N = ::read(Pipe[0], Chunk, sizeof Chunk)) > 0)
    Output.append(Chunk, static_cast<std::size_t>(N));
  ::close(Pipe[0]);
  int Status = 0;
  Require(Spawned == 0 && ::waitpid(Child, &Status, 0) == Child && WIFEXITED(Status) &&
              WEXITSTATUS(Status) == 0,
          "the memory measurement of " + FileName + " failed");
  unsigned long long Before = 0, Peak = 0;
  Require(std::sscanf(Output.c_str(), "%llu %llu", &Before, &Peak) == 2,
          "the memory measurement printed: " + Output);
  MemoryResult M;
  M.PeakBytes = Peak * 1024;
  // The values are kilobytes: Before 20000 and Peak 80000 give 61,440,000 bytes of growth.
  M.GrowthBytes = (Peak - Before) * 1024;
  return M;
}
