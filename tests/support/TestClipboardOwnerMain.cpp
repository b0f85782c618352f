// A slow owner of the clipboard for tests, a program of its own as the owner
// is on a desktop (another X client): it takes the CLIPBOARD selection with
// the text held by the file named as its first argument (a text of
// megabytes may be longer than an argument can be) and answers each request
// for that text only when told, as a busy program answers late. Requests for
// the kinds of text it offers (its targets) are answered at once, or, with
// the second argument "targets-when-told", only when told too. It has read
// the file once it writes "owned".
//
// It writes "owned" on standard output once it owns the clipboard,
// "requested" for each request for the text and "targets requested" for
// each request for the targets it holds. It reads commands on standard
// input, one a line: an empty line answers the oldest request for the text
// waiting, "targets" the oldest request for the targets; "sync" makes a
// round trip to the X server, takes the requests that came before it and
// writes "synced". It ends when its standard input closes or when another
// client takes the clipboard.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>

namespace {

Display* X = nullptr;
Atom Clipboard, Targets, Utf8String, Text, PlainUtf8;

void Say(const char* Line) {
  std::printf("%s\n", Line);
  std::fflush(stdout);
}

void Reply(const XSelectionRequestEvent& Request, Atom Property) {
  XEvent Notify{};
  Notify.xselection.type = SelectionNotify;
  Notify.xselection.display = Request.display;
  Notify.xselection.requestor = Request.requestor;
  Notify.xselection.selection = Request.selection;
  Notify.xselection.target = Request.target;
  Notify.xselection.property = Property;
  Notify.xselection.time = Request.time;
  XSendEvent(X, Request.requestor, False, NoEventMask, &Notify);
  XFlush(X);
}

// The property the answer goes to (an old client names none: the target).
Atom PropertyOf(const XSelectionRequestEvent& Request) {
  return Request.property != None ? Request.property : Request.target;
}

void AnswerTargets(const XSelectionRequestEvent& Request) {
  const Atom Offered[] = {Targets, Utf8String, XA_STRING, Text, PlainUtf8};
  XChangeProperty(X, Request.requestor, PropertyOf(Request), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(Offered), 5);
  Reply(Request, PropertyOf(Request));
}

void AnswerText(const XSelectionRequestEvent& Request, const std::string& Value) {
  const Atom Type = Request.target == XA_STRING ? XA_STRING : Utf8String;
  XChangeProperty(X, Request.requestor, PropertyOf(Request), Type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(Value.data()),
                  static_cast<int>(Value.size()));
  Reply(Request, PropertyOf(Request));
}

bool IsText(Atom Target) {
  return Target == Utf8String || Target == XA_STRING || Target == Text || Target == PlainUtf8;
}

// Reads one line of standard input; false at its end.
bool ReadLine(std::string& Line) {
  Line.clear();
  char Byte = 0;
  while (read(STDIN_FILENO, &Byte, 1) == 1) {
    if (Byte == '\n') return true;
    Line += Byte;
  }
  return false;
}

// The requests held until the test says so, oldest first.
struct TWaiting {
  std::deque<XSelectionRequestEvent> Text, Targets;
};

// Takes the requests that came: held, answered or refused. False when
// another client has taken the clipboard.
bool TakeRequests(TWaiting& Waiting, bool TargetsWhenTold) {
  while (XPending(X)) {
    XEvent Event;
    XNextEvent(X, &Event);
    if (Event.type == SelectionClear) return false;
    if (Event.type != SelectionRequest) continue;
    const XSelectionRequestEvent& Request = Event.xselectionrequest;
    if (Request.target == Targets && TargetsWhenTold) {
      Waiting.Targets.push_back(Request);
      Say("targets requested");
    } else if (Request.target == Targets) {
      AnswerTargets(Request);
    } else if (IsText(Request.target)) {
      Waiting.Text.push_back(Request);
      Say("requested");
    } else {
      Reply(Request, None);
    }
  }
  return true;
}

// Answers the oldest request of Queue with Answer.
template <class F> void AnswerOldest(std::deque<XSelectionRequestEvent>& Queue, F Answer) {
  if (Queue.empty()) return;
  Answer(Queue.front());
  Queue.pop_front();
}

std::string FileBytes(const char* Name) {
  std::ifstream File(Name, std::ios::binary);
  return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "targets-when-told") != 0)) {
    std::fprintf(stderr, "usage: %s TEXT-FILE [targets-when-told]\n", argv[0]);
    return 2;
  }
  const std::string Value = FileBytes(argv[1]);
  const bool TargetsWhenTold = argc == 3;
  X = XOpenDisplay(nullptr);
  if (!X) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  Clipboard = XInternAtom(X, "CLIPBOARD", False);
  Targets = XInternAtom(X, "TARGETS", False);
  Utf8String = XInternAtom(X, "UTF8_STRING", False);
  Text = XInternAtom(X, "TEXT", False);
  PlainUtf8 = XInternAtom(X, "text/plain;charset=utf-8", False);
  const Window Own = XCreateSimpleWindow(X, DefaultRootWindow(X), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(X, Clipboard, Own, CurrentTime);
  if (XGetSelectionOwner(X, Clipboard) != Own) {
    std::fprintf(stderr, "cannot own the clipboard\n");
    return 1;
  }
  Say("owned");

  TWaiting Waiting;
  pollfd Inputs[] = {{ConnectionNumber(X), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  while (TakeRequests(Waiting, TargetsWhenTold)) {
    if (poll(Inputs, 2, -1) < 0) return 1;
    if (!Inputs[1].revents) continue;
    std::string Command;
    if (!ReadLine(Command)) return 0;
    if (Command.empty())
      AnswerOldest(Waiting.Text, [&](const auto& Request) { AnswerText(Request, Value); });
    else if (Command == "targets")
      AnswerOldest(Waiting.Targets, AnswerTargets);
    else if (Command == "sync") {
      XSync(X, False);
      if (!TakeRequests(Waiting, TargetsWhenTold)) return 0;
      Say("synced");
    }
  }
  return 0;
}
