#pragma once
// Tells what kind of hyperlink a link text is and opens links outside the
// program: web and file addresses with the first desktop opener or browser
// found, shell links through the shell, other programs detached with an
// argument vector.

#include <string>
#include <string_view>
#include <vector>

// Put before a path to make a file address.
inline constexpr const char* FileURLPrefix = "file://";

class TDRURL {
public:
  TDRURL() = delete;

  static bool IsShellLink(std::string_view Link);
  static bool IsNodeLink(std::string_view Link);
  // The trimmed link without its scheme; the link unchanged when it has none.
  static std::string StripLinkScheme(std::string_view Link);

  // Runs a shell link's command through "/bin/sh -c", started like any other
  // program with RunDetached, so the caller never waits for it whatever the
  // command's form; or hands the address to the first opener found. False
  // when there is nothing to run or open (a shell link without a command, an
  // address of blanks or a scheme alone such as "http://"), when no opener
  // exists or when the address would be read as an option; nothing is
  // started then.
  static bool OpenURL(std::string_view URL);

  // Starts Program (an absolute path or a name on the search path) with the
  // given arguments, each passed unchanged, as a detached background process
  // that never becomes a zombie of this program. No shell is involved.
  static bool RunDetached(const std::string& Program, const std::vector<std::string>& Arguments);

private:
  // Runs the command line through "/bin/sh -c", waits and returns whether it
  // ended with exit status 0.
  static bool RunShell(const std::string& CommandLine);
  // The first desktop opener or browser present; empty when there is none.
  static std::string FindOpener();
};
