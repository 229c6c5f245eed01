// The phone's back button (Escape in the desktop window): it closes the dialog in front, else
// it is the navigation bar's way back to the photo board, else the way to the top menu. It
// presses that button with a touch at its centre, so whatever would stop a finger (a touch
// shield, the ending's black layer, a disabled button) stops it too.
#pragma once

namespace BackButton {

// Nothing happens during a scene change, while the navigator talks, or on the top menu, which
// has nowhere to go back to (each case logs one line).
void press();

}  // namespace BackButton
