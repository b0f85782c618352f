// The key text of any 16-bit shortcut value, compared with the naming rules:
// modifier prefixes in the order Shift, Ctrl, Alt before the key's name, and no
// text at all for a key without a name.
#include "fuzz/FuzzSupport.h"
#include "views/classLVActionManager.h"

namespace {

std::string KeyName(unsigned K) {
  static const char* Moves[] = {"Space", "PgUp", "PgDn",  "End", "Home",
                                "Left",  "Up",   "Right", "Down"};
  switch (K) {
  case 8:
    return "BkSp";
  case 9:
    return "Tab";
  case 13:
    return "Enter";
  case 27:
    return "Esc";
  case 45:
    return "Ins";
  case 46:
    return "Del";
  }
  if (K >= 32 && K <= 40) return Moves[K - 32];
  if ((K >= 48 && K <= 57) || (K >= 65 && K <= 90)) return std::string(1, static_cast<char>(K));
  if (K >= 96 && K <= 105) return std::string(1, static_cast<char>(K - 48));
  if (K >= 112 && K <= 135) return "F" + std::to_string(K - 111);
  return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider Input(Data, Size);
  auto Value = Input.ConsumeIntegral<uint16_t>();
  std::string Name = KeyName(Value & 0xFF);
  std::string Expected;
  if (!Name.empty()) {
    if (Value & 0x2000) Expected += "Shift+";
    if (Value & 0x4000) Expected += "Ctrl+";
    if (Value & 0x8000) Expected += "Alt+";
    Expected += Name;
  }
  std::string Text = ShortCutToText(Value);
  fuzz::Check(Text == Expected, "the key text", Text + " instead of " + Expected);
  return 0;
}
