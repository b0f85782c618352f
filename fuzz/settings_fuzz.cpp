// The settings file reader on arbitrary files: never crashes or raises, reads
// exactly the files of accepted size, and what it read survives a save and a
// second load (the options and the two text values).
#include "fuzz/FuzzSupport.h"
#include "settings/classLVSettings.h"

namespace {

// Compares the eight flags and both text values. Recent files are compared only by count, below.
void CheckSameOptions(const TLVSettings& A, const TLVSettings& B) {
  bool Same = A.LoadFileOnStartup == B.LoadFileOnStartup &&
              A.AskLoadFileOnStartup == B.AskLoadFileOnStartup &&
              A.ShowStartupScreen == B.ShowStartupScreen &&
              A.ShowWarningScreen == B.ShowWarningScreen &&
              A.SaveFileOnShutdown == B.SaveFileOnShutdown &&
              A.AskSaveFileOnShutdown == B.AskSaveFileOnShutdown &&
              A.SaveFileOnLoseFocus == B.SaveFileOnLoseFocus && A.ShowTrayIcon == B.ShowTrayIcon;
  fuzz::Check(Same, "the options survive a save and a load");
  fuzz::Check(A.LastOpenedFile == B.LastOpenedFile, "the last file survives", A.LastOpenedFile);
  fuzz::Check(A.BackupDir == B.BackupDir, "the backup folder survives", A.BackupDir);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // The trailing slash matters because the settings file name is appended directly.
  const std::string Folder = fuzz::PathOf("program/");
  // Static, so the folder is made once per process. mkdir -p succeeds when the folder already
  // exists.
  static bool Made = [&] { return std::system(("mkdir -p '" + Folder + "'").c_str()) == 0; }();
  fuzz::Check(Made, "program folder");
  std::string File = Folder + "lvsettings.ini";
  fuzz::WriteFile(File, std::string_view(reinterpret_cast<const char*>(Data), Size));

  TLVSettings First(Folder);
  bool Loaded = First.Load();
  // Only files of 1 to 49999 bytes are accepted. An empty file, or one of 50000 bytes or more, is
  // refused.
  fuzz::Check(Loaded == (Size >= 1 && Size < 50000),
              "a file is read exactly when its size is accepted");
  fuzz::Check(First.StoredInProgramDir, "the program folder's file is the one read");
  fuzz::Check(First.FileHandle == -1, "the file is closed after reading");
  // The save runs even after a refused load, and the second load must accept what it wrote.
  fuzz::Check(First.Save(), "the settings are saved");
  fuzz::Check(First.FileHandle == -1, "the file is closed after writing");

  TLVSettings Second(Folder);
  fuzz::Check(Second.Load(), "the saved file is read back");
  CheckSameOptions(First, Second);
  // A round trip may drop recent files, but it may never add any.
  fuzz::Check(Second.RecentFiles.size() <= First.RecentFiles.size(),
              "no recent file appears from nowhere");
  return 0;
}
