/*
 * Starts a helper program that owns the clipboard and talks over pipes. It prints one report per
 * line, which ReadReports turns into a flag and counters, and the test steers it by writing lines
 * to its input. Answer and AnswerTargets each answer one pending request and take it off the
 * count. Sync sends "sync" and blocks until a new "synced" report arrives or the output ends. The
 * destructor closes both pipes, then kills and reaps the child.
 */
#include "support/SlowClipboardOwner.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glib/gstdio.h>

#include <cstdio>

TSlowClipboardOwner::TSlowClipboardOwner(const std::string& Text, const std::string& Display,
                                         TTargets Targets) {
  // The text goes by a file: an argument holds no more than 128 KiB.
  gchar* TextFile = nullptr;
  // Only the file's name is needed, so the descriptor is closed at once.
  const int File = g_file_open_tmp("lv-clipboard-XXXXXX", &TextFile, nullptr);
  if (File >= 0) close(File);
  if (File < 0 ||
      !g_file_set_contents(TextFile, Text.data(), static_cast<gssize>(Text.size()), nullptr)) {
    std::fprintf(stderr, "Cannot write the clipboard owner's text\n");
    if (TextFile) g_unlink(TextFile);
    g_free(TextFile);
    return;
  }
  // Without TargetsWhenTold the third entry is null and ends the argument list there.
  gchar* Argv[] = {const_cast<gchar*>(LV_CLIPBOARD_OWNER_PROGRAM), TextFile,
                   const_cast<gchar*>(Targets == TargetsWhenTold ? "targets-when-told" : nullptr),
                   nullptr};
  gchar** Environment = g_get_environ();
  if (!Display.empty())
    Environment = g_environ_setenv(Environment, "DISPLAY", Display.c_str(), TRUE);
  GError* Error = nullptr;
  const bool Started =
      g_spawn_async_with_pipes(nullptr, Argv, Environment, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                               nullptr, &FPid, &FIn, &FOut, nullptr, &Error);
  g_strfreev(Environment);
  if (Started) ReadReports(true); // it says "owned" first, once it has read the text, or ends
  // The helper has read the file or ended, so the file can go.
  g_unlink(TextFile);
  g_free(TextFile);
  if (!Started) {
    std::fprintf(stderr, "Cannot start the clipboard owner: %s\n", Error->message);
    g_error_free(Error);
  }
}

TSlowClipboardOwner::~TSlowClipboardOwner() {
  if (FIn >= 0) close(FIn); // it ends when its input closes
  if (FOut >= 0) close(FOut);
  Die(); // also when it waits for the X server
}

void TSlowClipboardOwner::Die() {
  // Nothing to do when the helper never started or was already reaped.
  if (FPid <= 0) return;
  kill(FPid, SIGKILL);
  waitpid(FPid, nullptr, 0);
  g_spawn_close_pid(FPid);
  FPid = 0;
}

bool TSlowClipboardOwner::ReadReports(bool Wait) {
  if (FOut < 0) return false;
  bool Came = false;
  pollfd Out{FOut, POLLIN, 0};
  // A generous ceiling: the owner answers the test at once.
  while (poll(&Out, 1, Wait ? 60000 : 0) > 0) {
    char Buffer[256];
    const ssize_t Got = read(FOut, Buffer, sizeof Buffer);
    // At end of output or on a read error the pipe is closed, and later calls return false at
    // once.
    if (Got <= 0) {
      close(FOut);
      FOut = -1;
      return Came;
    }
    FPartial.append(Buffer, static_cast<size_t>(Got));
    // FPartial keeps an unfinished line until its newline arrives in a later read.
    for (size_t End; (End = FPartial.find('\n')) != std::string::npos;) {
      const std::string Line = FPartial.substr(0, End);
      FPartial.erase(0, End + 1);
      if (Line == "owned") FOwns = true;
      if (Line == "requested") ++FWaiting;
      if (Line == "targets requested") ++FWaitingTargets;
      if (Line == "synced") ++FSyncs;
      Wait = false;
      Came = true;
    }
  }
  return Came;
}

int TSlowClipboardOwner::Waiting() {
  ReadReports(false);
  return FWaiting;
}

void TSlowClipboardOwner::Tell(const std::string& Command) {
  const std::string Line = Command + "\n";
  // A failed or short write closes the input, which ends the helper.
  if (FIn >= 0 && write(FIn, Line.data(), Line.size()) != static_cast<ssize_t>(Line.size())) {
    close(FIn);
    FIn = -1;
  }
}

void TSlowClipboardOwner::Answer() {
  if (Waiting() == 0) return;
  // An empty line lets the helper answer one request.
  Tell("");
  --FWaiting;
}

int TSlowClipboardOwner::WaitingTargets() {
  ReadReports(false);
  return FWaitingTargets;
}

void TSlowClipboardOwner::AnswerTargets() {
  if (WaitingTargets() == 0) return;
  Tell("targets");
  --FWaitingTargets;
}

void TSlowClipboardOwner::Sync() {
  const int Before = FSyncs;
  Tell("sync");
  // Stops at the first new "synced", or when a read brings nothing because of a timeout or the end
  // of output.
  while (FSyncs == Before && ReadReports(true)) {
  }
}
