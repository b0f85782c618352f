/*
 * Tests the debug log. DebugLogInit takes the program path and switches logging on or off, and the
 * log file sits in the program's folder under DebugLogFileName as it was at that init. Each init
 * appends a BEGIN block and numbers entries from one. An entry names its sender's class when there
 * is a sender, and failed writes throw EInOutError.
 */
#include "model/classDebugLog.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "model/Exceptions.h"

namespace fs = std::filesystem;

// Senders outside any namespace, as the program's windows are.
class TLogSenderBase {
public:
  // The log names the sender's dynamic class: given a TLogSenderBase pointer to a TFormMain, it
  // writes "TFormMain".
  virtual ~TLogSenderBase() = default;
};
class TFormMain : public TLogSenderBase {};

namespace {

// A time stamp "yyyy-mm-dd hh:nn:ss" at Text[I]; 'd' stands for a digit.
bool IsStampAt(const std::string& Text, size_t I) {
  const std::string Pattern = "dddd-dd-dd dd:dd:dd";
  if (I + Pattern.size() > Text.size()) return false;
  for (size_t K = 0; K < Pattern.size(); ++K) {
    char C = Text[I + K];
    // The cast to unsigned char keeps isdigit defined for bytes above 127.
    if (Pattern[K] == 'd' ? !isdigit(static_cast<unsigned char>(C)) : C != Pattern[K]) return false;
  }
  return true;
}

class DebugLogTest : public ::testing::Test {
protected:
  void SetUp() override {
    char Template[] = "/tmp/lvdebuglog-test-XXXXXX";
    ASSERT_NE(mkdtemp(Template), nullptr);
    Folder = Template;
    // One test changes this global, so each test sets it back.
    DebugLogFileName = "lumivexvelmlx_debug.txt";
  }
  void TearDown() override {
    // Logging is switched off with an empty program path, so no later test writes into a removed
    // folder.
    DebugLogInit("", false);
    fs::remove_all(Folder);
  }
  std::string Program() const { return (Folder / "lumivexvelm").string(); }
  fs::path LogFile() const { return Folder / "lumivexvelmlx_debug.txt"; }
  std::string Log() const {
    std::ifstream In(LogFile(), std::ios::binary);
    std::stringstream Buffer;
    Buffer << In.rdbuf();
    return Buffer.str();
  }
  // The log with every time stamp replaced by "T".
  std::string LogWithoutStamps() const {
    std::string Text = Log(), Result;
    for (size_t I = 0; I < Text.size(); ++I) {
      if (!IsStampAt(Text, I)) {
        Result += Text[I];
        continue;
      }
      Result += "T";
      // Skips 18 more bytes; with the loop's own increment, that passes the whole 19-character
      // stamp.
      I += 18;
    }
    return Result;
  }

  fs::path Folder;
};

TEST_F(DebugLogTest, SwitchedOffWritesNothing) {
  DebugLogInit(Program(), false);
  TFormMain Form;
  DebugLog(&Form, "FormCreate");
  DebugLog(nullptr, "x");
  DebugLogNewLine();
  EXPECT_FALSE(fs::exists(LogFile()));
}

TEST_F(DebugLogTest, EachRunBeginsWithTheBeginBlockAndCountsFromOne) {
  TFormMain Form;
  const TLogSenderBase* Sender = &Form;
  for (int Run = 0; Run < 2; ++Run) {
    DebugLogInit(Program(), true);
    DebugLog(Sender, "FormCreate");
    // The expected text shows that an empty message writes a blank line and takes no number.
    DebugLog(Sender, "");
    DebugLog(nullptr, "no sender");
    DebugLogNewLine();
  }
  const std::string Run = "\n\n*** BEGIN ***\nT\n\n"
                          "0001 T  TFormMain:  FormCreate\n"
                          "\n"
                          "0002 T  no sender\n"
                          "\n";
  // The file is appended to, not replaced, and the second run counts from 0001 again.
  EXPECT_EQ(LogWithoutStamps(), Run + Run);
}

TEST_F(DebugLogTest, FileNameTakesEffectAtTheNextInit) {
  DebugLogInit(Program(), true);
  // Changing the name after init does not redirect the log until the next DebugLogInit.
  DebugLogFileName = "other.txt";
  DebugLog(nullptr, "first");
  EXPECT_TRUE(fs::exists(LogFile()));
  DebugLogInit(Program(), true);
  DebugLog(nullptr, "second");
  EXPECT_TRUE(fs::exists(Folder / "other.txt"));
}

TEST_F(DebugLogTest, NumbersKeepGrowingPastFourDigits) {
  DebugLogInit(Program(), true);
  for (int I = 0; I < 10000; ++I)
    DebugLog(nullptr, "x");
  std::string Text = Log();
  // Numbers are padded to four digits but go on to five: 9999, then 10000.
  EXPECT_NE(Text.find("\n9999 "), std::string::npos);
  EXPECT_NE(Text.find("\n10000 "), std::string::npos);
}

TEST_F(DebugLogTest, UnwritableFileRaisesAnInOutError) {
  std::ofstream(Folder / "file") << "x";
  // A regular file stands where the folder would be, so the log cannot be created. The error comes
  // at the first write, not at init.
  DebugLogInit((Folder / "file" / "lumivexvelm").string(), true);
  EXPECT_THROW(DebugLog(nullptr, "x"), EInOutError);
  EXPECT_THROW(DebugLogNewLine(), EInOutError);
}

} // namespace
