#pragma once
// The numbers in use by the nodes of a tree, each with how many nodes use it,
// so that the largest is known at once however nodes come and go.
//
// Numbers from 0 up to a bound that grows with the count of numbers in use
// (the tree gives its new nodes the largest number plus one or two, so nearly
// all fall there) are counted in an array, with a bit per block of 64 counts
// that says whether any of them is in use: after the largest number goes, the
// next largest is found by looking at one block and then at those bits, 4,096
// numbers per word. Other numbers (negative or far above, given by a document
// file) are counted in an ordered map. Adding and removing cost O(1) for the
// array and O(log n) for the map; nothing ever walks the tree.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class TNodeNumbers {
public:
  void Add(int32_t ID);
  // ID must be in use.
  void Remove(int32_t ID);
  void Clear();
  bool Empty() const { return FCount == 0; }
  // Numbers in use, each counted as often as it is used.
  size_t Count() const { return FCount; }
  // The largest number in use; Empty() must be false.
  int32_t Max() const;
  // Every number in use, as often as it is used, in ascending order (for checks).
  std::vector<int32_t> Sorted() const;

private:
  static constexpr size_t BlockSize = 64;
  static constexpr size_t WordSpan = BlockSize * 64; // numbers covered by one word of FBlocks
  bool Dense(int32_t ID) const { return ID >= 0 && static_cast<size_t>(ID) < FCounts.size(); }
  void Grow(size_t Needed);
  void SetBlockBit(size_t Block, bool InUse);
  // The largest dense number in use below Limit, or -1.
  int64_t DenseMaxBelow(size_t Limit) const;

  std::vector<uint32_t> FCounts; // FCounts[ID]: how many nodes have the number ID
  std::vector<uint64_t> FBlocks; // bit B of word W: a number of block W * 64 + B is in use
  std::map<int32_t, uint32_t> FOthers;
  int64_t FDenseMax = -1; // the largest number in use in FCounts, -1 for none
  size_t FCount = 0;
};
