#pragma once

// The wheel-less combo box lives with the other small shared widgets, so that dialogs below the
// details pane can use it too.
#include <shared/widgets/ComboBoxNoWheel.h>
