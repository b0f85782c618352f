/*
 * Holds the owner links of components and the packing of keys and modifiers into 16-bit shortcuts.
 * A component joins its owner's list when constructed, and is freed there or unlinks itself when
 * deleted on its own.
 */
#include "toolkit/Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  // Free owned components, last created first; each unlinks itself.
  while (!FComponents.empty())
    delete FComponents.back();
  if (FOwner) {
    auto& Siblings = FOwner->FComponents;
    Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), this), Siblings.end());
  }
}

TShortCut ShortCut(uint16_t Key, TShiftState Shift) {
  // Ctrl+A (key 65, ssCtrl) gives 0x0041 | 0x4000 = 0x4041. Key codes above 255 lose their high
  // byte.
  TShortCut Result = static_cast<TShortCut>(Key & 0xFF);
  if (Shift & ssShift) Result |= scShift;
  if (Shift & ssCtrl) Result |= scCtrl;
  if (Shift & ssAlt) Result |= scAlt;
  if (Shift & ssMeta) Result |= scMeta;
  return Result;
}

void ShortCutToKey(TShortCut Value, uint16_t& Key, TShiftState& Shift) {
  Key = Value & 0xFF;
  Shift = 0;
  if (Value & scShift) Shift |= ssShift;
  if (Value & scCtrl) Shift |= ssCtrl;
  if (Value & scAlt) Shift |= ssAlt;
  if (Value & scMeta) Shift |= ssMeta;
}
