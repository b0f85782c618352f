#include "settings/classLVSettings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include "model/AtomicFile.h"
#include "model/Exceptions.h"
#include "model/UTF8Case.h"
#include "model/classTreeClipboard.h"

namespace {

constexpr const char* SettingsFileName = "lvsettings.ini";
constexpr const char* UserSubDir = ".dravolen/LumivexVelm/";
// Files of this size and larger are not read.
constexpr off_t MaxFileSize = 50000;

constexpr const char* SectionLumivex = "lumivex";
constexpr const char* SectionStartup = "lumivex\\startup";
constexpr const char* SectionShutdown = "lumivex\\shutdown";
constexpr const char* SectionLoseFocus = "lumivex\\losefocus";
constexpr const char* SectionRecentFiles = "recentfiles";

// One key of the file: either a text field or a Boolean field. The order of
// the table is the order of the written file.
struct TSettingsKey {
  const char* Section;
  const char* Key;
  std::string TLVSettings::*Text;
  bool TLVSettings::*Flag;
};

const TSettingsKey SettingsKeys[] = {
    {SectionLumivex, "lastopenedfile", &TLVSettings::LastOpenedFile, nullptr},
    {SectionLumivex, "backupdir", &TLVSettings::BackupDir, nullptr},
    {SectionLumivex, "showtrayicon", nullptr, &TLVSettings::ShowTrayIcon},
    {SectionStartup, "loadfile", nullptr, &TLVSettings::LoadFileOnStartup},
    {SectionStartup, "askloadfile", nullptr, &TLVSettings::AskLoadFileOnStartup},
    {SectionStartup, "showstartupscreen", nullptr, &TLVSettings::ShowStartupScreen},
    {SectionStartup, "showwarningscreen", nullptr, &TLVSettings::ShowWarningScreen},
    {SectionShutdown, "savefile", nullptr, &TLVSettings::SaveFileOnShutdown},
    {SectionShutdown, "asksavefile", nullptr, &TLVSettings::AskSaveFileOnShutdown},
    {SectionLoseFocus, "savefile", nullptr, &TLVSettings::SaveFileOnLoseFocus},
};

std::string WithTrailingSlash(std::string Dir) {
  if (!Dir.empty() && Dir.back() != '/') Dir += '/';
  return Dir;
}

std::string HomeDir() {
  const char* Value = std::getenv("HOME");
  std::string Home = Value ? Value : "";
  return Home.empty() ? TTreeClipboard::GetTempFolder() : WithTrailingSlash(Home);
}

std::string FolderOf(const std::string& FileName) {
  size_t Slash = FileName.rfind('/');
  return Slash == std::string::npos ? std::string() : FileName.substr(0, Slash + 1);
}

bool FileExists(const std::string& FileName) {
  struct stat Info;
  return stat(FileName.c_str(), &Info) == 0 && !S_ISDIR(Info.st_mode);
}

bool SameFile(const std::string& A, const std::string& B) {
  struct stat InfoA, InfoB;
  return stat(A.c_str(), &InfoA) == 0 && stat(B.c_str(), &InfoB) == 0 &&
         InfoA.st_dev == InfoB.st_dev && InfoA.st_ino == InfoB.st_ino;
}

// Creates Dir with every missing parent; new folders are the user's alone.
bool ForceDirectories(const std::string& Dir) {
  for (size_t End = Dir.find('/', 1); End != std::string::npos; End = Dir.find('/', End + 1)) {
    std::string Part = Dir.substr(0, End);
    if (mkdir(Part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat Info;
  return Dir.empty() || (stat(Dir.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode));
}

// Blanks and control characters at both ends go.
std::string_view Trim(std::string_view S) {
  auto IsSpace = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
  while (!S.empty() && IsSpace(S.front()))
    S.remove_prefix(1);
  while (!S.empty() && IsSpace(S.back()))
    S.remove_suffix(1);
  return S;
}

// A whole number (blanks before it, a sign, decimal digits) other than 0.
bool ReadsAsNonZero(std::string_view Value) {
  while (!Value.empty() && Value.front() == ' ')
    Value.remove_prefix(1);
  if (!Value.empty() && (Value.front() == '+' || Value.front() == '-')) Value.remove_prefix(1);
  if (Value.empty()) return false;
  bool NonZero = false;
  for (char C : Value) {
    if (C < '0' || C > '9') return false;
    NonZero = NonZero || C != '0';
  }
  return NonZero;
}

// Opens the file for reading without waiting (a pipe would wait for a writer);
// closes it and returns the handle field to -1 on every path.
class TOpenSettingsFile {
public:
  TOpenSettingsFile(int& Handle, const std::string& FileName) : FHandle(Handle) {
    FHandle = open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  ~TOpenSettingsFile() {
    if (FHandle >= 0) close(FHandle);
    FHandle = -1;
  }
  TOpenSettingsFile(const TOpenSettingsFile&) = delete;
  TOpenSettingsFile& operator=(const TOpenSettingsFile&) = delete;

private:
  int& FHandle;
};

bool ReadWhole(int Handle, size_t Size, std::string& Bytes) {
  Bytes.resize(Size);
  size_t Done = 0;
  while (Done < Size) {
    ssize_t Got = read(Handle, Bytes.data() + Done, Size - Done);
    if (Got < 0 && errno == EINTR) continue;
    if (Got <= 0) return false;
    Done += static_cast<size_t>(Got);
  }
  return true;
}

// Whether FileName, links followed, is something other than a regular file (a
// pipe, a device, a folder); false when it does not exist.
bool IsOtherThanRegularFile(const std::string& FileName) {
  struct stat Info;
  return stat(FileName.c_str(), &Info) == 0 && !S_ISREG(Info.st_mode);
}

// Said on standard error: no window can say it before the main window exists,
// and nothing is lost but the options.
void ReportNotRegular(const std::string& FileName, const char* WhatHappens) {
  g_printerr("%s is not a regular file: %s\n", FileName.c_str(), WhatHappens);
}

// Creates FileName empty and readable by the user alone when it does not
// exist, so that the atomic write, which keeps the target's permission bits,
// never exposes the file to others. True when it was created here.
bool CreatePrivateFile(const std::string& FileName) {
  int Handle = open(FileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (Handle < 0) return false;
  close(Handle);
  return true;
}

} // namespace

TLVSettings::TLVSettings(std::string ProgramFolder) : ProgramFolder(std::move(ProgramFolder)) {
  Init();
}

std::string TLVSettings::RunningProgramFolder() {
  std::string Path(4096, '\0');
  ssize_t Length = readlink("/proc/self/exe", Path.data(), Path.size());
  if (Length <= 0) return "";
  Path.resize(static_cast<size_t>(Length));
  return FolderOf(Path);
}

void TLVSettings::Init() {
  LastOpenedFile.clear();
  BackupDir.clear();
  RecentFiles.clear();
  SetDefaults();
  ProgramDir = WithTrailingSlash(ProgramFolder);
  UserDir = HomeDir() + UserSubDir;
  UserFile = UserDir + SettingsFileName;
}

void TLVSettings::SetDefaults() {
  LoadFileOnStartup = false;
  AskLoadFileOnStartup = false;
  ShowStartupScreen = true;
  ShowWarningScreen = true;
  SaveFileOnShutdown = false;
  AskSaveFileOnShutdown = true;
  SaveFileOnLoseFocus = true;
  ShowTrayIcon = false;
}

void TLVSettings::ResetToDefaults() {
  StoredInProgramDir = false;
  SetDefaults();
}

void TLVSettings::Assign(const TLVSettings& Source) {
  Init();
  StoredInProgramDir = Source.StoredInProgramDir;
  LastOpenedFile = Source.LastOpenedFile;
  BackupDir = Source.BackupDir;
  RecentFiles = Source.RecentFiles;
  for (const TSettingsKey& Entry : SettingsKeys)
    if (Entry.Flag) this->*Entry.Flag = Source.*Entry.Flag;
}

// The first entry equal to Name ignoring case goes, Name becomes entry 0, and
// one entry is dropped from the end when the list then holds more than eight.
void TLVSettings::AddRecentFile(const std::string& Name) {
  if (!CanStore(Name)) return;
  const std::string Lower = UTF8LowerCase(Name);
  auto Same = std::find_if(RecentFiles.begin(), RecentFiles.end(),
                           [&](const std::string& Entry) { return UTF8LowerCase(Entry) == Lower; });
  if (Same != RecentFiles.end()) RecentFiles.erase(Same);
  RecentFiles.insert(RecentFiles.begin(), Name);
  if (RecentFiles.size() > 8) RecentFiles.pop_back();
}

bool TLVSettings::CanStore(std::string_view Value) {
  return Value.find_first_of("\r\n") == std::string_view::npos;
}

std::string TLVSettings::ProgramDirFile() const {
  return ProgramDir + SettingsFileName;
}

bool TLVSettings::Load() {
  try {
    StoredInProgramDir = FileExists(ProgramDirFile());
    return ReadFile(StoredInProgramDir ? ProgramDirFile() : UserFile);
  } catch (...) {
    return false;
  }
}

// Writes the chosen location, and only once that file is complete removes the
// file of the other location (unless both name the same file).
bool TLVSettings::Save() {
  try {
    const std::string Target = StoredInProgramDir ? ProgramDirFile() : UserFile;
    const std::string Other = StoredInProgramDir ? UserFile : ProgramDirFile();
    if (!WriteFile(Target)) return false;
    if (FileExists(Other) && !SameFile(Target, Other)) unlink(Other.c_str());
    return true;
  } catch (...) {
    return false;
  }
}

bool TLVSettings::ReadFile(const std::string& FileName) {
  Init();
  std::string Bytes;
  {
    TOpenSettingsFile File(FileHandle, FileName);
    struct stat Info;
    if (FileHandle < 0 || fstat(FileHandle, &Info) != 0) return false;
    if (!S_ISREG(Info.st_mode)) {
      ReportNotRegular(FileName, "the settings are not read, the defaults are used.");
      return false;
    }
    if (Info.st_size < 1 || Info.st_size >= MaxFileSize) return false;
    if (!ReadWhole(FileHandle, static_cast<size_t>(Info.st_size), Bytes)) return false;
  }
  // Carriage returns are dropped; bytes after the last line feed are not a line.
  std::string Section;
  std::string Line;
  for (char C : Bytes) {
    if (C == '\r') continue;
    if (C != '\n') {
      Line += C;
      continue;
    }
    ParseLine(Line, Section);
    Line.clear();
  }
  return true;
}

void TLVSettings::ParseLine(std::string_view Line, std::string& Section) {
  Line = Trim(Line);
  if (Line.empty()) {
    Section.clear();
    return;
  }
  if (Line.front() == '[' && Line.back() == ']') {
    Section = ASCIILowerCase(Trim(Line.substr(1, Line.size() - 2)));
    return;
  }
  if (Section.empty()) return;
  size_t Equals = Line.find('=');
  std::string_view Key =
      Equals == std::string_view::npos ? std::string_view() : Line.substr(0, Equals);
  std::string_view Value = Equals == std::string_view::npos ? Line : Line.substr(Equals + 1);
  ApplyKeyLine(Section, ASCIILowerCase(Trim(Key)), Value);
}

void TLVSettings::ApplyKeyLine(const std::string& Section, const std::string& Key,
                               std::string_view Value) {
  if (Section == SectionRecentFiles) {
    if (Key.empty()) RecentFiles.emplace_back(Value);
    return;
  }
  for (const TSettingsKey& Entry : SettingsKeys) {
    if (Section != Entry.Section || Key != Entry.Key) continue;
    if (Entry.Text) this->*Entry.Text = Value;
    if (Entry.Flag) this->*Entry.Flag = ReadsAsNonZero(Value);
    return;
  }
}

// Sections in the order of the key table, each closed by an empty line, then
// the recent files one bare line each.
std::string TLVSettings::FileText() const {
  std::string Text;
  const char* Section = nullptr;
  for (const TSettingsKey& Entry : SettingsKeys) {
    if (Section != Entry.Section) {
      if (Section) Text += "\n";
      Section = Entry.Section;
      Text += std::string("[") + Section + "]\n";
    }
    Text += std::string(Entry.Key) + "=";
    if (Entry.Text) {
      if (CanStore(this->*Entry.Text)) Text += this->*Entry.Text;
    } else {
      Text += this->*Entry.Flag ? "1" : "0";
    }
    Text += "\n";
  }
  Text += std::string("\n[") + SectionRecentFiles + "]\n";
  for (const std::string& Name : RecentFiles)
    if (CanStore(Name)) Text += Name + "\n";
  Text += "\n";
  return Text;
}

// Replaces the file atomically: a failed write leaves the previous file as it
// was (and removes a file created for this write).
bool TLVSettings::WriteFile(const std::string& FileName) const {
  if (!ForceDirectories(FolderOf(FileName))) return false;
  // Whatever stands there in its place was put there on purpose (a link to
  // /dev/null keeps no settings); it is not replaced.
  if (IsOtherThanRegularFile(FileName)) {
    ReportNotRegular(FileName, "the settings are not saved.");
    return false;
  }
  const bool Created = CreatePrivateFile(FileName);
  try {
    AtomicWriteFile(FileName, FileText());
    return true;
  } catch (const EInOutError&) {
    if (Created) unlink(FileName.c_str());
    return false;
  }
}
