// The real program as a child process: started with a document it shows the
// document in its window; a second instance finds the document locked.

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>

#include "MainWindowTestSupport.h"
#include "model/classDRLockFile.h"

namespace {

const std::string ProgramFile = std::string(LV_BINARY_DIR) + "/app/lumivexvelm";

// Runs a command line to its end; its standard output, or empty on failure.
std::string Output(const std::vector<std::string>& Command) {
  std::vector<gchar*> Argv;
  for (const std::string& Word : Command)
    Argv.push_back(const_cast<gchar*>(Word.c_str()));
  Argv.push_back(nullptr);
  gchar* Out = nullptr;
  gint Status = 0;
  const auto Flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL);
  if (!g_spawn_sync(nullptr, Argv.data(), nullptr, Flags, nullptr, nullptr, &Out, nullptr, &Status,
                    nullptr))
    return "";
  std::string Result = Out ? Out : "";
  g_free(Out);
  return Result;
}

// The program started with Argument, ended when the object goes.
class TChildProgram {
public:
  explicit TChildProgram(const std::string& Argument) {
    gchar* Argv[] = {const_cast<gchar*>(ProgramFile.c_str()), const_cast<gchar*>(Argument.c_str()),
                     nullptr};
    GError* Error = nullptr;
    if (!g_spawn_async(nullptr, Argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &Pid,
                       &Error)) {
      ADD_FAILURE() << Error->message;
      g_error_free(Error);
    }
  }
  ~TChildProgram() {
    if (Pid <= 0) return;
    kill(Pid, SIGTERM);
    int Status = 0;
    waitpid(Pid, &Status, 0);
  }
  TChildProgram(const TChildProgram&) = delete;
  TChildProgram& operator=(const TChildProgram&) = delete;

  // Waits until the program shows a window with exactly this title.
  bool WaitForWindowTitle(const std::string& Title) const {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    gchar* Escaped = g_regex_escape_string(Title.c_str(), -1);
    const std::string Pattern = "^" + std::string(Escaped) + "$";
    g_free(Escaped);
    while (std::chrono::steady_clock::now() < Deadline) {
      if (!Output({"xdotool", "search", "--all", "--pid", std::to_string(Pid), "--name", Pattern})
               .empty())
        return true;
      PumpEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

private:
  GPid Pid = 0;
};

} // namespace

TEST_F(MainWindowTest, TheProgramStartedWithADocumentShowsIt) {
  const std::string File = MakeDocument("fixture.znt");
  TChildProgram Program(File);
  EXPECT_TRUE(Program.WaitForWindowTitle("fixture.znt - Lumivex Velm"));
  EXPECT_TRUE(Exists(TDRLockFile::LockFileNameOf(File)));
}

TEST_F(MainWindowTest, ASecondInstanceFindsTheDocumentInUse) {
  const std::string File = MakeDocument("shared.znt");
  TChildProgram Program(File);
  ASSERT_TRUE(Program.WaitForWindowTitle("shared.znt - Lumivex Velm"));

  AnswerNextModal("OK");
  Run([&] { Form().OpenDocument(File); });
  EXPECT_EQ(LastModal().Title, "Error");
  EXPECT_EQ(LastModal().Text, TDRLockFile::LockedMessage(File));
  EXPECT_FALSE(Database().HasFileName());
  EXPECT_EQ(Form().Caption(), "Lumivex Velm");
}

TEST_F(MainWindowTest, ADocumentStartedThroughALinkIsInUseUnderItsRealName) {
  const std::string File = MakeDocument("shared.znt");
  const std::string Link = Path("link.znt");
  ASSERT_EQ(symlink(File.c_str(), Link.c_str()), 0);
  TChildProgram Program(Link);
  ASSERT_TRUE(Program.WaitForWindowTitle("shared.znt - Lumivex Velm"));
  EXPECT_FALSE(Exists(TDRLockFile::LockFileNameOf(Link)));

  AnswerNextModal("OK");
  Run([&] { Form().OpenDocument(File); });
  EXPECT_EQ(LastModal().Text, TDRLockFile::LockedMessage(File));
  EXPECT_FALSE(Database().HasFileName());
}
