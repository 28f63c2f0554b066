#pragma once
// What a tip or dialog request carries: the text and the dialog options. The button texts
// and the sound flag travel with the request; the windows keep their templates' labels and
// play no sound.
#include <string>

namespace tesmaru {

struct ConfirmStruct {
  std::string content;
  std::string yesText;
  std::string noText;
  // A box may be dismissed by a click on its backdrop.
  bool canClickMask = false;
  bool playSound = false;
};

}  // namespace tesmaru
