#include "DocumentsViewUtils.h"

#include "DocumentsSelectionModel.h"

#include <data/models/DocumentsModel.h>

#include <shared/DebugLog.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSet>
#include <QTableView>
#include <QTreeView>

namespace {

// A view does not scroll to a cell of a hidden column; the document list hides most columns,
// the first one included, so the row is scrolled to through its first visible column.
QModelIndex scrollTarget(const QAbstractItemView *view, const QModelIndex &index)
{
    const QHeaderView *header = nullptr;
    if (const auto *table = qobject_cast<const QTableView *>(view))
        header = table->horizontalHeader();
    else if (const auto *tree = qobject_cast<const QTreeView *>(view))
        header = tree->header();
    if (!header || !header->isSectionHidden(index.column()))
        return index;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            return index.siblingAtColumn(column);
    }
    return index;
}

} // namespace

bool DocumentsViewUtils::highlightAndScrollTo(QAbstractItemView *view, QAbstractItemModel *model,
                                              const QList<Document::Pointer> &documents)
{
    LOG_ASSERT(view && model && view->selectionModel(), return false);
    // Indexes of another model would not select anything in this view.
    LOG_ASSERT(view->model() == model, return false);

    QItemSelectionModel *selectionModel = view->selectionModel();
    auto *documentsSelection = qobject_cast<DocumentsSelectionModel *>(selectionModel);
    QItemSelection selection;
    QModelIndex topmost;
    if (documentsSelection) {
        selection = documentsSelection->rowsOfDocuments(documents);
        if (!selection.isEmpty())
            topmost = model->index(selection.first().top(), 0);
    } else {
        const QSet<Document::Pointer> wanted(documents.cbegin(), documents.cend());
        QModelIndex runStart;
        QModelIndex runEnd;
        const int rowCount = model->rowCount();
        for (int row = 0; row < rowCount; ++row) {
            const QModelIndex index = model->index(row, 0);
            if (!wanted.contains(DocumentsModel::document(index)))
                continue;
            if (!topmost.isValid())
                topmost = index;
            // One range per run of consecutive rows keeps the selection small for long lists.
            if (runEnd.isValid() && runEnd.row() == row - 1) {
                runEnd = index;
                continue;
            }
            if (runStart.isValid())
                selection.select(runStart, runEnd);
            runStart = index;
            runEnd = index;
        }
        if (runStart.isValid())
            selection.select(runStart, runEnd);
    }

    // The current row moves along: the view brings the current row back into view when its
    // rows change, and the keys go on from there.
    if (topmost.isValid())
        selectionModel->setCurrentIndex(topmost, QItemSelectionModel::NoUpdate);
    // The toolkit compares every range given with every range selected and every other range
    // given; the document list's own selection model replaces the selection in one pass.
    if (documentsSelection)
        documentsSelection->selectRows(selection);
    else
        selectionModel->select(
            selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!topmost.isValid())
        return false;
    view->scrollTo(scrollTarget(view, topmost), QAbstractItemView::PositionAtTop);
    return true;
}

void DocumentsViewUtils::installForeignDataNotifier(MessageBoxRunner run)
{
    if (!run)
        run = [](QMessageBox *box) {
            box->setWindowModality(Qt::ApplicationModal);
            box->show();
        };
    DocumentsModel::setForeignDataNotifier(
        [run = std::move(run)](const QString &title, const QString &text) {
            // The refusal comes in the middle of a drop; the box waits until the drop is over.
            QMetaObject::invokeMethod(
                qApp,
                [run, title, text] {
                    auto *box = new QMessageBox( // deletes itself once closed
                        QMessageBox::Information, title, text, QMessageBox::Ok, nullptr);
                    box->setAttribute(Qt::WA_DeleteOnClose);
                    box->setObjectName(QStringLiteral("foreignDocumentDataMessage"));
                    run(box);
                },
                Qt::QueuedConnection);
        });
}
