#pragma once

#include "AbstractSortFilterProxyModel.h"

#include <data/records/Document.h>

#include <QString>

// The search proxy of the document list. The column of formatted search results tells the
// rich-text delegate to keep each line unwrapped and how many lines a row holds.
class SearchFilter : public AbstractSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit SearchFilter(QObject *parent = nullptr);
    ~SearchFilter() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    // The document's search result as rich text, lines separated by "<br>"; empty when there
    // is none.
    virtual QString formattedSearchResult(Document::Pointer document) const;
};
