/*
 * Shortens Msg through ElideLinesToFit until MessageDlgFitsScreen says a box of DlgType with
 * Buttons fits.
 */
#include "settings/ShownMessage.h"

#include "model/ShownText.h"

std::string ShownMessage(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  return ElideLinesToFit(
      Msg, [&](const std::string& Shown) { return MessageDlgFitsScreen(Shown, DlgType, Buttons); });
}
