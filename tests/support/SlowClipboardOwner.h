#pragma once
// The clipboard held by another program that answers late, for tests: the
// GUI tests and the end-to-end journeys both use it.

#include <glib.h>

#include <string>

// While this object exists, a child process (an X client of its own) owns
// the clipboard of Display with Text and answers a request for the text only
// when the test says so, as a busy program answers late; the kinds of text it
// offers (its targets) it names at once, or when told (TargetsWhenTold).
class TSlowClipboardOwner {
public:
  enum TTargets { TargetsAtOnce, TargetsWhenTold };
  // Returns once the owner holds the clipboard (see Owns). Display empty:
  // the display of the environment.
  explicit TSlowClipboardOwner(const std::string& Text, const std::string& Display = "",
                               TTargets Targets = TargetsAtOnce);
  ~TSlowClipboardOwner();
  TSlowClipboardOwner(const TSlowClipboardOwner&) = delete;
  TSlowClipboardOwner& operator=(const TSlowClipboardOwner&) = delete;

  bool Owns() const { return FOwns; }
  // The requests for the text that are waiting for their answer; looks
  // without waiting.
  int Waiting();
  // Answers the oldest waiting request.
  void Answer();
  // The same for the requests for the targets.
  int WaitingTargets();
  void AnswerTargets();
  // Returns once the owner has had its answers sent and has taken the
  // requests the X server handed it until now: what the program asked of
  // the X server before, after a round trip of its own, shows in Waiting.
  void Sync();
  // Ends the owner at once, the requests waiting unanswered, as a program
  // that crashes.
  void Die();

private:
  // Reads the lines the owner wrote; waits for one when Wait. False when
  // none came.
  bool ReadReports(bool Wait);
  void Tell(const std::string& Command);
  GPid FPid = 0;
  int FIn = -1, FOut = -1;
  std::string FPartial;
  bool FOwns = false;
  int FWaiting = 0, FWaitingTargets = 0, FSyncs = 0;
};
