// The three how-to pages in a dialog with previous, next and close. The page shown is the one
// whose picture is visible; nothing else remembers it.
#pragma once

#include "game/scenes/Dialogs.h"

namespace HowTo {

// Shown as the current dialog of `dialogs`.
void show(Dialogs& dialogs);

}  // namespace HowTo
