/*
 * Builds a QSpinBox as a cell editor and names its "value" property, through which Qt's item
 * delegate fills the editor and reads the number back.
 */
#include "YearSpinBoxEditorCreator.h"

#include <QSpinBox>

#include <limits>

QWidget *YearSpinBoxEditorCreator::createWidget(QWidget *parent) const
{
    auto *editor = new QSpinBox(parent);
    editor->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    editor->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    editor->setFrame(false);
    return editor;
}

QByteArray YearSpinBoxEditorCreator::valuePropertyName() const
{
    return QByteArrayLiteral("value");
}
