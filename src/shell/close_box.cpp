#include "shell/close_box.hpp"

namespace jhc {

CloseBoxAction CloseBoxActionFor(bool systemTrayAvailable) {
  return systemTrayAvailable ? CloseBoxAction::HideToTray : CloseBoxAction::ConfirmExit;
}

}  // namespace jhc
