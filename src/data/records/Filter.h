#pragma once

#include "Document.h"

#include <quillery/Uuid.h>

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVector>

#include <vector>

class Folder;
class Group;

// An entry of the library's left pane (groups, folders, fixed entries). It keeps the documents
// it accepts and the unread ones among them for the counts, and passes every document notice
// down its subtree before re-evaluating the document itself. The entry tree owns nothing: the
// QObject parent does. GUI thread only.
class Filter : public QObject, public DocumentObserver
{
    Q_OBJECT
public:
    // While one is held, every entry takes each document's change into its sets at once but
    // tells of its count and members once, when the last one ends: a command that changes
    // thousands of documents had each entry announce each document. GUI thread only.
    class CountBatch
    {
    public:
        CountBatch();
        ~CountBatch();
        CountBatch(const CountBatch &) = delete;
        CountBatch &operator=(const CountBatch &) = delete;
    };

    // One pane beside a view.
    struct DetailView
    {
        int type = 0; // 0 a web page at url, 1 the document details, 2 the document notes
        QString title;
        QUrl url;

        friend bool operator==(const DetailView &a, const DetailView &b)
        {
            return a.title == b.title && a.url == b.url && a.type == b.type;
        }
        friend bool operator!=(const DetailView &a, const DetailView &b) { return !(a == b); }
    };

    // One tab of the central area.
    struct View
    {
        enum ContentType {
            WebPageContent = 0,
            DocumentsContent = 1,
            QuickstartContent = 2,
        };

        QString title;
        QUrl url;
        int type = DocumentsContent;
        QVector<DetailView> detailViews;
        QObject *scriptObject = nullptr; // not owned; not compared
        // Shown when the page cannot be loaded; not owned; not compared.
        const View *fallbackView = nullptr;

        // Built anew on every call, also stored in m_defaultDetailViews.
        static QVector<DetailView> defaultDetailViews();
        static QVector<DetailView> m_defaultDetailViews;

        friend bool operator==(const View &a, const View &b)
        {
            return a.title == b.title && a.url == b.url && a.type == b.type
                && a.detailViews == b.detailViews;
        }
        friend bool operator!=(const View &a, const View &b) { return !(a == b); }
    };

    // Data roles: 0 display, 1 decoration, 2 edit, 3 tool tip.
    Filter(const QString &name, QObject *parent);
    ~Filter() override;

    // Reads the document and the entries above this one alone: a library that opens is counted
    // on several threads at once, while the entries' thread waits.
    virtual bool accepts(const Document::Pointer &document) const = 0;
    // Whether a change of the field may change what accepts() answers for a document, its
    // parent's answer included. An entry that cannot tell says true. A change of the read flag
    // is always looked at, for the unread documents.
    virtual bool acceptanceDependsOn(Document::Field field) const;
    virtual bool canRename() const;
    virtual bool canRemove() const;
    virtual bool canAddChildFolder() const;
    virtual bool canAddDocuments() const;
    virtual bool canSelect() const;
    // 0 none, 1 out of this entry only, 2 out of the group (pending deletion), 3 for good.
    virtual int documentRemovalType() const;
    virtual QList<View> views() const;
    virtual void accept(const QList<Document::Pointer> &documents);
    virtual void stopAccepting(const QList<Document::Pointer> &documents);
    virtual bool isOmitted() const;
    virtual bool isInvisible() const;
    virtual QVariant data(int role) const;
    virtual bool rename(const QString &name);
    virtual void readSettings();
    // -1: the entry shows no count.
    virtual int count() const;
    // -1 also while the entry is counting.
    virtual int unreadCount() const;
    // True while the entry's group still counts a long list in steps: count() is partial
    // then, and shown as no count.
    bool isCounting() const;
    // Runs on every child first, then on each document in order.
    virtual void adjustCount(const QList<Document::Pointer> &documents);
    // Counting in steps, for an owner that counts many entries in one pass over the documents:
    // the membership and unread sets brought up to date quietly (whether either changed), then
    // the signals for the whole pass, given whether the entry was empty before it. The documents
    // that joined or left are kept until the report names them.
    bool updateMembership(const Document::Pointer &document);
    // What updateMembership decides for a document: out, or in and read or unread. Reads the
    // document and the entries above alone.
    enum class Membership : char { Out, Read, Unread };
    Membership membership(const Document::Pointer &document) const;
    // updateMembership for each of the documents, which hold no repeats, with the answers of
    // membership() for them in the same order; whether any changed. An entry that holds none
    // yet sizes its sets once for what it takes. Touches the entry's own sets alone: entries
    // can be counted on threads of their own while the entries' thread waits.
    bool updateMemberships(
        const QList<Document::Pointer> &documents, const std::vector<Membership> &answers);
    // Its two halves, each touching one set alone, so that two threads can take an entry's
    // part at once: the members (with the documents that joined or left), and the unread ones
    // among them; whether the set changed.
    bool updateMembers(
        const QList<Document::Pointer> &documents, const std::vector<Membership> &answers);
    bool updateUnreadMembers(
        const QList<Document::Pointer> &documents, const std::vector<Membership> &answers);
    // The same, asking membership() itself.
    bool updateMemberships(const QList<Document::Pointer> &documents);
    void reportCountChange(bool wasEmpty, bool changed);
    // Makes room in the membership and unread sets for that many more documents: a long run of
    // small additions then never rebuilds a large set in one go.
    void reserveMembers(qsizetype count);
    virtual Quillery::Uuid globalId() const;
    void documentAddedToFolder(Document::Pointer document, Folder *folder) override;
    void documentRemovedFromFolder(Document::Pointer document, Folder *folder) override;
    void documentModified(
        Document::Pointer document, Document::Field field, const QVariant &newValue) override;
    void documentRemovalRequested(Document::Pointer document) override;

    void setLabel(const QString &label);
    void setToolTip(const QString &toolTip);
    // The icon by its resource path; the model that shows the entry makes the icon from it.
    void setIconPath(const QString &iconPath);
    void setHideWhenEmpty(bool hide) { m_hideWhenEmpty = hide; }
    void setHideHeaderView(bool hide) { m_hideHeaderView = hide; }
    bool hideHeaderView() const { return m_hideHeaderView; }

    void update();
    // Asks the entry's owner to take it out.
    void remove();

    Filter *parentFilter() const { return m_parentFilter; }
    QList<Filter *> childFilters() const { return m_childFilters; }
    // Does not detach the child from an earlier parent; setParentFilter does.
    void addChildFilter(Filter *child);
    void removeChildFilter(Filter *child);
    void setParentFilter(Filter *parent);
    // A proper ancestor of other; false for itself and for null.
    bool isParentOf(Filter *other) const;
    // This entry or its nearest ancestor that is a group; null when none.
    Group *ascendToGroup() const;
    // "/" + each entry's displayed text + "/", from the root down.
    QString path() const;
    // An empty list is refused (logged) and the views stay.
    void setViews(const QList<View> &views);

Q_SIGNALS:
    // Just before a countChanged that comes from the entry's membership bookkeeping: the
    // documents that joined or left it since the last report, none when only unread documents
    // changed. A countChanged without it may come from any change of membership.
    void membersChanged(QList<Document::Pointer> documents);
    void countChanged();
    void dataChanged();
    void visibilityChanged();
    void documentsAdded(QList<Document::Pointer> documents);
    void documentsRemoved(QList<Document::Pointer> documents);
    void aboutToAddChildFilter(Filter *child);
    void childFilterAdded(Filter *child);
    void aboutToRemoveChildFilter(Filter *child);
    void childFilterRemoved(Filter *child);
    void parentFilterChanged(Filter *parent);
    void removalRequested();
    void viewsChanged();

protected:
    void adjustCount(const Document::Pointer &document);
    // Counts each document in turn, on this entry only, telling of a change once at the end.
    void adjustOwnCount(const QList<Document::Pointer> &documents);

    QList<View> m_views;
    QSet<Document::Pointer> m_acceptedDocuments;
    QSet<Document::Pointer> m_unreadDocuments;
    // Joined or left since the last report.
    QList<Document::Pointer> m_changedMembers;
    bool m_hideWhenEmpty = false;
    bool m_hideHeaderView = false;
    QString m_label;
    QString m_toolTip;
    QString m_iconPath;

private:
    void attachChild(Filter *child);
    // updateMembership with the answer given.
    bool applyMembership(const Document::Pointer &document, Membership answer);

    QList<Filter *> m_childFilters;
    Filter *m_parentFilter = nullptr;
    // A report held by a count batch, and whether the entry was empty before its first change.
    bool m_countReportHeld = false;
    bool m_heldWasEmpty = false;
};
