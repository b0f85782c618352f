#pragma once
// The per-user options of the program and their file "lvsettings.ini", kept
// either in the program's own folder or under the home folder.

#include <string>
#include <string_view>
#include <vector>

class TLVSettings {
public:
  // ProgramFolder is the folder of the running program's own file; the
  // default asks the system for it. Tests hand in a folder of their own.
  explicit TLVSettings(std::string ProgramFolder = RunningProgramFolder());
  ~TLVSettings() = default;
  TLVSettings(const TLVSettings&) = delete;
  TLVSettings& operator=(const TLVSettings&) = delete;

  // Empties the last file, the backup folder and the recent files, sets the
  // option defaults and recomputes the folders. Keeps StoredInProgramDir.
  void Init();
  // The eight option flags to their defaults; nothing else.
  void SetDefaults();
  // Back to the per-user folder and the default options; keeps the files.
  void ResetToDefaults();
  // Init, then copies the options, the files and StoredInProgramDir.
  void Assign(const TLVSettings& Source);
  // Puts Name first in RecentFiles (see the .cpp for the exact rule). A name
  // the file cannot store (see CanStore) is not recorded.
  void AddRecentFile(const std::string& Name);
  // False for a value holding a line break (CR or LF): the file keeps one value
  // per line, so such a value would write lines of its own. The file never
  // holds one: a text value that has one is written empty, a recent file left out.
  static bool CanStore(std::string_view Value);

  // Both never raise; true when the file was read or written.
  bool Load();
  bool Save();

  // The settings file of the program's folder.
  std::string ProgramDirFile() const;
  static std::string RunningProgramFolder();

  int FileHandle = -1;    // the settings file while it is read; -1 otherwise
  std::string ProgramDir; // with a trailing "/"
  std::string UserDir;    // home + ".dravolen/LumivexVelm/"
  std::string UserFile;   // UserDir + "lvsettings.ini"
  bool LoadFileOnStartup = false;
  bool AskLoadFileOnStartup = false;
  bool ShowStartupScreen = true;
  bool ShowWarningScreen = true;
  bool SaveFileOnShutdown = false;
  bool AskSaveFileOnShutdown = true;
  bool SaveFileOnLoseFocus = true;
  bool ShowTrayIcon = false;
  bool StoredInProgramDir = false;
  std::string LastOpenedFile;
  std::string BackupDir;
  std::vector<std::string> RecentFiles; // newest first

private:
  bool ReadFile(const std::string& FileName);
  bool WriteFile(const std::string& FileName) const;
  void ParseLine(std::string_view Line, std::string& Section);
  void ApplyKeyLine(const std::string& Section, const std::string& Key, std::string_view Value);
  std::string FileText() const;

  std::string ProgramFolder;
};
