/*
 * Remembers the text before and after a field is inserted, so that the next choice can replace it.
 */
#include "SearchField.h"

SearchField::SearchField(QWidget *parent)
    : QWidget(parent)
{
}

void SearchField::addSearchField(const QString &field)
{
    if (text() == m_savedText)
        setText(m_textBeforeLastField);
    m_textBeforeLastField = text();
    addSearchText(field);
    m_savedText = text();
}
