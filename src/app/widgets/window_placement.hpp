#pragma once
// Where our windows open: each one over the window it belongs to.
class QWidget;

namespace jhc {

// Every time window is shown it is centred over its owner (its parent
// widget's window) when that is visible; otherwise Qt places it, over the
// screen. A window the user moved opens centred again the next time.
void CentreOverOwnerWhenShown(QWidget& window);

// Centres window over its owner now; false when there is no visible owner.
bool CentreOverOwner(QWidget& window);

}  // namespace jhc
