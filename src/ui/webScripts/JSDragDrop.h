#pragma once

#include "JSGeneral.h"

// The script object of pages that accept drops: the page names its drop targets with a CSS
// selector and learns which of them is under the dragged data and which received a drop. The
// view's owner finds the elements (WebViewDragDropFilter) and tells the page their ids here.
class JSDragDrop : public JSGeneral
{
    Q_OBJECT
public:
    explicit JSDragDrop(QObject *parent = nullptr);

    QString pathItems() const { return m_pathItems; }
    // Announces id when it differs from the one announced last; the first call always announces.
    void setHovering(const QString &id);
    void setDrop(const QString &id);

public Q_SLOTS:
    void setPathItems(const QString &path);

Q_SIGNALS:
    // The element with this id is now under the dragged data; an empty id: none is.
    void hover(const QString &id);
    // Something was dropped on the element with this id; an empty id: on no target.
    void drop(const QString &id);

private:
    QString m_pathItems;
    QString m_hoveredId;
};
