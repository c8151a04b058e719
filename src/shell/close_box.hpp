#pragma once
// What the main window's close box does. It hides the window and the program
// goes on (a batch run too) with only its tray icon; where no system tray
// exists there would be no way back to a hidden window, so the close box then
// asks whether to end the program instead.
namespace jhc {

enum class CloseBoxAction { HideToTray, ConfirmExit };

CloseBoxAction CloseBoxActionFor(bool systemTrayAvailable);

}  // namespace jhc
