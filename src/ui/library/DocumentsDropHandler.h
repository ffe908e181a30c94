#pragma once

#include "GenericDropHandler.h"

// Takes documents dragged out of the document list; the view that holds it handles the dropped
// documents itself.
class DocumentsDropHandler final : public GenericDropHandler
{
    Q_OBJECT
public:
    explicit DocumentsDropHandler(QObject *parent);

    Result canHandle(QDropEvent *event) const override;
};
