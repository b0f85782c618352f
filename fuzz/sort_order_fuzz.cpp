// The node sort against the exchange sort it must reproduce, on wide nodes
// with many equal titles (tests/model/SortOrderCheck.h).
#include "fuzz/FuzzSupport.h"
#include "tests/model/SortOrderCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // A few titles that are equal but for letter case, or prefixes of each other.
  static const char* Pieces[] = {"a", "A", "b", "B", "ab", "", "É", "é", "z"};
  std::vector<std::string> Titles;
  for (size_t I = 0; I < Size && Titles.size() < 400; ++I)
    Titles.emplace_back(Pieces[Data[I] % std::size(Pieces)]);
  std::string Broken = sortcheck::CheckSort(Titles);
  if (!Broken.empty()) fuzz::Fail("sort order", Broken);
  return 0;
}
