#pragma once
// The clipboard held by another program that answers late, for tests: the
// GUI tests and the end-to-end journeys both use it.

#include <glib.h>

#include <string>

// While this object exists, a child process (an X client of its own) owns
// the clipboard of Display with Text and answers a request for the text only
// when the test says so, as a busy program answers late.
class TSlowClipboardOwner {
public:
  // Returns once the owner holds the clipboard (see Owns). Display empty:
  // the display of the environment.
  explicit TSlowClipboardOwner(const std::string& Text, const std::string& Display = "");
  ~TSlowClipboardOwner();
  TSlowClipboardOwner(const TSlowClipboardOwner&) = delete;
  TSlowClipboardOwner& operator=(const TSlowClipboardOwner&) = delete;

  bool Owns() const { return FOwns; }
  // The requests for the text that are waiting for their answer; looks
  // without waiting.
  int Waiting();
  // Answers the oldest waiting request.
  void Answer();
  // Ends the owner at once, the requests waiting unanswered, as a program
  // that crashes.
  void Die();

private:
  // Reads the lines the owner wrote; waits for one when Wait.
  void ReadReports(bool Wait);
  GPid FPid = 0;
  int FIn = -1, FOut = -1;
  std::string FPartial;
  bool FOwns = false;
  int FWaiting = 0;
};
