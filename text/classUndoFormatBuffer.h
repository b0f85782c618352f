#pragma once
// One-level undo of the last format operation: the article text (with the
// editor's selection) or the node title as it was before, bound to its node.

#include <cstdint>
#include <string>

class TUndoFormatBuffer {
public:
  TUndoFormatBuffer();
  virtual ~TUndoFormatBuffer() = default;

  std::string SavedText;
  int32_t NodeID = 0;    // 0 = none
  int32_t SelStart = 0;  // article entries only: 0-based character index
  int32_t SelLength = 0; // article entries only: characters
  uint32_t Kind = 0;     // KindEmpty, KindArticle or KindTitle

  static constexpr uint32_t KindEmpty = 0;
  static constexpr uint32_t KindArticle = 1;
  static constexpr uint32_t KindTitle = 2;

  virtual void Clear();
  virtual void Reset();

  void SetKindArticle() { Kind = KindArticle; }
  void SetKindTitle() { Kind = KindTitle; }
  bool IsKindArticle() const { return Kind == KindArticle; }
  bool IsKindTitle() const { return Kind == KindTitle; }
  bool HasData() const { return Kind != KindEmpty && NodeID != 0; }
  bool CanUndoFor(int32_t ID) const { return HasData() && NodeID == ID; }
};
