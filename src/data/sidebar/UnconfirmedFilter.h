#pragma once

#include "FieldValueFilter.h"

// "Needs Review": the documents whose details are not confirmed yet.
class UnconfirmedFilter : public FieldValueFilter
{
    Q_OBJECT
public:
    explicit UnconfirmedFilter(QObject *parent);
};
