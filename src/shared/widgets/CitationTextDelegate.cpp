#include "CitationTextDelegate.h"

#include <shared/CitationNumbers.h>

using namespace Qt::StringLiterals;

QString CitationTextDelegate::richTextForIndex(const QModelIndex &index) const
{
    QString html = RichTextDelegate::richTextForIndex(index);
    // A numbered style sets its number apart in a margin block beside the reference; on one
    // line of the table the two blocks run together, so a space parts them.
    html.replace(
        u"</div><div class=\"csl-right-inline\">"_s, u" </div><div class=\"csl-right-inline\">"_s);
    return CitationNumbers::withNumber(html, index.row() + 1);
}
