#pragma once
// The desktop clipboard, text only.

#include <functional>
#include <string>

#include "toolkit/Forms.h"

class TClipboard {
public:
  // Asks the clipboard's owner, another program maybe, for its text (UTF-8,
  // empty when it holds none) and hands it to Use once the answer has come.
  // No loop runs meanwhile: the input that comes before the answer waits for
  // it, so keys typed after a paste act after it (see
  // TApplication::AwaitBeforeInput). Destroying the handle returned drops the
  // answer: whoever asked holds it as long as Use may run (a paste into an
  // editor that is gone is dropped).
  //
  // The user sees the busy cursor while the answer is awaited, and may give
  // the paste up with Escape. The owner's answers (the kinds of text it
  // offers, then the text) all come within one Timeout, or Use gets no text
  // then. An owner that ends meanwhile, or loses the clipboard to another
  // program, is not waited for: Use gets no text.
  [[nodiscard]] TDeferredWork RequestText(std::function<void(const std::string&)> Use) const;
  // Invalid UTF-8 bytes are put on the clipboard as U+FFFD.
  void SetAsText(const std::string& Value);

  // How long a request waits for the owner, in milliseconds: as long as GTK
  // waits for one answer (30 s) unless set otherwise.
  guint Timeout() const { return FTimeout; }
  void SetTimeout(guint Milliseconds) { FTimeout = Milliseconds; }

private:
  guint FTimeout = 30000;
};

// The one clipboard object of the process.
TClipboard* Clipboard();

// Makes the entry's own paste (its keys, its pop-up menu's Paste) ask for the
// text as RequestText does: GTK's own lets the keys typed before the answer
// go first. A paste still on its way when the entry goes is dropped.
void PasteInTurn(GtkEntry* Entry);
