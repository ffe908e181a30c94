/*
 * Adds a line count and a no-wrap hint to the formatted search result column, and leaves other
 * columns and roles to the base class.
 */
#include "SearchFilter.h"

#include "DocumentsModel.h"

using namespace Qt::StringLiterals;

namespace {
// The rich-text delegate's roles and hints; the numbers are shared with the widget layer.
constexpr int DisplayHintsRole = 721864852;
constexpr int LineCountRole = 721864853;
constexpr int NoWrapHint = 2;
// A document field's number serves as the column number here, so the two have to stay equal.
constexpr int FormattedSearchResultColumn = Document::SearchResultField;
} // namespace

SearchFilter::SearchFilter(QObject *parent)
    : AbstractSortFilterProxyModel(parent)
{
}

SearchFilter::~SearchFilter() = default;

QVariant SearchFilter::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && index.column() == FormattedSearchResultColumn) {
        if (role == DisplayHintsRole)
            return NoWrapHint;
        if (role == LineCountRole) {
            const Document::Pointer document = DocumentsModel::document(index);
            if (!document)
                return 0;
            // Lines are breaks plus one: two breaks make 3 lines, and an empty text still counts
            // as 1. The search is case-sensitive.
            return int(formattedSearchResult(document).count(u"<br>"_s)) + 1;
        }
    }
    return AbstractSortFilterProxyModel::data(index, role);
}

QString SearchFilter::formattedSearchResult(Document::Pointer document) const
{
    Q_UNUSED(document);
    return {};
}
