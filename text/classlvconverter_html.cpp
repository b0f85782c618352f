/*
 * Turns the article's lines into one HTML page in Output: Convert writes a fixed head, then each
 * line with "<br>", then the closing tags. Each line first gets its bracketed links turned into
 * anchors, then its blank runs into non-breaking spaces. That order matters: ConvertSpaces skips
 * everything between "<" and ">", so the anchors' markup is left alone. ConvertLinks is virtual,
 * so a subclass can add kinds of link, and ReplaceBracketedLinks takes any anchor maker for that.
 */
#include "text/classlvconverter_html.h"

#include "model/UTF8Case.h"
#include "text/classarticleoperator.h"

void TLVConverter_HTML::Convert() {
  // Output is rebuilt from empty on each call, so converting twice never doubles the page.
  ClearOutput();
  WriteHeader();
  ConvertLines(Lines);
  WriteFooter();
}

void TLVConverter_HTML::Clear() {
  // The base class clears its own state first; the page built from it goes too.
  TLVConverter::Clear();
  ClearOutput();
}

void TLVConverter_HTML::ClearOutput() {
  Output.Clear();
  HeadLines.Clear();
}

void TLVConverter_HTML::WriteHeader() {
  Output.Add("<html>");
  Output.Add("<head>");
  Output.Add("<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">");
  // The generator line names ProductWebAddress as is, so it must hold no double quote.
  Output.Add(std::string("<meta name=\"generator\" content=\"Lumivex - ") + ProductWebAddress +
             "\">");
  Output.Add("<title>" + Title + "</title>");
  for (std::string_view Line : HeadLines)
    Output.Add(Line);
  Output.Add("</head>");
  Output.Add("<body>");
  Output.Add("");
}

void TLVConverter_HTML::WriteFooter() {
  Output.Add("");
  Output.Add("</body>");
  Output.Add("</html>");
}

namespace {

// Whether a link or blank conversion could change Text: both need a "[" or
// two blanks in a row.
bool MayNeedConversion(std::string_view Text) {
  return Text.find('[') != std::string_view::npos || Text.find("  ") != std::string_view::npos;
}

} // namespace

void TLVConverter_HTML::ConvertLines(const TLineList& List) {
  // Most texts need neither conversion: their lines go out whole, in one pass.
  if (!MayNeedConversion(List.GetText())) {
    Output.AddLines(List, "<br>");
    return;
  }
  // One buffer serves every line: each pass assigns it, so it keeps its capacity from line to
  // line.
  std::string Line;
  for (std::string_view Source : List) {
    Line = Source;
    ConvertLinks(Line);
    ConvertSpaces(Line);
    Line += "<br>";
    Output.Add(Line);
  }
}

void TLVConverter_HTML::ConvertLinks(std::string& Line) {
  for (std::string_view Prefix : {"[http://", "[www.", "[mailto:", "[file:///", "[file:/"})
    ConvertBracketLinks(Prefix, Line);
}

std::string TLVConverter_HTML::Anchor(std::string_view Href, std::string_view Text) {
  std::string A = "<a href=\"";
  A += Href;
  A += "\">";
  A += Text;
  A += "</a>";
  return A;
}

void TLVConverter_HTML::ConvertBracketLinks(std::string_view Prefix, std::string& Line) {
  if (Line.find('[') == std::string::npos) return;
  bool IsWWW = ASCIILowerCase(Prefix) == "[www.";
  ReplaceBracketedLinks(Line, Prefix, [IsWWW](std::string_view Inner) {
    std::string_view LinkText = TrimControls(Inner);
    return Anchor(IsWWW ? "http://" + std::string(LinkText) : std::string(LinkText), LinkText);
  });
}

bool TLVConverter_HTML::ReplaceBracketedLinks(std::string& Line, std::string_view Prefix,
                                              const TAnchorMaker& MakeAnchor) {
  if (Line.find('[') == std::string::npos) return true;
  // Prefix matching uses a lowercased copy; ASCII lowercasing keeps every byte in place, so
  // positions found in Lower hold in Line, and the anchor is built from Line's own text.
  const std::string Lower = ASCIILowerCase(Line);
  const std::string LowerPrefix = ASCIILowerCase(Prefix);
  std::string Result;
  size_t Copied = 0; // Line[0, Copied) is in Result
  bool Closed = true;
  for (size_t From = 0;;) {
    size_t Open = Lower.find(LowerPrefix, From);
    if (Open == std::string::npos) break;
    // The search for "]" starts after the "[" and at least one more character, so "[]" is never
    // mistaken for a link.
    size_t Close = Line.find(']', Open + 2);
    if (Close == std::string::npos) {
      Closed = false;
      break;
    }
    // The "[" is kept and the "]" is copied later, so the anchor sits between the brackets.
    Result.append(Line, Copied, Open + 1 - Copied);
    Result += MakeAnchor(std::string_view(Line).substr(Open + 1, Close - Open - 1));
    Copied = From = Close;
  }
  // Copied stays 0 only when nothing was replaced, and Line is then left untouched.
  if (Copied == 0) return Closed;
  Result.append(Line, Copied);
  Line = std::move(Result);
  return Closed;
}

void TLVConverter_HTML::ConvertSpaces(std::string& Line) {
  if (Line.find("  ") == std::string::npos) return; // nothing to convert
  std::string Result;
  Result.reserve(Line.size());
  // For "a   b" (three blanks): the first blank is copied, the second becomes "&nbsp;", and the
  // third is copied because the one before it was already converted. The result is "a &nbsp; b",
  // so the browser keeps every blank's width and can still break the line.
  bool InTag = false, PreviousWasBlank = false, LastWasNbsp = false;
  for (char C : Line) {
    if (C == '<')
      InTag = true;
    else if (C == '>')
      InTag = false;
    if (InTag) {
      Result += C;
      // Inside a tag nothing is converted and the run count starts over; a ">" itself falls
      // through and is copied as text.
      PreviousWasBlank = LastWasNbsp = false;
      continue;
    }
    if (C == ' ' && PreviousWasBlank && !LastWasNbsp) {
      Result += "&nbsp;";
      LastWasNbsp = true;
    } else {
      Result += C;
      LastWasNbsp = false;
    }
    PreviousWasBlank = C == ' ';
  }
  Line = std::move(Result);
}
