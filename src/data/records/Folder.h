#pragma once

#include <data/sidebar/SyncedFilter.h>

#include <quillery/Uuid.h>

#include <QHash>
#include <QList>
#include <QString>

class DataStore;

// A user collection inside a group. Membership is recorded on the document; the folder mirrors
// it and shows the documents of its whole subtree. Its parent entry is its parent folder, or
// its group when it is a top-level folder; both links are kept in step. GUI thread only.
class Folder : public SyncedFilter
{
    Q_OBJECT
public:
    // Adds itself as child entry of parentFilter when given; the store is not owned.
    Folder(const QString &name, Filter *parentFilter, QObject *parent, DataStore *store);
    Folder(QObject *parent, DataStore *store);
    ~Folder() override;

    // The documents of one count adjustment, grouped in one pass by the entries they are filed
    // in, directly or below: a folder then looks only at its own documents and members instead
    // of testing every document.
    class FiledDocuments
    {
    public:
        // With newToEntries, the caller knows that none of the documents is a member of a
        // folder it is not filed in or below (a library's documents as it opens, whose only
        // memberships come from their filing): a folder then looks only at those filed in it,
        // never at its members.
        explicit FiledDocuments(
            const QList<Document::Pointer> &documents, bool newToEntries = false);
        const QList<Document::Pointer> &documents() const { return m_documents; }
        bool newToEntries() const { return m_newToEntries; }
        // Ascending positions in documents() of those filed in the entry or below it.
        QList<qsizetype> filedIn(const Filter *entry) const { return m_filed.value(entry); }
        // The first position of the document in documents(); -1 when absent.
        qsizetype position(const Document::Pointer &document) const;

    private:
        QList<Document::Pointer> m_documents;
        QHash<const Filter *, QList<qsizetype>> m_filed;
        mutable QHash<const Document *, qsizetype> m_positions;
        mutable bool m_positionsBuilt = false;
        bool m_newToEntries = false;
    };

    bool accepts(const Document::Pointer &document) const override;
    bool acceptanceDependsOn(Document::Field field) const override;
    void adjustCount(const QList<Document::Pointer> &documents) override;
    // The same result as adjustCount(filed.documents()).
    void adjustFiledCount(const FiledDocuments &filed);
    // Those of the filed documents whose membership of this folder alone may change, in the
    // order of the list. Reads the filing and this folder's members only: with newToEntries it
    // may run on any thread while the folder's own thread waits.
    QList<Document::Pointer> documentsToCount(const FiledDocuments &filed) const;
    bool canRename() const override;
    bool canRemove() const override;
    bool canAddChildFolder() const override;
    bool canAddDocuments() const override;
    int documentRemovalType() const override;
    void accept(const QList<Document::Pointer> &documents) override;
    void stopAccepting(const QList<Document::Pointer> &documents) override;
    QVariant data(int role) const override;
    // An empty name is refused.
    bool rename(const QString &name) override;
    Quillery::Uuid globalId() const override { return m_uuid; }
    bool separateUploadDownloadPolicy() const override;

    QString name() const { return m_name; }
    // Unlike rename, takes an empty name.
    void setName(const QString &name);
    Quillery::Uuid uuid() const { return m_uuid; }
    void setUuid(Quillery::Uuid uuid) { m_uuid = uuid; }
    bool isReadOnly() const;

    Folder *parentFolder() const { return m_parentFolder; }
    QList<Folder *> childFolders() const { return m_childFolders; }
    // False, changing nothing, for itself or a folder below it.
    bool setParentFolder(Folder *newParent);
    void addChild(Folder *child);
    void removeChild(Folder *child);

    // Called by the document when its folder list changes, and by anyone filing one document.
    void addDocument(Document::Pointer document);
    void removeDocument(Document::Pointer document);

    static void registerMetaTypes();

Q_SIGNALS:
    void renamed(QString newName);
    void childAdded(Folder *child);
    void childRemoved(Folder *child);
    void parentChanged(Folder *newParent);

private Q_SLOTS:
    void handleChildFilterAdded(Filter *filter);
    void handleChildFilterRemoved(Filter *filter);

private:
    void connectTreeSignals();

    Folder *m_parentFolder = nullptr;
    QList<Folder *> m_childFolders;
    QString m_name;
    bool m_accepting = false;
    Quillery::Uuid m_uuid;
};
