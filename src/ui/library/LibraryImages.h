#pragma once

// Registers the library's image resources (tool-bar styling, tab close buttons). Idempotent;
// a static library keeps its resources only when someone calls this.
void initLibraryImages();
