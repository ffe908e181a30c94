/*
 * Fills the cells of the duplicate table with editors and keeps the model's chosen column and a
 * row's two check boxes in step. createEditor() records each editor and check box under its model
 * index; a press on either is traced back through these records to toggleCheckBoxState(), which
 * sets the boxes and then writes the choice to the model. The records hold plain indexes, which
 * fits a model that fills its rows once, in its constructor.
 */
#include "DuplicateDocumentDelegate.h"

#include "ClickableWidget.h"
#include "DuplicateDocumentModel.h"
#include "NonResponsiveCheckBox.h"

#include <data/models/SearchFilter.h>
#include <shared/DebugLog.h>

#include <QHBoxLayout>
#include <QLabel>

DuplicateDocumentDelegate::DuplicateDocumentDelegate(DuplicateDocumentModel *model, QObject *parent)
    : RichTextDelegate(parent)
    , m_model(model)
{
}

QWidget *DuplicateDocumentDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new ClickableWidget(parent);
    auto *layout = new QHBoxLayout(editor);
    m_editors.insert(editor, index);

    const QString text = index.column() == DuplicateDocumentModel::EXISTING_COLUMN
        ? tr("Use existing document")
        : tr("Use imported  document");
    auto *checkBox = new NonResponsiveCheckBox(text, editor);
    checkBox->setChecked(m_model->selectedColumn(index.row()) == index.column());
    auto *summary = new QLabel(
        SearchFilter::formatBasicDocumentString(m_model->document(index.row(), index.column())),
        editor);
    summary->setWordWrap(true);
    summary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(checkBox);
    layout->addWidget(summary);
    m_checkBoxes.insert(checkBox, index);

    auto *self = const_cast<DuplicateDocumentDelegate *>(this);
    // The check box keeps the press it handles, so the editor around it does not report the same
    // press and toggle the row back.
    connect(checkBox, &NonResponsiveCheckBox::mousePressed, self,
        [self, checkBox] { self->checkBoxPressed(checkBox); });
    connect(editor, &ClickableWidget::mousePressed, self,
        [self, editor] { self->editorWidgetPressed(editor); });
    // By now the pointers serve only as keys; without the removal a later lookup by index could
    // return a deleted check box.
    connect(editor, &QObject::destroyed, self, [self, editor, checkBox] {
        self->m_editors.remove(editor);
        self->m_checkBoxes.removeKey(checkBox);
    });
    return editor;
}

void DuplicateDocumentDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem centred(option);
    centred.displayAlignment = Qt::AlignCenter;
    centred.showDecorationSelected = false;
    const int lineHeight = centred.fontMetrics.height();
    // Half the spare height goes above the line: with a cell 100 high and a line of 20 the top
    // moves down by 40.
    if (centred.rect.height() > lineHeight)
        centred.rect.setTop(centred.rect.top() + (centred.rect.height() - lineHeight) / 2);
    RichTextDelegate::paint(painter, centred, index);
}

void DuplicateDocumentDelegate::toggleCheckBoxState(const QModelIndex &index, QCheckBox *checkBox)
{
    LOG_ASSERT(checkBox && index.isValid(), return );
    checkBox->setChecked(!checkBox->isChecked());
    const int row = index.row();
    // The columns are 0 and 1. With column 0 chosen and both documents present, a press there
    // unchecks it, checks the other box and stores column 1.
    const int otherColumn = 1 - index.column();
    int column = index.column();
    if (!m_model->document(row, otherColumn)) {
        // A single candidate stays chosen.
        checkBox->setChecked(true);
    } else {
        // The other cell may have no editor yet; the model still gets the choice, and
        // createEditor() reads it from there.
        if (QCheckBox *other = m_checkBoxes.key(m_model->index(row, otherColumn)))
            other->setChecked(!checkBox->isChecked());
        if (!checkBox->isChecked())
            column = otherColumn;
    }
    m_model->setSelectedColumn(row, column);
}

void DuplicateDocumentDelegate::checkBoxPressed(QCheckBox *checkBox)
{
    toggleCheckBoxState(m_checkBoxes.value(checkBox), checkBox);
}

void DuplicateDocumentDelegate::editorWidgetPressed(QWidget *editor)
{
    const QModelIndex index = m_editors.value(editor);
    toggleCheckBoxState(index, m_checkBoxes.key(index));
}
