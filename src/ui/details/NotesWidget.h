#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentObserver.h>

#include <localData/Annotation.h>

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class AnnotationSelectionModel;
class AnnotationService;
class NoteCollection;
class NotesListView;
class QLabel;
class QScrollArea;
class RichNoteEdit;

// The notes of one document: its general note in a rich editor and its annotation notes as a
// list below. It follows changes of the document's note made elsewhere while the user is not
// typing; saving is its owner's, through noteTextChanged() and note().
class NotesWidget : public QWidget, private DocumentObserver
{
    Q_OBJECT
public:
    explicit NotesWidget(QWidget *parent = nullptr);
    ~NotesWidget() override;

    // The editor's markup. What is added beyond the note field's length, or beyond the stored
    // note when that is longer, is cut off at a character of the text.
    QString note() const;
    Document::Pointer document() const { return m_document; }
    // Shows markup unless it is what the editor holds already: re-setting the same note
    // would announce a change and start another save.
    void setNote(const QString &markup);
    void setReadOnly(bool readOnly);
    void setAnnotationService(AnnotationService *service);
    void setSelectionModel(const QSharedPointer<AnnotationSelectionModel> &model);
    QSharedPointer<AnnotationSelectionModel> selectionModel() const { return m_selectionModel; }
    RichNoteEdit *noteEdit() const { return m_notesEdit; }
    NotesListView *notesListView() const { return m_notesListView; }

    void documentModified(
        Document::Pointer document, Document::Field field, const QVariant &newValue) override;

public Q_SLOTS:
    void setDocument(const Document::Pointer &document, int selectionCount);
    void setFieldValue(Document::Field field, const QVariant &value);

Q_SIGNALS:
    void noteTextChanged();
    void annotationsSelected(QList<Annotation::Pointer> annotations);

private Q_SLOTS:
    void jumpToNote(const Annotation::Pointer &annotation);
    // Takes back the end of what was just typed or pasted when it makes the note too long.
    void holdBackPastLimit();

private:
    Document::Pointer m_document;
    NoteCollection *m_noteCollection;
    QSharedPointer<AnnotationSelectionModel> m_selectionModel;
    QScrollArea *m_scrollArea = nullptr;
    RichNoteEdit *m_notesEdit = nullptr;
    // The markup the editor held when it last showed the document's note; the editor holds
    // an edit still to be saved while its markup differs.
    QString m_shownMarkup;
    // Characters the last change of the editor's content added.
    int m_lastGrowth = 0;
    bool m_showingNote = false;
    QLabel *m_multipleDocumentsLabel = nullptr;
    QLabel *m_annotationsLabel = nullptr;
    NotesListView *m_notesListView = nullptr;
};
