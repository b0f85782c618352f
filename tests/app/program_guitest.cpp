// The real program as a child process: started with a document it shows the
// document in its window; a second instance finds the document locked.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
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

// The program started with Argument (and with SearchPath as its PATH when
// given), ended when the object goes.
class TChildProgram {
public:
  explicit TChildProgram(const std::string& Argument, const std::string& SearchPath = "") {
    gchar* Argv[] = {const_cast<gchar*>(ProgramFile.c_str()), const_cast<gchar*>(Argument.c_str()),
                     nullptr};
    gchar** Environment = g_get_environ();
    if (!SearchPath.empty())
      Environment = g_environ_setenv(Environment, "PATH", SearchPath.c_str(), TRUE);
    GError* Error = nullptr;
    if (!g_spawn_async(nullptr, Argv, Environment, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                       &Pid, &Error)) {
      ADD_FAILURE() << Error->message;
      g_error_free(Error);
    }
    g_strfreev(Environment);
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

  // Presses Keys, one after the other, in the program's window as a user does.
  void PressKeys(const std::vector<std::string>& Keys) const {
    std::istringstream Windows(Output(
        {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(Pid), "--name", "."}));
    std::string Window, Own;
    while (Own.empty() && std::getline(Windows, Window))
      if (Output({"xdotool", "getwindowpid", Window}) == std::to_string(Pid) + "\n") Own = Window;
    ASSERT_FALSE(Own.empty()) << "no window of the program";
    Output({"xdotool", "windowfocus", "--sync", Own});
    for (const std::string& Key : Keys) {
      Output({"xdotool", "key", Key});
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }

private:
  GPid Pid = 0;
};

// Waits until File exists; its contents, or empty after 30 seconds.
std::string WaitForFileText(const std::string& File) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!Exists(File) && std::chrono::steady_clock::now() < Deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return Exists(File) ? FileText(File) : "";
}

// The pictures a page shows (the values of its src attributes).
std::vector<std::string> PicturesOf(const std::string& Page) {
  std::vector<std::string> Pictures;
  for (size_t At = Page.find("src=\""); At != std::string::npos; At = Page.find("src=\"", At)) {
    At += 5;
    Pictures.push_back(Page.substr(At, Page.find('"', At) - At));
  }
  return Pictures;
}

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

// Help > Quick Start Guide, chosen with the keyboard in the built program,
// hands the guide beside the program to the desktop's opener; the build put
// the guide and its pictures there.
TEST_F(MainWindowTest, HelpOpensTheQuickStartGuideBesideTheProgram) {
  const std::string Bin = Path("bin");
  g_mkdir(Bin.c_str(), 0700);
  const std::string Opened = Path("opened");
  auto AddScript = [&](const std::string& Name, const std::string& Body) {
    const std::string File = Bin + "/" + Name;
    g_file_set_contents(File.c_str(), ("#!/bin/sh\n" + Body).c_str(), -1, nullptr);
    chmod(File.c_str(), 0755);
  };
  AddScript("which", "exec /usr/bin/which \"$@\"\n");
  AddScript("xdg-open", "printf '%s' \"$1\" > '" + Opened + ".part'; /bin/mv '" + Opened +
                            ".part' '" + Opened + "'\n");
  const std::string File = MakeDocument("guide.znt");
  TChildProgram Program(File, Bin);
  ASSERT_TRUE(Program.WaitForWindowTitle("guide.znt - Lumivex Velm"));
  Program.PressKeys({"F10", "Left", "Down", "Return"}); // the menu bar, Help, its first item

  char* Folder = realpath(LV_BINARY_DIR "/app", nullptr);
  ASSERT_NE(Folder, nullptr);
  const std::string Guide = std::string(Folder) + "/quickstartguide.html";
  free(Folder);
  EXPECT_EQ(WaitForFileText(Opened), "file://" + Guide);
  const std::string Page = FileText(Guide);
  EXPECT_NE(Page.find("<title>Lumivex Velm: Quick Start Guide</title>"), std::string::npos);
  const std::vector<std::string> Pictures = PicturesOf(Page);
  EXPECT_FALSE(Pictures.empty());
  for (const std::string& Picture : Pictures)
    EXPECT_TRUE(Exists(LV_BINARY_DIR "/app/" + Picture)) << Picture;
}
