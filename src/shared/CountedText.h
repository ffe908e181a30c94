#pragma once

#include <QString>

// A counted message as English reads it. tr() with "%n" gives the source back unchanged when no
// translation holds forms for it, and the source says "1 documents" or "1 document(s)". Given
// what tr() returned, the source and the count, this gives the translation when there is one,
// and otherwise the source read for the count: the singular text of a few sources whose
// singular is not the plural less a letter, and "(s)" read as nothing for 1 and as "s" else.
QString countedText(const QString &translated, const char *source, int count);
