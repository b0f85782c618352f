#pragma once
// The article as one HTML page: bracketed web, mail and file addresses become
// links and every second blank of a run a non-breaking space. Nothing is
// escaped: markup typed into an article acts as markup in the page.

#include <functional>
#include <string_view>

#include "text/classLVConverter.h"

// The product's web address, named in the page's generator line.
inline constexpr const char* ProductWebAddress = "https://lumivexvelm.example.org/";

class TLVConverter_HTML : public TLVConverter {
public:
  TLineList Output;    // the lines of the page
  TLineList HeadLines; // placed in the head after the title line
  std::string Title;   // the page title

  void Convert() override;
  void Clear() override;
  void SaveToFile(const std::string& FileName) override { SaveLines(Output, FileName); }
  virtual void ConvertLinks(std::string& Line);
  virtual void ClearOutput();

  void WriteHeader();
  void WriteFooter();
  // Appends every line of List, converted and ended with "<br>", to Output.
  void ConvertLines(const TLineList& List);
  void ConvertBracketLinks(std::string_view Prefix, std::string& Line);
  static void ConvertSpaces(std::string& Line);

protected:
  // Given the text between a link's "[" and its "]", the anchor to put there.
  using TAnchorMaker = std::function<std::string(std::string_view Inner)>;

  // Puts an anchor between the brackets of every "[Prefix ... ]" of the line,
  // Prefix matching in any case of its ASCII letters. The search goes on after
  // each inserted anchor, so text inside an anchor is never converted again.
  // Returns false when an occurrence has no closing bracket after it (which
  // ends the conversion).
  static bool ReplaceBracketedLinks(std::string& Line, std::string_view Prefix,
                                    const TAnchorMaker& MakeAnchor);
  static std::string Anchor(std::string_view Href, std::string_view Text);
};
