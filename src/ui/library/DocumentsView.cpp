#include "DocumentsView.h"

#include <data/models/DocumentsModel.h>
#include <shared/ColumnFilter.h>

#include <QDataStream>
#include <QIODevice>
#include <QKeyEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

DocumentsView::DocumentsView(QWidget *parent)
    : Quillery::TableView(parent)
    , m_columnFilter(new ColumnFilter(this))
{
    QTableView::setModel(m_columnFilter);
}

DocumentsView::~DocumentsView() = default;

void DocumentsView::setModel(QAbstractItemModel *model)
{
    m_columnFilter->setSourceModel(model);
}

QAbstractItemModel *DocumentsView::sourceModel() const
{
    return m_columnFilter->sourceModel();
}

void DocumentsView::setColumns(
    ViewMode mode, const QList<Document::Field> &columns, Document::Field defaultSortField)
{
    ViewOptions &options = m_viewOptions[mode];
    options.columns = columns;
    options.defaultSortField = defaultSortField;
}

void DocumentsView::setActionColumn(ViewMode mode, int actionType, Document::Field field)
{
    m_viewOptions[mode].actionColumns.append({ actionType, field });
}

void DocumentsView::setReadOnlyHiddenColumns(const QList<Document::Field> &fields)
{
    m_readOnlyHiddenColumns = fields;
    applyViewMode();
}

void DocumentsView::setTemporaryExtraColumns(const QList<Document::Field> &fields)
{
    m_temporaryExtraColumns = fields;
    applyViewMode();
}

void DocumentsView::setViewDetails(
    ViewMode mode, bool readOnly, const QList<Document::Field> &extraColumns)
{
    m_viewMode = mode;
    m_readOnly = readOnly;
    m_temporaryExtraColumns = extraColumns;
    applyViewMode();
}

void DocumentsView::setViewMode(ViewMode mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    applyViewMode();
}

void DocumentsView::setReadOnlyMode(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    applyViewMode();
}

void DocumentsView::setHighlightText(const QString &) { }

QString DocumentsView::highlightText() const
{
    return {};
}

void DocumentsView::setSortField(Document::Field, Qt::SortOrder) { }

void DocumentsView::sort() { }

void DocumentsView::sortByDateAdded() { }

QList<Document::Pointer> DocumentsView::selectedDocuments() const
{
    return {};
}

Document::Pointer DocumentsView::currentDocument() const
{
    return DocumentsModel::document(currentIndex());
}

QList<Document::Field> DocumentsView::currentColumns() const
{
    return m_viewOptions.value(m_viewMode).columns;
}

QList<Document::Field> DocumentsView::visualCurrentColumns() const
{
    return {};
}

int DocumentsView::fieldColumn(Document::Field field) const
{
    return int(m_columnFilter->columns().indexOf(int(field)));
}

void DocumentsView::updateColumns() { }

void DocumentsView::updateHeaderSections() { }

void DocumentsView::resizeRowsToContents() { }

void DocumentsView::setShowFullTextPreview(bool show)
{
    m_showFullTextPreview = show;
}

void DocumentsView::setRowHeight(int lines, int margin)
{
    m_rowLines = lines;
    m_rowMargin = margin;
}

int DocumentsView::rowHeightForLines(int, int) const
{
    return 0;
}

void DocumentsView::setFullTextPreviews(const QHash<QString, QString> &) { }

QHash<QString, QString> DocumentsView::fullTextPreviews() const
{
    return {};
}

QByteArray DocumentsView::columnsToByteArray(const QList<ColumnInformation> &)
{
    return {};
}

QList<DocumentsView::ColumnInformation> DocumentsView::columnsFromByteArray(const QByteArray &)
{
    return {};
}

int DocumentsView::sizeHintForColumn(int column) const
{
    return QTableView::sizeHintForColumn(column);
}

void DocumentsView::fitColumnsToScreen() { }

void DocumentsView::keyPressEvent(QKeyEvent *event)
{
    QTableView::keyPressEvent(event);
}

bool DocumentsView::viewportEvent(QEvent *event)
{
    return Quillery::TableView::viewportEvent(event);
}

void DocumentsView::saveColumnsSetupTableView() { }

void DocumentsView::fitColumnsToScreenIfNeeded() { }

void DocumentsView::itemDoubleClicked(const QModelIndex &) { }

void DocumentsView::selectOneItem(const QModelIndex &) { }

void DocumentsView::smartResizeColumn(int) { }

void DocumentsView::scheduleSaveColumns() { }

void DocumentsView::applyViewMode() { }

void DocumentsView::updateActions() { }

void DocumentsView::resizeRows(int, int) { }

void DocumentsView::restoreColumnsSetupTableView() { }

void DocumentsView::setupHeaderSections() { }
