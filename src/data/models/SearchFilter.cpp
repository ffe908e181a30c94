#include "SearchFilter.h"

#include "DocumentsModel.h"

#include <shared/ItemDataRoles.h>

using namespace Qt::StringLiterals;
using namespace ItemDataRoles;

namespace {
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
