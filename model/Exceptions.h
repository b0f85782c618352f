#pragma once
// The program's exceptions: each carries the message shown to the user.

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& Message) : std::runtime_error(Message) {}
  std::string Message() const { return what(); }
};

// A file could not be opened, read or written; the message is the system's text
// for the error (strerror), possibly preceded by the program's own words.
class EInOutError : public Exception {
public:
  explicit EInOutError(const std::string& Message, int ErrorCode = 0)
      : Exception(Message), ErrorCode(ErrorCode) {}
  int ErrorCode;
};

// Raises EInOutError with the system's message for errno value Err.
[[noreturn]] void RaiseInOutError(int Err);
