#include "text/classdrurl.h"

#include <csignal>
#include <glib.h>
#include <unistd.h>

#include "model/UTF8Case.h"
#include "text/classarticleoperator.h"

namespace {

constexpr const char* BrowserAlternative = "/etc/alternatives/x-www-browser";

// Openers probed with "which", in order, around the browser alternative.
constexpr const char* DesktopOpeners[] = {"kde-open", "gnome-open", "xdg-open"};
constexpr const char* Browsers[] = {"firefox", "konqueror", "opera", "mozilla"};

std::string LowerTrimmed(std::string_view Link) {
  return ASCIILowerCase(TrimControls(Link));
}

// Runs in the started program before it executes: leave our session, so that
// signals of the terminal the program was started from do not reach it; and
// the file-size signal, which this program ignores for itself, does what it
// does by default again.
void DetachFromSession(gpointer) {
  setsid();
  signal(SIGXFSZ, SIG_DFL);
}

// Whether the link names something to open: not only blanks and control
// characters, nor a scheme alone ("http:", "file://", "mailto:").
bool HasAddress(std::string_view Link) {
  std::string_view Trimmed = TrimControls(Link);
  if (Trimmed.empty()) return false;
  if (!g_ascii_isalpha(Trimmed.front())) return true;
  size_t At = 1;
  while (At < Trimmed.size() && (g_ascii_isalnum(Trimmed[At]) || Trimmed[At] == '+' ||
                                 Trimmed[At] == '-' || Trimmed[At] == '.'))
    ++At;
  if (At == Trimmed.size() || Trimmed[At] != ':') return true;
  std::string_view Rest = Trimmed.substr(At + 1);
  return Rest != "" && Rest != "/" && Rest != "//";
}

} // namespace

bool TDRURL::IsShellLink(std::string_view Link) {
  return LowerTrimmed(Link).starts_with("shell:");
}

bool TDRURL::IsNodeLink(std::string_view Link) {
  return LowerTrimmed(Link).starts_with("node:");
}

std::string TDRURL::StripLinkScheme(std::string_view Link) {
  std::string_view Trimmed = TrimControls(Link);
  std::string Lower = ASCIILowerCase(Trimmed);
  for (std::string_view Scheme : {"shell://", "shell:", "node://", "node:"})
    if (Lower.starts_with(Scheme)) return std::string(Trimmed.substr(Scheme.size()));
  return std::string(Link);
}

bool TDRURL::OpenURL(std::string_view URL) {
  std::string Address(URL);
  if (ASCIILowerCase(Address).starts_with("www.")) Address = "http://" + Address;
  if (IsShellLink(Address)) {
    const std::string Command(TrimControls(StripLinkScheme(Address)));
    if (Command.empty()) return false; // no shell without a command
    // The shell itself runs detached, so no part of the command (a list such
    // as "a; b" or "a && b" included) keeps the caller waiting.
    RunDetached("/bin/sh", {"-c", Command});
    return true;
  }
  if (!HasAddress(Address)) return false; // no opener without an address
  // An opener would take such an address for one of its options.
  if (Address.starts_with("-")) return false;
  std::string Opener = FindOpener();
  if (Opener.empty()) return false;
  RunDetached(Opener, {Address});
  return true;
}

std::string TDRURL::FindOpener() {
  auto Present = [](const char* Name) { return RunShell(std::string("which ") + Name); };
  for (const char* Name : DesktopOpeners)
    if (Present(Name)) return Name;
  if (g_file_test(BrowserAlternative, G_FILE_TEST_EXISTS)) return BrowserAlternative;
  for (const char* Name : Browsers)
    if (Present(Name)) return Name;
  return {};
}

bool TDRURL::RunShell(const std::string& CommandLine) {
  const char* Argv[] = {"/bin/sh", "-c", CommandLine.c_str(), nullptr};
  gint WaitStatus = 0;
  // Standard output stays the program's; standard input is /dev/null.
  gboolean Started = g_spawn_sync(nullptr, const_cast<gchar**>(Argv), nullptr, G_SPAWN_DEFAULT,
                                  nullptr, nullptr, nullptr, nullptr, &WaitStatus, nullptr);
  return Started && g_spawn_check_wait_status(WaitStatus, nullptr);
}

bool TDRURL::RunDetached(const std::string& Program, const std::vector<std::string>& Arguments) {
  std::vector<gchar*> Argv;
  Argv.push_back(const_cast<gchar*>(Program.c_str()));
  for (const std::string& Argument : Arguments)
    Argv.push_back(const_cast<gchar*>(Argument.c_str()));
  Argv.push_back(nullptr);
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib starts the program from an
  // intermediate child that it waits for at once: the program is adopted by
  // the system and never lingers as our zombie, with or without a main loop.
  auto Flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL);
  return g_spawn_async(nullptr, Argv.data(), nullptr, Flags, DetachFromSession, nullptr, nullptr,
                       nullptr);
}
