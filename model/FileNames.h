#pragma once
// Parts of a path, taken at its last "/"; what a path leads to.

#include <string>
#include <string_view>

// The name without its folder ("a.znt" of "/d/a.znt"); the whole path when it has no "/".
inline std::string ExtractFileName(std::string_view Path) {
  size_t Slash = Path.rfind('/');
  return std::string(Slash == std::string_view::npos ? Path : Path.substr(Slash + 1));
}

// The folder without the final "/" ("/d" of "/d/a.znt", "/" of "/a", "." without a folder).
inline std::string ExtractFileFolder(std::string_view Path) {
  size_t Slash = Path.rfind('/');
  if (Slash == std::string_view::npos) return ".";
  return std::string(Slash == 0 ? std::string_view("/") : Path.substr(0, Slash));
}

// The absolute path of FileName with symbolic links, "." and ".." resolved, so
// that one file has one name (and one lock). A file that does not exist yet is
// resolved through its folder; when that fails too, a relative name is only made
// absolute against the current folder. Empty stays empty.
std::string ResolveFileName(const std::string& FileName);

// Throws "Not a regular file: <Name>" + two line feeds + "It is <kind>; " +
// Rule when Name (or the file open as Handle, when not -1) leads, through
// links, to something that exists and is not a regular file: a device never
// ends, a pipe waits for a writer, and a lock or temporary file would be made
// beside it (in /dev, say). Nothing for a regular file or a name not there.
void RequireRegularFile(const std::string& Name, std::string_view Rule, int Handle = -1);
