/*
 * Bolds what was typed in a completer's popup: richTextForIndex() supplies a row's value as
 * markup, and highlight() marks the prefix in the text it is handed.
 */
#include "CompleterDelegate.h"

#include <shared/FormattedText.h>

#include <QAbstractItemView>
#include <QCompleter>

using namespace Qt::StringLiterals;

CompleterDelegate::CompleterDelegate(QCompleter *completer, QObject *parent)
    : RichTextDelegate(parent)
    , m_completer(completer)
{
    FormattedTextHighlighter bold = highlighter();
    bold.setHighlightFormat(FormattedTextHighlighter::BoldHighlight);
    setHighlighter(bold);
    if (completer)
        completer->popup()->setItemDelegate(this);
}

void CompleterDelegate::highlight(FormattedText *text) const
{
    if (!text || !m_completer)
        return;
    // Works on a copy and reads the prefix at each call, so the bold part follows the typing.
    FormattedTextHighlighter prefix = highlighter();
    prefix.setHighlightedPhrases({ m_completer->completionPrefix() });
    prefix.highlight(*text);
}

QString CompleterDelegate::richTextForIndex(const QModelIndex &index) const
{
    return FormattedText::markupOf(index.data(Qt::DisplayRole).toString());
}
