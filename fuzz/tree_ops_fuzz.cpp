// The model-based check of the node tree (tests/model/TreeModelCheck.h) with
// the editing steps chosen by the fuzz input instead of a seeded generator.
#include <algorithm>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "model/UTF8Case.h"
#include "model/classTree.h"
#include "model/classTreeClipboard.h"
#include "model/classZNTDatabase.h"

// The checker's own code (its walks, the reference tree) gets no coverage
// feedback: its branches say nothing new about the node tree, and their
// instrumentation took a large share of each input's time. What it includes is
// included above, so that the program's own inline code keeps its feedback.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include "tests/model/TreeModelCheck.h"
#pragma clang attribute pop

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider Input(Data, Size);
  treemodel::TChoices Choices{
      [&](uint32_t N) { return Input.ConsumeIntegralInRange<uint32_t>(0, N - 1); },
      [&] { return Input.remaining_bytes() == 0; }};
  std::string Broken = treemodel::TTreeModelCheck(Choices, fuzz::Folder()).Run(64);
  if (!Broken.empty()) fuzz::Fail("node tree rules", Broken);
  return 0;
}
