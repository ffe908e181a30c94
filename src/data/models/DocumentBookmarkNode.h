#pragma once

#include <localData/PdfLinkTarget.h>

#include <QList>
#include <QSharedPointer>
#include <QString>

// One entry of a PDF outline: its title, where it leads and its sub-entries. The root of a tree
// stands for the whole outline; only its children are shown. A tree handed to a model must not
// change afterwards.
class DocumentBookmarkNode
{
public:
    virtual ~DocumentBookmarkNode() = default;

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    PdfLinkTarget target() const { return m_target; }
    void setTarget(const PdfLinkTarget &target) { m_target = target; }
    QList<QSharedPointer<DocumentBookmarkNode>> children() const { return m_children; }
    void setChildren(const QList<QSharedPointer<DocumentBookmarkNode>> &children)
    {
        m_children = children;
    }

    // The nodes below this one down to depth levels: countNodes(0) counts the children,
    // countNodes(1) children and grandchildren; 0 for a negative depth.
    int countNodes(int depth) const;

private:
    QString m_title;
    PdfLinkTarget m_target;
    QList<QSharedPointer<DocumentBookmarkNode>> m_children;
};
