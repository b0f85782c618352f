/*
 * Add grows the array when a non-negative number falls below the bound, so a number counts as
 * dense once the array covers it, and Grow moves into the array the map entries it now covers.
 * Remove clears a block's bit only when all 64 of its counts are zero, and DenseMaxBelow relies on
 * that to skip empty blocks.
 */
#include "model/NodeNumbers.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

// The array counts numbers below this bound only: past it a number goes to
// the map, so that a document giving one node a huge number costs no memory.
uint64_t DenseLimit(size_t Count) {
  // Example: with 100 numbers in use the bound is 8,392, so a number of a million goes to the map.
  return 2 * static_cast<uint64_t>(Count) + 8192;
}

uint64_t RoundUp(uint64_t N, uint64_t Step) {
  return (N + Step - 1) / Step * Step;
}

} // namespace

void TNodeNumbers::Add(int32_t ID) {
  // The bound uses FCount + 1 so that it counts the number being added.
  if (ID >= 0 && !Dense(ID) && static_cast<uint64_t>(ID) < DenseLimit(FCount + 1))
    Grow(static_cast<size_t>(ID) + 1);
  if (Dense(ID)) {
    // The block's bit is set only on the first use of a count.
    if (FCounts[static_cast<size_t>(ID)]++ == 0)
      SetBlockBit(static_cast<size_t>(ID) / BlockSize, true);
    FDenseMax = std::max<int64_t>(FDenseMax, ID);
  } else {
    ++FOthers[ID];
  }
  ++FCount;
}

void TNodeNumbers::Remove(int32_t ID) {
  --FCount;
  if (!Dense(ID)) {
    auto It = FOthers.find(ID);
    if (--It->second == 0) FOthers.erase(It);
    return;
  }
  const size_t At = static_cast<size_t>(ID);
  if (--FCounts[At] > 0) return;
  const size_t Block = At / BlockSize;
  const auto First = FCounts.begin() + static_cast<std::ptrdiff_t>(Block * BlockSize);
  if (std::all_of(First, First + BlockSize, [](uint32_t C) { return C == 0; }))
    SetBlockBit(Block, false);
  // The next largest needs finding only when the largest itself goes.
  if (ID == FDenseMax) FDenseMax = DenseMaxBelow(At);
}

void TNodeNumbers::Clear() {
  std::vector<uint32_t>().swap(FCounts);
  std::vector<uint64_t>().swap(FBlocks);
  FOthers.clear();
  FDenseMax = -1;
  FCount = 0;
}

int32_t TNodeNumbers::Max() const {
  if (FOthers.empty()) return static_cast<int32_t>(FDenseMax);
  const int32_t Other = FOthers.rbegin()->first;
  return FDenseMax < 0 ? Other : std::max(Other, static_cast<int32_t>(FDenseMax));
}

std::vector<int32_t> TNodeNumbers::Sorted() const {
  std::vector<int32_t> Numbers;
  Numbers.reserve(FCount);
  for (size_t ID = 0; ID < FCounts.size(); ++ID)
    Numbers.insert(Numbers.end(), FCounts[ID], static_cast<int32_t>(ID));
  for (const auto& [ID, Uses] : FOthers)
    Numbers.insert(Numbers.end(), Uses, ID);
  std::sort(Numbers.begin(), Numbers.end());
  return Numbers;
}

void TNodeNumbers::Grow(size_t Needed) {
  const size_t OldSize = FCounts.size();
  // Doubling keeps growth amortised, and the size is rounded to whole FBlocks words without
  // passing the rounded bound. Example: Needed 10 from empty with FCount 0 gives Wanted 10,
  // rounded to 4,096, below the bound of 8,194 rounded to 12,288.
  const uint64_t Wanted = std::max<uint64_t>(Needed, 2 * static_cast<uint64_t>(OldSize));
  const uint64_t Bound = RoundUp(DenseLimit(FCount + 1), WordSpan);
  const size_t NewSize = static_cast<size_t>(std::min(RoundUp(Wanted, WordSpan), Bound));
  FCounts.resize(NewSize, 0);
  FBlocks.resize(NewSize / WordSpan, 0);
  // Numbers the map held that the array now covers move into it.
  if (OldSize > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return;
  auto It = FOthers.lower_bound(static_cast<int32_t>(OldSize));
  while (It != FOthers.end() && static_cast<uint64_t>(It->first) < NewSize) {
    const size_t At = static_cast<size_t>(It->first);
    FCounts[At] = It->second;
    SetBlockBit(At / BlockSize, true);
    FDenseMax = std::max<int64_t>(FDenseMax, It->first);
    It = FOthers.erase(It);
  }
}

void TNodeNumbers::SetBlockBit(size_t Block, bool InUse) {
  const uint64_t Bit = uint64_t(1) << (Block % 64);
  if (InUse)
    FBlocks[Block / 64] |= Bit;
  else
    FBlocks[Block / 64] &= ~Bit;
}

int64_t TNodeNumbers::DenseMaxBelow(size_t Limit) const {
  if (Limit == 0) return -1;
  const size_t Block = (Limit - 1) / BlockSize;
  // First the counts of Limit's own block, below Limit.
  for (size_t At = Limit; At-- > Block * BlockSize;)
    if (FCounts[At]) return static_cast<int64_t>(At);
  // The blocks before it, through their bits: the highest block in use holds the answer.
  size_t Word = Block / 64;
  // Only the bits of the blocks before it, since its own block was just searched.
  uint64_t Bits = FBlocks[Word] & ((uint64_t(1) << (Block % 64)) - 1);
  while (!Bits) {
    if (Word == 0) return -1;
    Bits = FBlocks[--Word];
  }
  // Found is the index of the highest block whose bit is set.
  const size_t Found = Word * 64 + 63 - static_cast<size_t>(std::countl_zero(Bits));
  for (size_t At = (Found + 1) * BlockSize; At-- > Found * BlockSize;)
    if (FCounts[At]) return static_cast<int64_t>(At);
  return -1; // not reached: the block's bit says one of its numbers is in use
}
