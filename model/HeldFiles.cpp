#include "model/HeldFiles.h"

#include <utility>
#include <vector>

namespace {

using THolders = std::vector<std::pair<const void*, std::function<void()>>>;

// Never freed: a holder may let go while the program's statics are destroyed.
THolders& Holders() {
  static THolders* List = new THolders;
  return *List;
}

} // namespace

void HoldFile(const void* Holder, std::function<void()> Release) {
  Holders().emplace_back(Holder, std::move(Release));
}

void LetGoOfFile(const void* Holder) {
  THolders& List = Holders();
  std::erase_if(List, [Holder](const auto& Entry) { return Entry.first == Holder; });
}

void ReleaseHeldFiles() {
  // Each release lets go of its own entry: the list is taken over first.
  THolders List = std::exchange(Holders(), {});
  for (auto Entry = List.rbegin(); Entry != List.rend(); ++Entry)
    Entry->second();
}
