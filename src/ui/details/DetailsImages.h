#pragma once

// Registers the details pane's icons (lookup results, opening a URL, note formatting).
// Idempotent; the widgets that show them call it, as a static library keeps its resources only
// when someone does.
void initDetailsImages();
