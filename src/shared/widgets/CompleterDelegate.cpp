#include "CompleterDelegate.h"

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
    FormattedTextHighlighter prefix = highlighter();
    prefix.setHighlightedPhrases({ m_completer->completionPrefix() });
    prefix.highlight(*text);
}

QString CompleterDelegate::richTextForIndex(const QModelIndex &index) const
{
    const QString value = index.data(Qt::DisplayRole).toString();
    // A text without "<" is taken as it stands, "&" included. One with it is escaped, and the
    // empty pair of tags in front makes the reading resolve those escapes again.
    if (!value.contains(u'<'))
        return value;
    return u"<b></b>"_s + value.toHtmlEscaped();
}
