#pragma once
// The desktop clipboard, text only.

#include <string>

class TClipboard {
public:
  // The clipboard's text (UTF-8), empty when it holds none. Waits for the
  // owner of the clipboard to answer, running pending events meanwhile.
  std::string AsText() const;
  // Invalid UTF-8 bytes are put on the clipboard as U+FFFD.
  void SetAsText(const std::string& Value);
  bool HasText() const;
};

// The one clipboard object of the process.
TClipboard* Clipboard();
