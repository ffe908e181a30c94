#include "FieldsTreeView.h"

#include "MergeFiltersDialog.h"

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QDropEvent>
#include <QPointer>
#include <QSplitter>

using namespace Qt::StringLiterals;

FieldsTreeView::FieldsTreeView(QSplitter *parent)
    : QTreeView(parent)
    , m_mergeQuestion([](MergeFiltersDialog *dialog) { return dialog->exec(); })
{
    setObjectName(u"fieldsTreeView"_s);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    // Values are merged, never put between others: a drop near a value's edge is a drop onto
    // the value that was asked about, not one between two values that the list would refuse.
    setDragDropOverwriteMode(true);
}

void FieldsTreeView::setMergeQuestion(MergeQuestion question)
{
    m_mergeQuestion = std::move(question);
}

void FieldsTreeView::dropEvent(QDropEvent *event)
{
    if (!Settings::global()->value(Settings::General_MergeWithoutWarning).toBool()
        && !askMerge(event)) {
        event->ignore();
        return;
    }
    QTreeView::dropEvent(event);
}

bool FieldsTreeView::askMerge(QDropEvent *event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    if (!target.isValid() || !currentIndex().isValid() || !target.model())
        return false;
    if (!(target.flags() & Qt::ItemIsDropEnabled))
        return false;
    if (selectionModel()->isSelected(target))
        return false;

    // The question is markup: the values go in escaped, to show as they are written.
    QString sources;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        sources += u'"' + index.data().toString().toHtmlEscaped() + u"\" ,"_s;
    sources.chop(2);
    const QString targetText = u'"' + target.data().toString().toHtmlEscaped() + u'"';

    // Guarded: the dialog may be gone by the time its nested event loop returns.
    QPointer<MergeFiltersDialog> dialog = new MergeFiltersDialog(); // deleted below
    dialog->setMessage(tr("Rename all instances of %1 to <b>%2</b>?").arg(sources, targetText));
    const bool accepted = m_mergeQuestion(dialog) == QDialog::Accepted;
    if (dialog)
        dialog->deleteLater();
    return accepted;
}
