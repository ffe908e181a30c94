#include "CitationTextDelegate.h"

using namespace Qt::StringLiterals;

QString CitationTextDelegate::richTextForIndex(const QModelIndex &index) const
{
    QString html = RichTextDelegate::richTextForIndex(index);
    return html.replace(u"citation-number"_s, QString::number(index.row() + 1));
}
