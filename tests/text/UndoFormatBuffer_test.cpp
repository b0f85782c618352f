/*
 * Tests the one-entry undo buffer. RecordArticle and RecordTitle fill it as a caller would: Reset
 * first, then the kind, the node, the saved text and, for articles, the selection. CanUndoFor then
 * answers only for the recorded node, and Reset or Clear return every field to zero.
 */
#include "text/classUndoFormatBuffer.h"

#include <gtest/gtest.h>

namespace {

void RecordArticle(TUndoFormatBuffer& Buffer, int32_t NodeID, const std::string& Text,
                   int32_t SelStart, int32_t SelLength) {
  // Reset first so that nothing of an earlier entry survives; RecordTitle sets no selection and
  // depends on this.
  Buffer.Reset();
  Buffer.SetKindArticle();
  Buffer.NodeID = NodeID;
  Buffer.SavedText = Text;
  Buffer.SelStart = SelStart;
  Buffer.SelLength = SelLength;
}

void RecordTitle(TUndoFormatBuffer& Buffer, int32_t NodeID, const std::string& Title) {
  Buffer.Reset();
  Buffer.SetKindTitle();
  Buffer.NodeID = NodeID;
  Buffer.SavedText = Title;
}

void ExpectEmpty(const TUndoFormatBuffer& Buffer) {
  EXPECT_FALSE(Buffer.HasData());
  EXPECT_EQ(Buffer.Kind, TUndoFormatBuffer::KindEmpty);
  EXPECT_EQ(Buffer.SavedText, "");
  EXPECT_EQ(Buffer.NodeID, 0);
  EXPECT_EQ(Buffer.SelStart, 0);
  EXPECT_EQ(Buffer.SelLength, 0);
  // Node 0 and a negative ID included: an empty buffer matches none.
  for (int32_t ID : {0, 1, 7, -1})
    EXPECT_FALSE(Buffer.CanUndoFor(ID)) << ID;
}

} // namespace

TEST(UndoFormatBuffer, StartsEmpty) {
  TUndoFormatBuffer Buffer;
  ExpectEmpty(Buffer);
  EXPECT_FALSE(Buffer.IsKindArticle());
  EXPECT_FALSE(Buffer.IsKindTitle());
}

TEST(UndoFormatBuffer, AKindWithoutNodeHoldsNoData) {
  TUndoFormatBuffer Buffer;
  Buffer.SetKindArticle();
  EXPECT_TRUE(Buffer.IsKindArticle());
  // A kind set while NodeID is still 0 counts as no data.
  EXPECT_FALSE(Buffer.HasData());
  EXPECT_FALSE(Buffer.CanUndoFor(0));
  Buffer.SetKindTitle();
  EXPECT_TRUE(Buffer.IsKindTitle());
  EXPECT_FALSE(Buffer.IsKindArticle());
  EXPECT_FALSE(Buffer.HasData());
}

TEST(UndoFormatBuffer, EntryBelongsToItsNodeUntilReset) {
  TUndoFormatBuffer Buffer;
  RecordArticle(Buffer, 7, "Before the change", 3, 5);
  EXPECT_TRUE(Buffer.HasData());
  EXPECT_TRUE(Buffer.IsKindArticle());
  EXPECT_TRUE(Buffer.CanUndoFor(7));
  EXPECT_FALSE(Buffer.CanUndoFor(8));
  EXPECT_EQ(Buffer.SelStart, 3);
  EXPECT_EQ(Buffer.SelLength, 5);
  Buffer.Reset();
  ExpectEmpty(Buffer);
}

TEST(UndoFormatBuffer, ANewRecordingReplacesTheOldEntirely) {
  TUndoFormatBuffer Buffer;
  RecordArticle(Buffer, 7, "article of seven", 2, 4);
  RecordTitle(Buffer, 9, "Title of nine");
  EXPECT_TRUE(Buffer.IsKindTitle());
  EXPECT_FALSE(Buffer.CanUndoFor(7));
  EXPECT_TRUE(Buffer.CanUndoFor(9));
  EXPECT_EQ(Buffer.SavedText, "Title of nine");
  EXPECT_EQ(Buffer.SelStart, 0); // title entries keep no selection
  EXPECT_EQ(Buffer.SelLength, 0);
  Buffer.Clear();
  ExpectEmpty(Buffer);
}
