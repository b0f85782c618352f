// CI's phase limits (.ci/phase-limits.sh): a phase that runs over its limit
// ends with everything it started.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Runs Script, kept in the file ScriptFile, in bash; what it printed.
std::string RunBash(const std::string& ScriptFile, const std::string& Script) {
  std::ofstream(ScriptFile) << Script;
  std::string Output;
  FILE* Pipe = popen(("bash " + ScriptFile).c_str(), "r");
  if (!Pipe) return Output;
  char Buffer[256];
  while (fgets(Buffer, sizeof Buffer, Pipe))
    Output += Buffer;
  pclose(Pipe);
  return Output;
}

// The process's state letter from /proc (Z: it has ended and waits to be
// reaped), or "" when it is gone.
std::string StateOf(const std::string& Pid) {
  std::ifstream Stat("/proc/" + Pid + "/stat");
  std::string Line;
  std::getline(Stat, Line);
  const auto End = Line.rfind(") ");
  return End == std::string::npos ? "" : Line.substr(End + 2, 1);
}

} // namespace

// The phase's shell ends at the limit's SIGTERM; a process it started that
// ignores SIGTERM is killed once the grace has passed, before the phase is
// reported.
TEST(PhaseLimits, APhaseThatRunsOverEndsWithEverythingItStarted) {
  char Template[] = "/tmp/lvci.XXXXXX";
  const std::string Folder = mkdtemp(Template);
  const std::string PidFile = Folder + "/sleeper";
  // The phase starts a process that ignores SIGTERM, then outlasts its limit.
  const std::string Outcome = RunBash(Folder + "/phase.sh", R"(
    cd )" LV_SOURCE_DIR R"( && start=$SECONDS budget=600 LV_CI_GRACE=2
    declare -A limits=([slow]=2)
    source .ci/phase-limits.sh
    slow() {
      bash -c "trap '' TERM; exec sleep 600" > /dev/null 2>&1 &
      echo $! > "$1"
      sleep 600
    }
    export -f slow
    run_limited slow slow )" + PidFile + R"(
    echo "$outcome")");
  EXPECT_EQ(Outcome, "FAILED (timed out after 2 s)\n");
  std::ifstream Pid(PidFile);
  std::string Sleeper;
  Pid >> Sleeper;
  ASSERT_FALSE(Sleeper.empty());
  const std::string State = StateOf(Sleeper);
  EXPECT_TRUE(State.empty() || State == "Z") << "the phase's sleeper is still in state " << State;
  if (!State.empty() && State != "Z") kill(std::stoi(Sleeper), SIGKILL);
  std::filesystem::remove_all(Folder);
}
