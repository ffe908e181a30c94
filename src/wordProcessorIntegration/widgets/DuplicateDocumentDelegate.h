#pragma once

#include <data/records/TwoWayHash.h>

#include <shared/widgets/RichTextDelegate.h>

#include <QHash>
#include <QModelIndex>

class DuplicateDocumentModel;
class QCheckBox;

// Puts a check box and the document's summary into each cell of the deduplicate table, as
// persistent editors; a press anywhere in a cell chooses that cell, and the two check boxes of
// a row always show one choice. Cells without a document paint the model's text, centred.
class DuplicateDocumentDelegate final : public RichTextDelegate
{
    Q_OBJECT
public:
    // The model is not owned.
    DuplicateDocumentDelegate(DuplicateDocumentModel *model, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void toggleCheckBoxState(const QModelIndex &index, QCheckBox *checkBox);

private Q_SLOTS:
    void checkBoxPressed(QCheckBox *checkBox);
    void editorWidgetPressed(QWidget *editor);

private:
    DuplicateDocumentModel *m_model;
    // Editors are made in a const function; these record them.
    mutable TwoWayHash<QCheckBox *, QModelIndex> m_checkBoxes;
    mutable QHash<QWidget *, QModelIndex> m_editors;
};
