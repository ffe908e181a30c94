#pragma once

#include <Qt>

// Item data roles that models set and the program's delegates read. Kept free of widget headers
// so that models can use them.
enum SharedItemDataRole {
    SectionHeaderRole = 9032, // top-level sidebar entry, macOS look
    SmallItemRole = 9033, // 11-point item, picture at the left edge
};

namespace ItemDataRoles {

// Rich-text delegate roles.
enum RichTextRole {
    DisplayHintsRole = 721864852, // DisplayHints of the item
    LineCountRole = 721864853, // text lines of the item; 0 or unset: no count
    FixedWidthRole = 721864854, // width of an unwrapped item; below 1: measure the text
    ExtraSizeRole = 721864855, // QSize added to an unwrapped item's size
};

// Values of DisplayHintsRole, combinable.
enum DisplayHint {
    SingleLineHint = 1,
    NoWrapHint = 2,
};

} // namespace ItemDataRoles
