#pragma once
// How names, commands and other text from outside are shown in questions,
// messages, menus and captions. Such a text may hold characters that break a
// line, show nothing or turn the text around them, and it may be far longer
// than a screen: what is shown is made safe and short here, while the text
// itself (a stored name, a command to run) stays as it is.

#include <functional>
#include <string>
#include <string_view>

// The text with every character that breaks a line, shows nothing, shows as
// a blank other than the space U+0020, or changes the direction of the text
// around it written as "<U+XXXX>": the general categories Cc (C0 and C1
// controls, tab and line feed too), Cf (soft hyphen, zero-width characters,
// direction marks, embeddings, overrides and isolates, the byte order mark
// ...), Zl and Zp (U+2028, U+2029) and Zs but U+0020 (no-break, em, thin and
// ideographic spaces ...). Everything else, bytes that are not UTF-8
// included, stays as it is. So a question shows a command as it will run,
// and a name shows what it holds, not what line breaks, blanks and the
// bidirectional algorithm would make of it.
std::string EscapeInvisibleCharacters(std::string_view Text);

// The text escaped as above, with only Kept of its characters where it has
// more: the first half and the last half of them, and between the two how
// many are left out ("… 1200 characters are not shown …").
std::string ElideMiddle(std::string_view Text, size_t Kept);

// Accepts a text as it would be shown, or refuses it as too large for its place.
using TShownTextFits = std::function<bool(const std::string& Shown)>;

// The longest ElideMiddle of the text that Fits accepts: the whole text
// escaped when it fits, else its start and its end with the count between
// them; the count alone when nothing more fits.
std::string ElideMiddleToFit(std::string_view Text, const TShownTextFits& Fits);

// ElideMiddleToFit for a place that shows at most MaxCharacters characters.
std::string ElideMiddleToFit(std::string_view Text, size_t MaxCharacters);

// A message as shown: its own line breaks (CR and LF) stay, everything else
// is escaped as above, and when Fits refuses the message, every line longer
// than the longest that lets it fit has its middle left out, each line by
// itself.
std::string ElideLinesToFit(std::string_view Message, const TShownTextFits& Fits);
