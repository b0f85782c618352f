#pragma once
// Base classes and small types of the toolkit: components with owners,
// notify events, key codes, shift states and 16-bit shortcut values.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using TShortCut = uint16_t;

class TObject {
public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Gives Variable the value Value while it lives, and back the value it had
// when it goes, also when an exception or a return leaves the scope early.
template <class T> class TScopedValue {
public:
  TScopedValue(T& Variable, T Value) : FVariable(Variable), FSaved(Variable) {
    FVariable = std::move(Value);
  }
  ~TScopedValue() { FVariable = std::move(FSaved); }
  TScopedValue(const TScopedValue&) = delete;
  TScopedValue& operator=(const TScopedValue&) = delete;

private:
  T& FVariable;
  T FSaved;
};

// A component is freed by its owner. Deleting a component removes it from its
// owner first, so either side may go first.
class TComponent : public TObject {
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  const std::vector<TComponent*>& Components() const { return FComponents; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }

  // Offered every key that reaches a form untaken (after key preview, before
  // the focused control): action lists and menus run a matching shortcut and
  // return true.
  virtual bool IsShortCut(TShortCut) { return false; }

  std::string Name;
  intptr_t Tag = 0;

private:
  TComponent* FOwner;
  std::vector<TComponent*> FComponents;
};

// Shift state: bit 0 Shift, bit 1 Alt, bit 2 Ctrl, bit 7 Meta.
using TShiftState = uint32_t;
constexpr TShiftState ssShift = 1u << 0;
constexpr TShiftState ssAlt = 1u << 1;
constexpr TShiftState ssCtrl = 1u << 2;
constexpr TShiftState ssMeta = 1u << 7;

// Shortcut value: key code in the low byte plus modifier bits; 0 = none.
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scMeta = 0x1000;

TShortCut ShortCut(uint16_t Key, TShiftState Shift);
void ShortCutToKey(TShortCut Value, uint16_t& Key, TShiftState& Shift);

// Virtual key codes.
enum : uint16_t {
  VK_BACK = 8,
  VK_TAB = 9,
  VK_RETURN = 13,
  VK_SHIFT = 16,
  VK_CONTROL = 17,
  VK_MENU = 18,
  VK_ESCAPE = 27,
  VK_SPACE = 32,
  VK_PRIOR = 33,
  VK_NEXT = 34,
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_INSERT = 45,
  VK_DELETE = 46,
  VK_0 = 48,
  VK_9 = 57,
  VK_A = 65,
  VK_Z = 90,
  VK_NUMPAD0 = 96,
  VK_NUMPAD9 = 105,
  VK_MULTIPLY = 106,
  VK_ADD = 107,
  VK_SEPARATOR = 108,
  VK_SUBTRACT = 109,
  VK_DECIMAL = 110,
  VK_DIVIDE = 111,
  VK_F1 = 112,
  VK_F24 = 135,
};
