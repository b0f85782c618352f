// The model-based check of the node tree (tests/model/TreeModelCheck.h) with
// the editing steps chosen by the fuzz input instead of a seeded generator.
#include "fuzz/FuzzSupport.h"
#include "tests/model/TreeModelCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider Input(Data, Size);
  treemodel::TChoices Choices{
      [&](uint32_t N) { return Input.ConsumeIntegralInRange<uint32_t>(0, N - 1); },
      [&] { return Input.remaining_bytes() == 0; }};
  std::string Broken = treemodel::TTreeModelCheck(Choices, fuzz::Folder()).Run(64);
  if (!Broken.empty()) fuzz::Fail("node tree rules", Broken);
  return 0;
}
