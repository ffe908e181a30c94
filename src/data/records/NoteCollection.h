#pragma once

#include "AnnotationCollection.h"
#include "Document.h"

#include <QFlags>
#include <QPointer>
#include <QString>

class AnnotationService;

// The annotations of one document (optionally of one of its files), taken from the annotation
// service and refilled whenever a setting changes. Sticky notes always show; highlights and
// other kinds only with ShowHighlights. Notes that other documents in the trash keep on the
// same file are left out and counted. GUI thread.
class NoteCollection final : public AnnotationCollection
{
    Q_OBJECT
public:
    enum FilterFlag {
        ShowNotes = 1,
        ShowHighlights = 2,
    };
    Q_DECLARE_FLAGS(FilterFlags, FilterFlag)
    Q_FLAG(FilterFlags)

    explicit NoteCollection(QObject *parent = nullptr);
    ~NoteCollection() override;

    void setAnnotationService(AnnotationService *service);
    // Any earlier document's annotations are cleared first, with reset().
    void setDocument(const Document::Pointer &document);
    // An empty hash shows the annotations of every file of the document.
    void setFileHash(const QString &fileHash);
    // Decides only what is added; members that stay are not filtered again.
    void setFilter(FilterFlags filter);
    int hiddenNoteCount() const { return m_hiddenNoteCount; }

    // The owning document's group name, marked when the document is in the trash; null when
    // the service knows no owner.
    QString groupName(const Annotation::Pointer &annotation) const;
    QString sourceName(const Annotation::Pointer &annotation) const override;

Q_SIGNALS:
    void beginBatch();
    void endBatch();
    void reset();
    void hiddenCountChanged(int newCount);

private Q_SLOTS:
    void annotationAdded(Annotation::Pointer annotation, Document::Pointer document);

private:
    void update();
    bool passesFilter(const Annotation::Pointer &annotation) const;

    QPointer<AnnotationService> m_annotationService;
    Document::Pointer m_document;
    QString m_fileHash;
    int m_hiddenNoteCount = 0;
    FilterFlags m_filter = ShowNotes;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(NoteCollection::FilterFlags)
