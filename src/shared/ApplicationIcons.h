#pragma once

// Registers the program's own icons: its mark at every size the window asks for, the sidebar's
// fixed entries, groups and collections, and the small marks of the dialogs and panels (a tick,
// a warning, a star to add or take away). The drawings and their renderer are in tools/icons.
// The static library keeps the resource only because a caller runs this. Safe to call any number
// of times, from the GUI thread.
void initApplicationIcons();
