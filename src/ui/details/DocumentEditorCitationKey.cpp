#include "DocumentEditor.h"

// The check whether the citation key is used by another document: the least versions the
// value code relies on.

void DocumentEditor::cancelDuplicateKeySearch()
{
}

void DocumentEditor::citationKeyFieldTextChanged(const QString &text)
{
    Q_UNUSED(text);
}
