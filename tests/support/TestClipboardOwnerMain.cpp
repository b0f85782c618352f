// A slow owner of the clipboard for tests, a program of its own as the owner
// is on a desktop (another X client): it takes the CLIPBOARD selection with
// the text given as its argument and answers each request for that text only
// when told, as a busy program answers late.
//
// It writes "owned" on standard output once it owns the clipboard and
// "requested" for each request for the text; each line read from standard
// input answers the oldest request waiting. It ends when its standard input
// closes or when another client takes the clipboard. Requests for the
// clipboard's targets are answered at once.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <deque>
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
bool ReadLine() {
  char Byte = 0;
  ssize_t Got = 0;
  while ((Got = read(STDIN_FILENO, &Byte, 1)) == 1)
    if (Byte == '\n') return true;
  return false;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s TEXT\n", argv[0]);
    return 2;
  }
  const std::string Value = argv[1];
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

  std::deque<XSelectionRequestEvent> Waiting;
  pollfd Inputs[] = {{ConnectionNumber(X), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  while (true) {
    while (XPending(X)) {
      XEvent Event;
      XNextEvent(X, &Event);
      if (Event.type == SelectionClear) return 0;
      if (Event.type != SelectionRequest) continue;
      const XSelectionRequestEvent& Request = Event.xselectionrequest;
      if (Request.target == Targets) {
        AnswerTargets(Request);
      } else if (IsText(Request.target)) {
        Waiting.push_back(Request);
        Say("requested");
      } else {
        Reply(Request, None);
      }
    }
    if (poll(Inputs, 2, -1) < 0) return 1;
    if (Inputs[1].revents) {
      if (!ReadLine()) return 0;
      if (!Waiting.empty()) {
        AnswerText(Waiting.front(), Value);
        Waiting.pop_front();
      }
    }
  }
}
