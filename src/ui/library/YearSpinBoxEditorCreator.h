#pragma once

#include <QItemEditorCreatorBase>

// Creates the document table's inline editor for int values: a frameless spin box over the
// whole 32-bit range, so that no stored year is clamped on opening the editor.
class YearSpinBoxEditorCreator : public QItemEditorCreatorBase
{
public:
    QWidget *createWidget(QWidget *parent) const override;
    QByteArray valuePropertyName() const override;
};
