#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <localData/Annotation.h>

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class AnnotationService;
class PdfWidget;

// The notes tab as the details pane and the window's tab controller see it: one note per main
// tab (the library tab is 0, each viewer tab has its own). The tab stores nothing itself; its
// owner reads note() when noteTextChanged() says there is something to save.
class NotesWidgetBase : public QWidget
{
    Q_OBJECT
public:
    explicit NotesWidgetBase(QWidget *parent = nullptr);

    virtual Document::Pointer document(int tabIndex) const = 0;
    // A viewer tab opened at tabIndex; pdfWidget may be null.
    virtual void tabOpened(int tabIndex, PdfWidget *pdfWidget, const Document::Pointer &document,
        const DocumentFile &file);
    virtual void tabSelected(int tabIndex);
    virtual void tabClosed(int tabIndex);
    // The note markup of that tab's editor.
    virtual QString note(int tabIndex) const = 0;
    // Not owned.
    virtual void setAnnotationService(AnnotationService *service);

public Q_SLOTS:
    virtual void setDocument(const Document::Pointer &document, int selectionCount) = 0;
    virtual void setFieldValue(Document::Field field, const QVariant &value) = 0;

Q_SIGNALS:
    void noteTextChanged(int tabIndex);
    void annotationsSelected(QList<Annotation::Pointer> annotations);
};
