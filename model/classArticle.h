#pragma once
// Articles: the plain text of a node as a list of lines, and the document's list
// that owns every article.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The lines of an article, kept as one text in which every line is followed by
// CR LF (the whole text of the article, as the document file and the editors
// want it). Lines never hold a line break: a line added with CR or LF inside
// becomes several lines, exactly as it reads back from the document file.
class TArticleLines {
public:
  class const_iterator;

  size_t Count() const { return FCount; }
  bool Empty() const { return FCount == 0; }

  // The line at a 0-based index, without its line break.
  std::string_view operator[](size_t Index) const;
  std::string Get(size_t Index) const { return std::string((*this)[Index]); }

  void Add(std::string_view Line);
  void Insert(size_t Index, std::string_view Line);
  void Delete(size_t Index);
  void Clear();
  void Assign(const TArticleLines& Other);
  // Appends every line of Other (whose lines hold no line break already).
  void AddLines(const TArticleLines& Other);
  // The same with Suffix (which holds no line break) at the end of each line.
  void AddLines(const TArticleLines& Other, std::string_view Suffix);

  // Every line followed by CR LF, the last line included; empty without lines.
  const std::string& GetText() const { return FText; }
  // Replaces all lines: the text is cut at every CR LF, lone CR and lone LF; a
  // line break at the very end adds no empty line.
  void SetText(std::string_view Text);

  // Removes the last lines while they are empty once trimmed of bytes <= 32.
  void DeleteTrailingBlankLines();

  std::vector<std::string> ToVector() const;

  const_iterator begin() const;
  const_iterator end() const;

private:
  friend class TArticleLinesBuilder;
  void AppendSplit(std::string_view Text, bool FinalBreakEndsLine);
  const std::vector<size_t>& LineStarts() const;
  void Changed() { FLineStarts.reset(); }

  std::string FText;
  size_t FCount = 0;
  // Start of each line in FText, built on the first indexed access.
  mutable std::unique_ptr<std::vector<size_t>> FLineStarts;
};

// Forward iteration over the lines as string views.
class TArticleLines::const_iterator {
public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = std::string_view;
  using difference_type = std::ptrdiff_t;
  using pointer = const std::string_view*;
  using reference = std::string_view;

  const_iterator() = default;
  std::string_view operator*() const;
  const_iterator& operator++();
  const_iterator operator++(int) {
    const_iterator Old = *this;
    ++*this;
    return Old;
  }
  bool operator==(const const_iterator& Other) const { return FPos == Other.FPos; }

private:
  friend class TArticleLines;
  const_iterator(const std::string* Text, size_t Pos) : FText(Text), FPos(Pos) {}
  const std::string* FText = nullptr;
  size_t FPos = 0;
};

// Lines read from a file, collected in a reused buffer and handed to an article
// in one piece, so that every article's text is allocated once at its final size.
class TArticleLinesBuilder {
public:
  void DeleteTrailingBlankLines();
  // Replaces the lines of Lines with the collected ones and starts afresh.
  void MoveTo(TArticleLines& Lines);

  std::string Text; // every line followed by CR LF; no other CR or LF
  size_t Count = 0;
};

class TArticles;

class TArticle {
public:
  explicit TArticle(TArticles* Owner = nullptr) : Owner(Owner) {}
  TArticle(const TArticle&) = delete;
  TArticle& operator=(const TArticle&) = delete;

  bool HasLines() const { return !Lines.Empty(); }

  // Every line followed by CR LF; empty without lines.
  const std::string& GetText() const { return Lines.GetText(); }
  void SetText(std::string_view Text) { Lines.SetText(Text); }

  TArticleLines Lines;
  int32_t Encoding = 0;
  TArticles* Owner;
};

// Every article of a document in creation order; the list owns them. Articles
// never move in memory while the list holds them.
class TArticles {
public:
  TArticles() = default;
  TArticles(const TArticles&) = delete;
  TArticles& operator=(const TArticles&) = delete;

  // A new empty article (no lines, encoding 0) owned by this list.
  TArticle* Add();
  // Frees every article.
  void Clear() { Items.clear(); }
  size_t Count() const { return Items.size(); }

  std::deque<TArticle> Items;
};
