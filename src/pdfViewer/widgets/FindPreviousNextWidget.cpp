#include "FindPreviousNextWidget.h"

using namespace Qt::StringLiterals;

FindPreviousNextWidget::FindPreviousNextWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"findPreviousNextWidget"_s);
    hide();
}
