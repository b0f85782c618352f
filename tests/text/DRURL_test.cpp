#include "text/classdrurl.h"

#include <glib.h>

#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TextTestUtil.h"

TEST(DRURL, LinkKinds) {
  struct Row {
    const char* Link;
    bool Shell;
    bool Node;
    const char* Stripped;
  };
  const Row Rows[] = {
      {" SHELL:ls -l", true, false, "ls -l"},
      {"shell://ls -l", true, false, "ls -l"},
      {"Shell:", true, false, ""},
      {"node://Projects/Plan", false, true, "Projects/Plan"},
      {"NODE:Projects", false, true, "Projects"},
      {"\tnode:/A/B ", false, true, "/A/B"}, // trimmed before the scheme is cut
      {"node:// A ", false, true, " A"},     // the rest is not trimmed again
      {"  http://example.org  ", false, false, "  http://example.org  "},
      {"shellx:", false, false, "shellx:"},
      {" nodes", false, false, " nodes"},
      {"", false, false, ""},
  };
  for (const Row& R : Rows) {
    EXPECT_EQ(TDRURL::IsShellLink(R.Link), R.Shell) << R.Link;
    EXPECT_EQ(TDRURL::IsNodeLink(R.Link), R.Node) << R.Link;
    EXPECT_EQ(TDRURL::StripLinkScheme(R.Link), R.Stripped) << R.Link;
  }
  EXPECT_STREQ(FileURLPrefix, "file://");
}

namespace {

const char* const OpenerNames[] = {"kde-open",  "gnome-open", "xdg-open", "firefox",
                                   "konqueror", "opera",      "mozilla"};

// A folder of stand-in programs that is the whole search path: each records
// the arguments it was started with (NUL-separated) in <folder>/<name>.args,
// and "which" logs every probe before it asks the real one.
class URLLauncher : public testing::Test {
protected:
  void SetUp() override {
    OldPath = getenv("PATH");
    Bin = Temp / "bin";
    std::filesystem::create_directory(Bin);
    AddScript("which",
              "printf '%s\\n' \"$1\" >> '" + Temp / "probes" + "'\nexec /usr/bin/which \"$@\"\n");
    setenv("PATH", Bin.c_str(), 1);
  }
  void TearDown() override { setenv("PATH", OldPath.c_str(), 1); }

  void AddScript(const std::string& Name, const std::string& Body) {
    std::string File = Bin + "/" + Name;
    WriteFile(File, "#!/bin/sh\n" + Body);
    chmod(File.c_str(), 0755);
  }

  // A stand-in opener that records its arguments and ends at once.
  void AddRecorder(const std::string& Name) {
    std::string Out = Temp / (Name + ".args");
    AddScript(Name, "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + Out +
                        ".part'\n/bin/mv '" + Out + ".part' '" + Out + "'\n");
  }

  std::string ArgsOf(const std::string& Name) {
    std::string Out = Temp / (Name + ".args");
    EXPECT_TRUE(WaitForFile(Out)) << Name << " was not started";
    return ReadFile(Out);
  }

  bool WasStarted(const std::string& Name) {
    return std::filesystem::exists(Temp / (Name + ".args"));
  }

  std::string Probes() { return ReadFile(Temp / "probes"); }

  TTempDir Temp;
  std::string Bin;
  std::string OldPath;
};

std::string Args(std::initializer_list<std::string> List) {
  std::string Joined;
  for (const std::string& A : List)
    Joined += A + '\0';
  return Joined;
}

bool BrowserAlternativeExists() {
  return std::filesystem::exists("/etc/alternatives/x-www-browser");
}

// Makes Call, which starts something that waits until Release lets it go
// on. A call that waits for what it started would never return: after a
// generous ceiling a watchdog releases it. Whether it had to.
bool WaitedForWhatItStarted(const std::function<void()>& Call,
                            const std::function<void()>& Release) {
  std::mutex Lock;
  std::condition_variable Changed;
  bool Returned = false, Waited = false;
  std::thread Watchdog([&] {
    std::unique_lock<std::mutex> Guard(Lock);
    if (Changed.wait_for(Guard, std::chrono::seconds(60), [&] { return Returned; })) return;
    Waited = true;
    Release();
  });
  Call();
  {
    std::lock_guard<std::mutex> Guard(Lock);
    Returned = true;
  }
  Changed.notify_one();
  Watchdog.join();
  return Waited;
}

} // namespace

TEST_F(URLLauncher, ProbesTheOpenersInOrderAndStartsTheFirst) {
  struct Row {
    std::vector<std::string> Present;
    std::string Expected;
    std::string ProbesRun;
  };
  const Row Rows[] = {
      {{"kde-open", "gnome-open", "xdg-open", "firefox"}, "kde-open", "kde-open\n"},
      {{"gnome-open", "xdg-open", "mozilla"}, "gnome-open", "kde-open\ngnome-open\n"},
      {{"xdg-open", "opera"}, "xdg-open", "kde-open\ngnome-open\nxdg-open\n"},
      {{"firefox", "konqueror", "opera", "mozilla"},
       "firefox",
       "kde-open\ngnome-open\nxdg-open\nfirefox\n"},
      {{"konqueror", "mozilla"},
       "konqueror",
       "kde-open\ngnome-open\nxdg-open\nfirefox\nkonqueror\n"},
      {{"opera", "mozilla"},
       "opera",
       "kde-open\ngnome-open\nxdg-open\nfirefox\nkonqueror\nopera\n"},
      {{"mozilla"},
       "mozilla",
       "kde-open\ngnome-open\nxdg-open\nfirefox\nkonqueror\nopera\nmozilla\n"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Expected);
    for (const char* Name : OpenerNames)
      std::filesystem::remove(Bin + "/" + Name);
    for (const char* Name : OpenerNames)
      std::filesystem::remove(Temp / (std::string(Name) + ".args"));
    std::filesystem::remove(Temp / "probes");
    bool AfterAlternative = R.ProbesRun.find("firefox") != std::string::npos;
    if (AfterAlternative && BrowserAlternativeExists())
      continue; // the system's browser comes first
    for (const std::string& Name : R.Present)
      AddRecorder(Name);

    EXPECT_TRUE(TDRURL::OpenURL("http://example.org/"));
    EXPECT_EQ(ArgsOf(R.Expected), Args({"http://example.org/"}));
    EXPECT_EQ(Probes(), R.ProbesRun);
    for (const std::string& Name : R.Present) {
      EXPECT_EQ(WasStarted(Name), Name == R.Expected) << Name;
    }
  }
}

TEST_F(URLLauncher, HandsTheAddressOverUnchangedAsOneArgument) {
  AddRecorder("xdg-open");
  const std::pair<std::string, std::string> Rows[] = {
      {"http://x.org/a b\";$HOME`id`&c=1|2", "http://x.org/a b\";$HOME`id`&c=1|2"},
      {"WWW.Example.org", "http://WWW.Example.org"},
      {"www.example.org/x", "http://www.example.org/x"},
      {" www.example.org", " www.example.org"}, // a leading blank: no prefix
      {"file:///tmp/quickstartguide.html", "file:///tmp/quickstartguide.html"},
      {"mailto:a@b.c", "mailto:a@b.c"},
      {"file:///", "file:///"}, // the root folder
      {"www.", "http://www."},
  };
  for (const auto& [URL, Received] : Rows) {
    std::filesystem::remove(Temp / "xdg-open.args");
    EXPECT_TRUE(TDRURL::OpenURL(URL)) << URL;
    EXPECT_EQ(ArgsOf("xdg-open"), Args({Received})) << URL;
  }
}

TEST_F(URLLauncher, NoOpenerStartsNothing) {
  if (BrowserAlternativeExists()) GTEST_SKIP() << "this system has a browser alternative";
  EXPECT_FALSE(TDRURL::OpenURL("http://example.org/"));
  EXPECT_EQ(Probes(), "kde-open\ngnome-open\nxdg-open\nfirefox\nkonqueror\nopera\nmozilla\n");
}

TEST_F(URLLauncher, AddressThatLooksLikeAnOptionIsRefused) {
  AddRecorder("xdg-open");
  for (const char* URL : {"-", "--help", "-x http://example.org"}) {
    EXPECT_FALSE(TDRURL::OpenURL(URL)) << URL;
  }
  EXPECT_EQ(Probes(), ""); // not even probed
  EXPECT_FALSE(WasStarted("xdg-open"));
  // A leading blank keeps the address from being an option.
  EXPECT_TRUE(TDRURL::OpenURL(" -x"));
  EXPECT_EQ(ArgsOf("xdg-open"), Args({" -x"}));
}

TEST_F(URLLauncher, NothingStartsWithoutAnAddressOrACommand) {
  AddRecorder("xdg-open");
  for (const char* URL : {"", " ", "\t\r\n", "http://", "HTTP://", " file:// ", "file:/", "mailto:",
                          "x-scheme-1.0+a:", "shell:", "SHELL://", "shell:  \t ", " shell:// \n"}) {
    EXPECT_FALSE(TDRURL::OpenURL(URL)) << '"' << URL << '"';
  }
  EXPECT_EQ(Probes(), ""); // no opener was even looked for
  EXPECT_FALSE(WasStarted("xdg-open"));
}

TEST_F(URLLauncher, ShellLinkRunsItsCommandInTheBackground) {
  // Every command first opens the gate, a FIFO, for writing: that blocks
  // until a reader opens it, and the test opens it only after the call has
  // returned. A call that waited for the command would never return (the
  // watchdog below then opens the gate and fails the test).
  const std::string Gate = Temp / "gate", Out = Temp / "shell-out";
  const std::string Open = "echo > '" + Gate + "'";
  struct Row {
    std::string Link;
    std::string Expected;
  };
  const Row Rows[] = {
      {"shell:" + Open + "; echo one > '" + Out + "'", "one\n"},
      {" SHELL://" + Open + "; printf '%s|' \"a b\" c > '" + Out + "' ", "a b|c|"},
      {"shell:/bin/sh -c \"" + Open + "; echo nested > '" + Out + "'\"", "nested\n"},
      // Lists: the shell itself runs detached, so no command keeps the call waiting.
      {"shell:" + Open + " && echo and-list > '" + Out + "'", "and-list\n"},
      {"shell:(" + Open + "; echo sub > '" + Out + "') & wait", "sub\n"},
      {"shell:(" + Open + "; echo ended > '" + Out + "') &", "ended\n"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Link);
    std::filesystem::remove(Out);
    std::filesystem::remove(Gate);
    ASSERT_EQ(mkfifo(Gate.c_str(), 0600), 0);

    bool Started = false;
    const bool Waited = WaitedForWhatItStarted(
        [&] { Started = TDRURL::OpenURL(R.Link); },
        [&] {
          close(open(Gate.c_str(), O_RDONLY | O_NONBLOCK)); // lets the command go on
        });
    EXPECT_TRUE(Started);
    ASSERT_FALSE(Waited) << "the call waited for the command";
    // The command is still at the gate.
    EXPECT_FALSE(std::filesystem::exists(Out));

    const int Reader = open(Gate.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(Reader, 0);
    for (int I = 0; I < 3000 && ReadFile(Out) != R.Expected; ++I)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    close(Reader);
    EXPECT_EQ(ReadFile(Out), R.Expected);
  }
  EXPECT_EQ(Probes(), ""); // shell links need no opener
}

TEST_F(URLLauncher, RunDetachedPassesTheArgumentVectorWithoutShell) {
  AddRecorder("prog");
  ASSERT_TRUE(TDRURL::RunDetached("prog", {"two words", "$HOME;`x` \"q\"", ""}));
  EXPECT_EQ(ArgsOf("prog"), Args({"two words", "$HOME;`x` \"q\"", ""}));

  std::filesystem::remove(Temp / "prog.args");
  ASSERT_TRUE(TDRURL::RunDetached(Bin + "/prog", {}));
  EXPECT_EQ(ArgsOf("prog"), "");

  EXPECT_FALSE(TDRURL::RunDetached("no-such-program", {"x"}));
  EXPECT_FALSE(TDRURL::RunDetached(Temp / "missing/prog", {}));
}

// The program ignores the file-size signal (a write past the limit fails
// instead of ending it); what it starts gets the signal's default back.
TEST_F(URLLauncher, AStartedProgramDoesNotInheritTheIgnoredFileSizeSignal) {
  const std::string Out = Temp / "ignored";
  AddScript("prog", "/bin/grep '^SigIgn:' /proc/self/status > '" + Out + ".part'\n/bin/mv '" + Out +
                        ".part' '" + Out + "'\n");
  auto* Before = signal(SIGXFSZ, SIG_IGN);
  const bool Started = TDRURL::RunDetached("prog", {});
  signal(SIGXFSZ, Before);
  ASSERT_TRUE(Started);
  ASSERT_TRUE(WaitForFile(Out));
  const std::string Line = ReadFile(Out); // "SigIgn:\t<hexadecimal mask>"
  const unsigned long long Ignored = std::stoull(Line.substr(Line.find(':') + 1), nullptr, 16);
  EXPECT_EQ(Ignored & (1ULL << (SIGXFSZ - 1)), 0u) << Line;
}

TEST_F(URLLauncher, DetachedProgramOutlivesTheCallAndIsNoChildOfOurs) {
  // The program waits until the test releases it (ending by itself only
  // long after any ceiling, so that nothing of the test stays behind).
  std::string PidFile = Temp / "pid", Release = Temp / "release", Done = Temp / "done";
  AddScript("waiter", "PATH=/usr/bin:/bin\necho $$ > '" + PidFile + ".part'; mv '" + PidFile +
                          ".part' '" + PidFile + "'\nfor i in $(seq 1 6000); do [ -e '" + Release +
                          "' ] && break; sleep 0.02; done\ntouch '" + Done + "'\n");
  bool Started = false;
  const bool Waited = WaitedForWhatItStarted([&] { Started = TDRURL::RunDetached("waiter", {}); },
                                             [&] { WriteFile(Release, ""); });
  ASSERT_TRUE(Started);
  EXPECT_FALSE(Waited) << "the call waited for the program";

  // Nothing of ours is left to reap: the intermediate child is gone already.
  int Status = 0;
  EXPECT_EQ(waitpid(-1, &Status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  ASSERT_TRUE(WaitForFile(PidFile));
  pid_t Pid = std::stoi(ReadFile(PidFile));
  EXPECT_EQ(kill(Pid, 0), 0) << "the program ended with the call";
  std::string Status_ = ReadFile("/proc/" + std::to_string(Pid) + "/status");
  std::string PPidLine = Status_.substr(Status_.find("PPid:"));
  int PPid = std::stoi(PPidLine.substr(5));
  EXPECT_NE(PPid, getpid());
  EXPECT_NE(getsid(Pid), getsid(0)); // in a session of its own

  WriteFile(Release, "");
  ASSERT_TRUE(WaitForFile(Done));
  EXPECT_EQ(waitpid(Pid, &Status, WNOHANG), -1); // never ours to reap
  EXPECT_EQ(errno, ECHILD);
}
