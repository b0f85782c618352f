#pragma once
// How names, commands and other text from outside are shown in questions,
// messages, menus and captions. Such a text may hold characters that break a
// line, show nothing or turn the text around them, and it may be far longer
// than a screen: what is shown is made safe and short here, while the text
// itself (a stored name, a command to run) stays as it is.

#include <functional>
#include <string>
#include <string_view>

// Which characters of a text are shown escaped, written as "<U+XXXX>".
enum class TEscaping {
  // Those that break a line, hide text or turn it around: the controls
  // (general category Cc: C0 and C1 controls, tab, line feed and carriage
  // return too), the line and paragraph separators U+2028 and U+2029, and
  // Unicode's default-ignorable code points (soft hyphen, zero-width
  // characters, direction marks, embeddings, overrides and isolates,
  // variation selectors, Hangul fillers, tags, the byte order mark ...).
  // Spaces that show as spaces stay, so a name shows what it holds, as it
  // reads. For names in captions, menus, lists and messages.
  Hiding,
  // Those above, every format character (general category Cf), every space
  // but U+0020 (no-break, em, thin and ideographic spaces ...) and U+2800,
  // which draws blank too. For a command shown before it runs: no run of
  // blanks can push a second command out of sight.
  HidingAndBlank,
};

// The text with the characters that Escaping names written as "<U+XXXX>".
// Everything else, bytes that are not UTF-8 included, stays as it is. So a
// question shows a command as it will run, and a name shows what it holds,
// not what line breaks, blanks and the bidirectional algorithm would make of
// it.
std::string EscapeInvisibleCharacters(std::string_view Text, TEscaping Escaping);

// The text escaped as above, with only Kept of its characters where it has
// more: the first half and the last half of them, and between the two how
// many are left out ("… 1200 characters are not shown …").
std::string ElideMiddle(std::string_view Text, size_t Kept, TEscaping Escaping);

// Accepts a text as it would be shown, or refuses it as too large for its place.
using TShownTextFits = std::function<bool(const std::string& Shown)>;

// The longest ElideMiddle of the text that Fits accepts: the whole text
// escaped when it fits, else its start and its end with the count between
// them; the count alone when nothing more fits.
std::string ElideMiddleToFit(std::string_view Text, const TShownTextFits& Fits, TEscaping Escaping);

// ElideMiddleToFit for a place that shows at most MaxCharacters characters.
std::string ElideMiddleToFit(std::string_view Text, size_t MaxCharacters, TEscaping Escaping);

// A message as shown: its own line breaks (CR and LF) stay, everything else
// is escaped as in a name (TEscaping::Hiding), and when Fits refuses the
// message, every line longer than the longest that lets it fit has its middle
// left out, each line by itself.
std::string ElideLinesToFit(std::string_view Message, const TShownTextFits& Fits);
