#pragma once

#include <ui/webScripts/ViewDropHandler.h>

#include <QObject>

class QDropEvent;

// Decides what a drop onto a view means, apart from the view that receives it. A view asks
// canHandle() when a drag enters and handle() when it is dropped; it accepts only Handled.
class GenericDropHandler : public QObject, public ViewDropHandler
{
    Q_OBJECT
public:
    enum Result { Invalid = -1, Ignored = 0, Handled = 1 };
    Q_ENUM(Result)

    GenericDropHandler(const Result &result, QObject *parent);

    Result result() const { return m_result; }

    // What web views ask: only Handled lets a drag in or takes a drop.
    bool acceptsDrag(QDropEvent *event) const final { return canHandle(event) == Handled; }
    bool takeDrop(QDropEvent *event) const final { return handle(event) == Handled; }

public Q_SLOTS:
    virtual Result canHandle(QDropEvent *event) const = 0;
    // Performs the drop; the base only answers as canHandle() does.
    virtual Result handle(QDropEvent *event) const;

private:
    Result m_result;
};
