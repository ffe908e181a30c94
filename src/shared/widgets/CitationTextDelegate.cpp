#include "CitationTextDelegate.h"

using namespace Qt::StringLiterals;

QString CitationTextDelegate::richTextForIndex(const QModelIndex &index) const
{
    QString html = RichTextDelegate::richTextForIndex(index);
    // A numbered style sets its number apart in a margin block beside the reference; on one
    // line of the table the two blocks run together, so a space parts them.
    html.replace(
        u"</div><div class=\"csl-right-inline\">"_s, u" </div><div class=\"csl-right-inline\">"_s);
    return html.replace(u"citation-number"_s, QString::number(index.row() + 1));
}
