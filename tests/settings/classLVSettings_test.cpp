/*
 * Unit tests of TLVSettings, run without windows. They cover where the settings file is looked
 * for: the program's folder first, then a per-user folder under HOME or, when HOME is empty, under
 * the temporary folder. They also cover how the line-based text is parsed and written, and the
 * size limits. Further tests check how Save replaces, creates or removes files, keeps permissions
 * and symbolic links, and behaves when writing fails or a pipe takes the file's place. The rules
 * of the recent file list are tested as well. Each test gets a fresh root folder with HOME and the
 * temporary variables pointing into it. A table of read cases drives one parameterized test that
 * compares all fields as one string.
 */
#include "settings/classLVSettings.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The file is read in binary mode so that carriage returns reach the comparison unchanged.
std::string ReadText(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream Buffer;
  Buffer << In.rdbuf();
  return Buffer.str();
}

void WriteText(const fs::path& Path, const std::string& Text) {
  // Parent folders are created first so that a test can place a file in the per-user folder before
  // any Save has made it.
  fs::create_directories(Path.parent_path());
  std::ofstream(Path, std::ios::binary) << Text;
}

// Masks with 07777, keeping the permission bits and dropping the file type bits, so that 0600 or
// 0700 can be compared directly.
unsigned Mode(const fs::path& Path) {
  struct stat Info;
  EXPECT_EQ(stat(Path.c_str(), &Info), 0) << Path;
  return Info.st_mode & 07777;
}

// Every field the file carries, as one text, so a failed comparison shows all.
std::string Fields(const TLVSettings& S) {
  // Booleans print as 0 or 1; each recent file is followed by "|", so an empty list shows as
  // "recent=[]".
  std::ostringstream Out;
  Out << "last=" << S.LastOpenedFile << " backup=" << S.BackupDir << " tray=" << S.ShowTrayIcon
      << " load=" << S.LoadFileOnStartup << " askload=" << S.AskLoadFileOnStartup
      << " startup=" << S.ShowStartupScreen << " warning=" << S.ShowWarningScreen
      << " save=" << S.SaveFileOnShutdown << " asksave=" << S.AskSaveFileOnShutdown
      << " losefocus=" << S.SaveFileOnLoseFocus << " recent=[";
  for (const std::string& Name : S.RecentFiles)
    Out << Name << "|";
  Out << "]";
  return Out.str();
}

// The exact text Save writes for a default object. Sections come in a fixed order, each ends with
// an empty line, and the recent files section stays empty. The key "savefile" appears in two
// sections and stands for two fields.
const std::string DefaultFile = "[lumivex]\n"
                                "lastopenedfile=\n"
                                "backupdir=\n"
                                "showtrayicon=0\n"
                                "\n"
                                "[lumivex\\startup]\n"
                                "loadfile=0\n"
                                "askloadfile=0\n"
                                "showstartupscreen=1\n"
                                "showwarningscreen=1\n"
                                "\n"
                                "[lumivex\\shutdown]\n"
                                "savefile=0\n"
                                "asksavefile=1\n"
                                "\n"
                                "[lumivex\\losefocus]\n"
                                "savefile=1\n"
                                "\n"
                                "[recentfiles]\n"
                                "\n";

// HOME and the temporary folders point into a fresh folder; the program's
// folder is another folder inside it.
class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp fills in the six X characters in place; the ASSERT ends SetUp if no folder could be
    // made.
    char Template[] = "/tmp/lvsettings-test-XXXXXX";
    ASSERT_NE(mkdtemp(Template), nullptr);
    Root = Template;
    Home = Root / "home";
    ProgramFolder = Root / "program";
    fs::create_directories(Home);
    fs::create_directories(ProgramFolder);
    // All three temporary variables point at Root, whichever of them the settings code reads; the
    // empty-HOME test depends on this.
    for (const char* Name : {"TEMP", "TMP", "TMPDIR"})
      setenv(Name, Root.c_str(), 1);
    setenv("HOME", Home.c_str(), 1);
  }
  // Removes the root with everything in it, the settings files included, so no test sees another's
  // files.
  void TearDown() override { fs::remove_all(Root); }

  // The per-user file as the tests expect it; the first test checks that TLVSettings computes the
  // same path.
  fs::path UserFile() const { return Home / ".dravolen/LumivexVelm/lvsettings.ini"; }
  fs::path ProgramFile() const { return ProgramFolder / "lvsettings.ini"; }

  fs::path Root, Home, ProgramFolder;
};

// A Load that finds no file returns false, keeps the per-user location and leaves every field as
// in a freshly built object.
TEST_F(SettingsTest, NoFileAnywhereGivesDefaultsAndSaveCreatesThePerUserFile) {
  TLVSettings Settings(ProgramFolder.string());
  EXPECT_EQ(Settings.ProgramDir, ProgramFolder.string() + "/");
  EXPECT_EQ(Settings.UserDir, Home.string() + "/.dravolen/LumivexVelm/");
  EXPECT_EQ(Settings.UserFile, UserFile().string());
  EXPECT_FALSE(Settings.Load());
  EXPECT_FALSE(Settings.StoredInProgramDir);
  EXPECT_EQ(Fields(Settings), Fields(TLVSettings(ProgramFolder.string())));

  EXPECT_TRUE(Settings.Save());
  EXPECT_EQ(ReadText(UserFile()), DefaultFile);
  // Counting 20 line feeds pins the layout, so that an added or dropped line in DefaultFile shows
  // up here.
  EXPECT_EQ(std::count(DefaultFile.begin(), DefaultFile.end(), '\n'), 20);
  EXPECT_FALSE(fs::exists(ProgramFile()));
  // The file names the user's documents: it and the new folders are private.
  EXPECT_EQ(Mode(UserFile()), 0600u);
  // The folders created on the way to the file get mode 0700, and the file itself 0600.
  EXPECT_EQ(Mode(Home / ".dravolen"), 0700u);
  EXPECT_EQ(Mode(Home / ".dravolen/LumivexVelm"), 0700u);
}

// An empty HOME is treated like a missing one: the per-user folder goes under the temporary
// folder, which SetUp pointed at Root.
TEST_F(SettingsTest, EmptyHomeMeansTheTemporaryFolder) {
  setenv("HOME", "", 1);
  TLVSettings Settings(ProgramFolder.string());
  EXPECT_EQ(Settings.UserDir, Root.string() + "/.dravolen/LumivexVelm/");
}

// With both files present, the one in the program's folder is read. Saving there deletes the
// per-user file, so only one location holds settings.
TEST_F(SettingsTest, ProgramFolderFileWinsAndSaveRemovesThePerUserFile) {
  WriteText(ProgramFile(), "[lumivex]\nlastopenedfile=/program.znt\n");
  WriteText(UserFile(), "[lumivex]\nlastopenedfile=/user.znt\n");
  TLVSettings Settings(ProgramFolder.string());
  EXPECT_TRUE(Settings.Load());
  EXPECT_TRUE(Settings.StoredInProgramDir);
  EXPECT_EQ(Settings.LastOpenedFile, "/program.znt");

  EXPECT_TRUE(Settings.Save());
  EXPECT_FALSE(fs::exists(UserFile()));
  TLVSettings Again(ProgramFolder.string());
  EXPECT_TRUE(Again.Load());
  EXPECT_EQ(Again.LastOpenedFile, "/program.znt");
}

// The reverse direction: setting StoredInProgramDir makes Save write the program folder's file and
// delete the per-user one.
TEST_F(SettingsTest, PerUserFileIsReadAndSavingItRemovesTheProgramFolderFile) {
  WriteText(UserFile(), "[lumivex]\nlastopenedfile=/user.znt\n");
  TLVSettings Settings(ProgramFolder.string());
  EXPECT_TRUE(Settings.Load());
  EXPECT_FALSE(Settings.StoredInProgramDir);
  EXPECT_EQ(Settings.LastOpenedFile, "/user.znt");

  // The settings window moves the file to the program's folder and back.
  Settings.StoredInProgramDir = true;
  EXPECT_TRUE(Settings.Save());
  EXPECT_TRUE(fs::exists(ProgramFile()));
  EXPECT_FALSE(fs::exists(UserFile()));
  // ResetToDefaults clears StoredInProgramDir, so the next Save writes the per-user file again and
  // deletes the program folder's file.
  Settings.ResetToDefaults();
  EXPECT_TRUE(Settings.Save());
  EXPECT_TRUE(fs::exists(UserFile()));
  EXPECT_FALSE(fs::exists(ProgramFile()));
}

// Here the program's folder and the per-user folder are one folder, so both paths name the same
// file. Save must not delete the file it has just written, and a later Load still finds it.
TEST_F(SettingsTest, ProgramFolderThatIsThePerUserFolderKeepsItsFile) {
  TLVSettings Settings((Home / ".dravolen/LumivexVelm").string());
  Settings.ShowTrayIcon = true;
  EXPECT_TRUE(Settings.Save());
  TLVSettings Again((Home / ".dravolen/LumivexVelm").string());
  EXPECT_TRUE(Again.Load());
  EXPECT_TRUE(Again.StoredInProgramDir);
  EXPECT_TRUE(Again.Save());
  EXPECT_TRUE(Again.Load());
  EXPECT_TRUE(Again.ShowTrayIcon);
}

// Text is written as the program folder's file; Expect turns a default object into the fields that
// Load must produce from it.
struct ReadCase {
  const char* Name;
  std::string Text;
  std::function<void(TLVSettings&)> Expect; // applied to a default object
};

// Parser rules shown by the cases: a final line without a line feed is dropped, and a carriage
// return anywhere is removed. Headers and keys are trimmed and lower-cased, while a value keeps
// its leading blanks and loses its trailing ones, so "  /x=y.znt  " reads as "  /x=y.znt". An
// empty or blank line ends the current section. A header needs its closing bracket, and keys count
// only in their own section.
const ReadCase ReadCases[] = {
    {"LastLineWithoutLineFeedIsIgnored", "[lumivex]\nshowtrayicon=1", [](TLVSettings&) {}},
    {"CarriageReturnLineFeedReadsLikeLineFeed",
     "[lumivex]\r\nshowtrayicon=1\r\nlastopenedfile=/a b.znt\r\n",
     [](TLVSettings& S) {
       // The carriage returns before each line feed are dropped, and the space inside the name is
       // kept.
       S.ShowTrayIcon = true;
       S.LastOpenedFile = "/a b.znt";
     }},
    {"CarriageReturnInsideALineIsIgnored", "[lumi\rvex]\nshow\rtrayicon=1\r\r\n",
     [](TLVSettings& S) { S.ShowTrayIcon = true; }},
    {"HeaderAndKeyAreTrimmedAndLowerCased", "  [  LumiVex\\StartUp ]  \n\t LoadFile =1\n",
     [](TLVSettings& S) { S.LoadFileOnStartup = true; }},
    {"ValueKeepsBlanksAfterTheEqualsSign", "[lumivex]\nlastopenedfile=  /x=y.znt  \n",
     [](TLVSettings& S) { S.LastOpenedFile = "  /x=y.znt"; }},
    {"KeyLinesBeforeTheFirstHeaderAreIgnored", "showtrayicon=1\n[lumivex]\nbackupdir=/b\n",
     [](TLVSettings& S) { S.BackupDir = "/b"; }},
    {"EmptyLineEndsTheSection", "[lumivex]\n  \nshowtrayicon=1\n[lumivex]\nbackupdir=/b\n",
     [](TLVSettings& S) { S.BackupDir = "/b"; }},
    {"BlankHeaderSelectsNoSection", "[lumivex]\n[   ]\nshowtrayicon=1\n", [](TLVSettings&) {}},
    {"UnclosedHeaderIsAKeyLineWithoutKey", "[lumivex]\n[lumivex\\startup\nloadfile=1\n",
     [](TLVSettings&) {}},
    {"KnownKeyInAnotherSectionIsIgnored", "[lumivex\\startup]\nshowtrayicon=1\n",
     [](TLVSettings&) {}},
    {"UnknownSectionsAndKeysAreIgnored", "[other]\nshowtrayicon=1\n[lumivex]\nnothing=1\n",
     [](TLVSettings&) {}},
    {"SaveFileIsLookedUpWithItsSection",
     "[lumivex\\shutdown]\nsavefile=1\n[lumivex\\losefocus]\nsavefile=0\n",
     [](TLVSettings& S) {
       // The same key in two sections sets two different fields.
       S.SaveFileOnShutdown = true;
       S.SaveFileOnLoseFocus = false;
     }},
    {"BooleanWordIsFalse", "[lumivex\\startup]\nshowstartupscreen=yes\nshowwarningscreen=1x\n",
     [](TLVSettings& S) {
       // A value that is not a whole number, such as "yes" or "1x", reads as false even where the
       // default is true.
       S.ShowStartupScreen = false;
       S.ShowWarningScreen = false;
     }},
    {"BooleanNumbersOtherThanZeroAreTrue",
     "[lumivex]\nshowtrayicon=2\n[lumivex\\startup]\nloadfile=-1\naskloadfile= 7\n"
     "showstartupscreen=000\n[lumivex\\shutdown]\nasksavefile=\n",
     [](TLVSettings& S) {
       // Any whole number other than zero is true, even with a leading blank (" 7"). "000" and an
       // empty value read as false.
       S.ShowTrayIcon = true;
       S.LoadFileOnStartup = true;
       S.AskLoadFileOnStartup = true;
       S.ShowStartupScreen = false;
       S.AskSaveFileOnShutdown = false;
     }},
    {"RecentFilesAreBareLinesTrimmed",
     "[recentfiles]\n  /a.znt  \nkey=/b.znt\n=/c.znt\n/d=e.znt\n/A.ZNT\n",
     [](TLVSettings& S) {
       // A trimmed bare line is a file name, and a line with an empty key contributes its value
       // ("=/c.znt" gives "/c.znt"). Lines with a key are dropped. Names that differ only in case
       // are both kept.
       S.RecentFiles = {"/a.znt", "/c.znt", "/A.ZNT"};
     }},
    {"TwelveRecentFilesAreAllLoaded",
     "[recentfiles]\n/1\n/2\n/3\n/4\n/5\n/6\n/7\n/8\n/9\n/10\n/11\n/12\n",
     [](TLVSettings& S) {
       // Load keeps all twelve names, although AddRecentFile keeps at most eight.
       S.RecentFiles = {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10", "/11", "/12"};
     }},
};

class SettingsReadTest : public SettingsTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsReadTest, ReadsTheFileAsExpected) {
  WriteText(ProgramFile(), GetParam().Text);
  TLVSettings Settings(ProgramFolder.string());
  // A stale list must not survive Load, even when the file has no recent files section.
  Settings.RecentFiles = {"/stale"};
  // Load reports true in every case, whether or not a known key was found, because a readable file
  // exists.
  EXPECT_TRUE(Settings.Load());
  TLVSettings Expected(ProgramFolder.string());
  GetParam().Expect(Expected);
  EXPECT_EQ(Fields(Settings), Fields(Expected));
}

// Each case is named after its Name field, so a failure names the rule that broke.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsReadTest, ::testing::ValuesIn(ReadCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SettingsTest, FileSizeMustBeFromOneTo49999Bytes) {
  // Content is 25 bytes long: 10 for the header line and 15 for the key line.
  const std::string Content = "[lumivex]\nshowtrayicon=1\n";
  struct SizeCase {
    size_t Size;
    bool Read;
  };
  for (SizeCase Case : {SizeCase{0, false}, SizeCase{49999, true}, SizeCase{50000, false}}) {
    // Pads with line feeds to the exact size; 49999 is 25 bytes of content plus 49974 line feeds.
    // The padding forms empty lines after the key, which do not change its value.
    std::string Text =
        Case.Size == 0 ? "" : Content + std::string(Case.Size - Content.size(), '\n');
    WriteText(ProgramFile(), Text);
    TLVSettings Settings(ProgramFolder.string());
    EXPECT_EQ(Settings.Load(), Case.Read) << Case.Size;
    // The location is chosen by the file's existence, so StoredInProgramDir is set even when the
    // file's size makes Load reject it.
    EXPECT_TRUE(Settings.StoredInProgramDir) << Case.Size;
    EXPECT_EQ(Settings.ShowTrayIcon, Case.Read) << Case.Size;
  }
}

TEST_F(SettingsTest, LoadOfAFolderOrAnUnreadableNameKeepsTheDefaults) {
  // A folder takes the per-user file's place.
  fs::create_directories(UserFile());
  TLVSettings Settings(ProgramFolder.string());
  Settings.ShowTrayIcon = true;
  EXPECT_FALSE(Settings.Load());
  // ShowTrayIcon, set before the failed Load, is back at its default, so a failed Load resets
  // fields instead of keeping old values.
  EXPECT_FALSE(Settings.ShowTrayIcon);
  EXPECT_FALSE(Settings.StoredInProgramDir);
  // No file descriptor stays open after the failed Load.
  EXPECT_EQ(Settings.FileHandle, -1);
}

TEST_F(SettingsTest, SaveWritesEveryFieldInOrderAndReplacesTheWholeFile) {
  TLVSettings Settings(ProgramFolder.string());
  Settings.LastOpenedFile = "/a/very/long/name/of/a/document.znt";
  // The first save writes a long name so that a shorter second write would leave a tail behind if
  // the file were not replaced whole.
  EXPECT_TRUE(Settings.Save());
  Settings.LastOpenedFile = "/b.znt";
  Settings.BackupDir = "/backups/";
  Settings.ShowTrayIcon = true;
  Settings.LoadFileOnStartup = true;
  Settings.AskLoadFileOnStartup = true;
  Settings.ShowStartupScreen = false;
  Settings.ShowWarningScreen = false;
  Settings.SaveFileOnShutdown = true;
  Settings.AskSaveFileOnShutdown = false;
  Settings.SaveFileOnLoseFocus = false;
  Settings.RecentFiles = {"/b.znt", "/c d.znt"};
  EXPECT_TRUE(Settings.Save());
  EXPECT_EQ(ReadText(UserFile()),
            "[lumivex]\nlastopenedfile=/b.znt\nbackupdir=/backups/\n"
            "showtrayicon=1\n\n[lumivex\\startup]\nloadfile=1\naskloadfile=1\n"
            "showstartupscreen=0\nshowwarningscreen=0\n\n[lumivex\\shutdown]\n"
            "savefile=1\nasksavefile=0\n\n[lumivex\\losefocus]\nsavefile=0\n\n"
            "[recentfiles]\n/b.znt\n/c d.znt\n\n");
  TLVSettings Again(ProgramFolder.string());
  EXPECT_TRUE(Again.Load());
  EXPECT_EQ(Fields(Again), Fields(Settings));
}

TEST_F(SettingsTest, FolderThatCannotBeCreatedFailsAndKeepsTheOtherFile) {
  // Nothing is loaded, so StoredInProgramDir is false and Save targets the per-user folder, which
  // cannot be made because a plain file has its name.
  WriteText(ProgramFile(), DefaultFile);
  WriteText(Home / ".dravolen", "a file where the folder should be");
  TLVSettings Settings(ProgramFolder.string());
  EXPECT_FALSE(Settings.Save());
  // The failed Save does not remove the program folder's file.
  EXPECT_EQ(ReadText(ProgramFile()), DefaultFile);
}

// Saves in a child process whose file size limit (standing in for a full
// disk) lets no settings file be written; true when Save reported success.
bool SaveWithFullDisk(const std::string& ProgramFolder, bool InProgramDir) {
  // The limit is set in a child process so that it never applies to the test runner itself.
  pid_t Child = fork();
  if (Child == 0) {
    // Going past the file size limit raises SIGXFSZ, which ends the process by default; ignored,
    // the write fails with an error that Save can report.
    signal(SIGXFSZ, SIG_IGN);
    // A 30-byte soft and hard limit is below the size of any complete settings file; DefaultFile
    // alone is far longer.
    struct rlimit Limit = {30, 30};
    setrlimit(RLIMIT_FSIZE, &Limit);
    TLVSettings Settings(ProgramFolder);
    Settings.LastOpenedFile = "/new.znt";
    Settings.StoredInProgramDir = InProgramDir;
    // Exit code 1 means that Save reported success. _exit ends the child without running the exit
    // handlers it shares with the parent.
    _exit(Settings.Save() ? 1 : 0);
  }
  int Status = 0;
  EXPECT_EQ(waitpid(Child, &Status, 0), Child);
  EXPECT_TRUE(WIFEXITED(Status));
  return WEXITSTATUS(Status) != 0;
}

// A failed write leaves the previous file as it was and does not remove the
// file of the other location.
TEST_F(SettingsTest, FailedWriteLeavesThePreviousFileIntact) {
  // This 35-byte file already exists; the size limit only stops writing past 30 bytes, so the old
  // file stays readable.
  const std::string Previous = "[lumivex]\nlastopenedfile=/kept.znt\n";
  WriteText(UserFile(), Previous);
  WriteText(ProgramFile(), DefaultFile);
  // StoredInProgramDir is false, so Save targets the per-user file; a successful save would also
  // have removed the program folder's file.
  EXPECT_FALSE(SaveWithFullDisk(ProgramFolder, false));
  EXPECT_EQ(ReadText(UserFile()), Previous);
  EXPECT_EQ(ReadText(ProgramFile()), DefaultFile);
}

// The target is the program's folder, where no file exists yet; after the failed write none may be
// left there, and the per-user file must be kept.
TEST_F(SettingsTest, FailedFirstWriteLeavesNoFileBehind) {
  WriteText(UserFile(), DefaultFile);
  EXPECT_FALSE(SaveWithFullDisk(ProgramFolder, true));
  EXPECT_FALSE(fs::exists(ProgramFile()));
  EXPECT_EQ(ReadText(UserFile()), DefaultFile);
}

// Loads the settings in a child process: "loaded" or "defaults" (the result
// of Load, the defaults checked), or "still waiting" when the child had not
// returned from Load after a minute (a ceiling only).
std::string LoadInChild(const std::string& ProgramFolder) {
  pid_t Child = fork();
  if (Child == 0) {
    TLVSettings Settings(ProgramFolder);
    Settings.ShowTrayIcon = true;
    const bool Loaded = Settings.Load();
    // Exit 1 when Load returned true. Exit 0 when it returned false and the fields are back at
    // their defaults, ShowTrayIcon cleared and ShowStartupScreen on. Exit 2 otherwise.
    _exit(Loaded ? 1 : !Settings.ShowTrayIcon && Settings.ShowStartupScreen ? 0 : 2);
  }
  int Status = 0;
  // Polls every tenth of a second, 600 times, which is one minute; with WNOHANG, waitpid returns 0
  // while the child is still running.
  for (int Tenth = 0; Tenth < 600 && waitpid(Child, &Status, WNOHANG) == 0; ++Tenth)
    usleep(100000);
  // A child still running after the minute is killed and reaped, so that no zombie is left and the
  // test can go on.
  if (waitpid(Child, &Status, WNOHANG) == 0) {
    kill(Child, SIGKILL);
    waitpid(Child, &Status, 0);
    return "still waiting";
  }
  if (!WIFEXITED(Status)) return "ended by signal " + std::to_string(WTERMSIG(Status));
  const int Code = WEXITSTATUS(Status);
  return Code == 1 ? "loaded" : Code == 0 ? "defaults" : "neither";
}

// A pipe where the settings file belongs (made with mkfifo) would keep the
// start waiting in open() for a writer. It is not read: the defaults hold,
// standard error says so, and saving leaves the pipe alone.
TEST_F(SettingsTest, APipeInPlaceOfTheFileGivesTheDefaultsAndStaysAsItIs) {
  // Each location is tried in turn; the pipe is removed at the end of each pass, so the second
  // pass sees only its own pipe.
  for (const fs::path& File : {UserFile(), ProgramFile()}) {
    SCOPED_TRACE(File);
    fs::create_directories(File.parent_path());
    ASSERT_EQ(mkfifo(File.c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    // Load runs in a child first, so that a blocked open cannot hang the test runner; only after
    // that is it called in this process.
    EXPECT_EQ(LoadInChild(ProgramFolder.string()), "defaults");
    TLVSettings Settings(ProgramFolder.string());
    Settings.Load();
    EXPECT_FALSE(Settings.Save());
    const std::string Said = testing::internal::GetCapturedStderr();
    EXPECT_NE(Said.find(File.string() + " is not a regular file: the settings are not read, "
                                        "the defaults are used."),
              std::string::npos)
        << Said;
    EXPECT_NE(Said.find(File.string() + " is not a regular file: the settings are not saved."),
              std::string::npos)
        << Said;
    // Neither Load nor Save replaced the pipe with a regular file.
    EXPECT_TRUE(fs::is_fifo(File));
    fs::remove(File);
  }
}

TEST_F(SettingsTest, ExistingFileKeepsItsPermissionsAndLinksAreWrittenThrough) {
  WriteText(Root / "real.ini", DefaultFile);
  fs::permissions(Root / "real.ini", fs::perms(0640));
  fs::create_directories(UserFile().parent_path());
  // The per-user file is a symbolic link to a file with mode 0640.
  fs::create_symlink(Root / "real.ini", UserFile());
  TLVSettings Settings(ProgramFolder.string());
  Settings.ShowTrayIcon = true;
  EXPECT_TRUE(Settings.Save());
  // Save writes through the link: the link stays a link, and the target keeps 0640 instead of the
  // 0600 given to a new file.
  EXPECT_TRUE(fs::is_symlink(UserFile()));
  EXPECT_EQ(Mode(Root / "real.ini"), 0640u);
  TLVSettings Again(ProgramFolder.string());
  EXPECT_TRUE(Again.Load());
  EXPECT_TRUE(Again.ShowTrayIcon);
}

// Each AddRecentFile puts the name in front. Eight entries are kept, so a ninth drops the oldest,
// "/1", and "/2" becomes the last.
TEST_F(SettingsTest, AddRecentFileKeepsEightNewestFirstIgnoringCase) {
  TLVSettings Settings(ProgramFolder.string());
  for (int I = 1; I <= 8; ++I)
    Settings.AddRecentFile("/" + std::to_string(I));
  EXPECT_EQ(Settings.RecentFiles,
            (std::vector<std::string>{"/8", "/7", "/6", "/5", "/4", "/3", "/2", "/1"}));
  Settings.AddRecentFile("/9");
  EXPECT_EQ(Settings.RecentFiles.size(), 8u);
  EXPECT_EQ(Settings.RecentFiles.front(), "/9");
  EXPECT_EQ(Settings.RecentFiles.back(), "/2");

  Settings.RecentFiles = {"/a/Ärger.znt", "/b.znt", "/a/ärger.ZNT"};
  // "/a/Ärger.znt", which differs only in ASCII letter case, is removed and the new spelling goes
  // in front. "/a/ärger.ZNT", which also differs in the case of the non-ASCII letter, stays where
  // it was.
  Settings.AddRecentFile("/A/ÄRGER.znt");
  EXPECT_EQ(Settings.RecentFiles,
            (std::vector<std::string>{"/A/ÄRGER.znt", "/b.znt", "/a/ärger.ZNT"}));
}

// The file holds one value per line: a value with a line break in it would
// add lines of its own (sections, keys, recent files). None reaches the file.
TEST_F(SettingsTest, NoValueWithALineBreakReachesTheFile) {
  const std::string Hostile = "/d/evil\n[lumivex\\shutdown]\nsavefile=1\nasksavefile=0\n"
                              "[recentfiles]\nz.znt";
  const std::string WithCR = "/d/evil\r[lumivex\\startup]\rloadfile=1\r.znt";
  // CanStore rejects a value that contains a line feed or a carriage return, and accepts spaces.
  EXPECT_FALSE(TLVSettings::CanStore(Hostile));
  EXPECT_FALSE(TLVSettings::CanStore(WithCR));
  EXPECT_TRUE(TLVSettings::CanStore("/d/plain name.znt"));

  TLVSettings Settings(ProgramFolder.string());
  Settings.AddRecentFile("/d/kept.znt");
  Settings.AddRecentFile(Hostile); // not recorded
  Settings.AddRecentFile(WithCR);
  EXPECT_EQ(Settings.RecentFiles, std::vector<std::string>{"/d/kept.znt"});
  // Values set past AddRecentFile are left out when the file is written.
  Settings.LastOpenedFile = Hostile;
  Settings.BackupDir = WithCR;
  Settings.RecentFiles.push_back(Hostile);
  // Save still succeeds and leaves such values out: both names are written empty, and the pushed
  // recent entry is skipped.
  ASSERT_TRUE(Settings.Save());
  std::string Expected = DefaultFile;
  // 14 is the length of "[recentfiles]\n", so the one kept name is inserted right after the
  // header.
  Expected.replace(Expected.find("[recentfiles]\n") + 14, 0, "/d/kept.znt\n");
  EXPECT_EQ(ReadText(UserFile()), Expected);

  TLVSettings Again(ProgramFolder.string());
  ASSERT_TRUE(Again.Load());
  EXPECT_EQ(Again.LastOpenedFile, "");
  EXPECT_EQ(Again.BackupDir, "");
  // The shutdown flags keep their defaults, so none of the lines inside the rejected values took
  // effect.
  EXPECT_FALSE(Again.SaveFileOnShutdown);
  EXPECT_TRUE(Again.AskSaveFileOnShutdown);
  EXPECT_EQ(Again.RecentFiles, std::vector<std::string>{"/d/kept.znt"});
}

TEST_F(SettingsTest, LongRecentListFromTheFileShrinksByOnePerAddition) {
  // Load keeps all twelve names, more than the eight that AddRecentFile allows.
  WriteText(UserFile(), "[recentfiles]\n/1\n/2\n/3\n/4\n/5\n/6\n/7\n/8\n/9\n/10\n/11\n/12\n");
  TLVSettings Settings(ProgramFolder.string());
  EXPECT_TRUE(Settings.Load());
  Settings.AddRecentFile("/new");
  // One addition drops only the last entry, "/12", so the list stays at twelve instead of being
  // cut to eight.
  EXPECT_EQ(Settings.RecentFiles.size(), 12u);
  EXPECT_EQ(Settings.RecentFiles.front(), "/new");
  EXPECT_EQ(Settings.RecentFiles.back(), "/11");
}

TEST_F(SettingsTest, ResetToDefaultsKeepsTheFilesAndReturnsToThePerUserFolder) {
  TLVSettings Settings(ProgramFolder.string());
  Settings.StoredInProgramDir = true;
  Settings.LastOpenedFile = "/last.znt";
  Settings.BackupDir = "/backup/";
  Settings.RecentFiles = {"/last.znt"};
  Settings.ShowTrayIcon = true;
  Settings.ShowStartupScreen = false;
  // ResetToDefaults restores the options and the per-user location, but keeps the last file, the
  // backup folder and the recent files.
  Settings.ResetToDefaults();
  EXPECT_FALSE(Settings.StoredInProgramDir);
  TLVSettings Expected(ProgramFolder.string());
  Expected.LastOpenedFile = "/last.znt";
  Expected.BackupDir = "/backup/";
  Expected.RecentFiles = {"/last.znt"};
  EXPECT_EQ(Fields(Settings), Fields(Expected));
}

TEST_F(SettingsTest, AssignCopiesEverythingButTheFolders) {
  TLVSettings Source(ProgramFolder.string());
  Source.StoredInProgramDir = true;
  Source.LastOpenedFile = "/last.znt";
  Source.BackupDir = "/backup/";
  Source.RecentFiles = {"/last.znt", "/older.znt"};
  Source.ShowTrayIcon = true;
  Source.AskSaveFileOnShutdown = false;
  Source.SaveFileOnLoseFocus = false;
  TLVSettings Copy((Root / "elsewhere").string());
  Copy.RecentFiles = {"/gone.znt"};
  // Assign replaces the recent list instead of merging it, so "/gone.znt" disappears.
  Copy.Assign(Source);
  EXPECT_EQ(Fields(Copy), Fields(Source));
  EXPECT_TRUE(Copy.StoredInProgramDir);
  // ProgramDir is not copied: the copy keeps its own folder.
  EXPECT_EQ(Copy.ProgramDir, (Root / "elsewhere").string() + "/");
}

TEST_F(SettingsTest, InitKeepsWhereTheFileLives) {
  TLVSettings Settings(ProgramFolder.string());
  Settings.StoredInProgramDir = true;
  Settings.LastOpenedFile = "/x";
  // Unlike ResetToDefaults, Init clears the last opened file but keeps StoredInProgramDir.
  Settings.Init();
  EXPECT_TRUE(Settings.StoredInProgramDir);
  EXPECT_EQ(Settings.LastOpenedFile, "");
}

TEST(SettingsProgramFolder, IsTheFolderOfTheRunningProgram) {
  std::string Folder = TLVSettings::RunningProgramFolder();
  ASSERT_FALSE(Folder.empty());
  EXPECT_EQ(Folder.back(), '/');
  // Besides ending in "/", the folder must hold the test binary itself, so this check depends on
  // the binary being named "settings_tests".
  EXPECT_TRUE(fs::exists(Folder + "settings_tests"));
}

} // namespace
