#include "DocumentEditor.h"

// Identifier lookup, catalogue search and merging: the least versions the form and the value
// code rely on.

void DocumentEditor::setupLookup()
{
}

void DocumentEditor::updateLookupButtonEnabledState(Document::Field field, const QString &text)
{
    if (QWidget *lookup = m_lookupWidgets.value(field))
        lookup->setEnabled(!text.simplified().isEmpty());
}

void DocumentEditor::lookupIdentifier()
{
}

void DocumentEditor::lookupFieldTextChanged(const QString &text)
{
    Q_UNUSED(text);
}
