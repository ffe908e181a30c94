#pragma once

#include "NotesWidgetBase.h"

#include <QPointer>

class NotesWidget;
class QStackedLayout;

// The notes tab's content: one notes page per main tab, in main-tab order (page 0 is the
// library tab's), of which only the current main tab's page is shown and reports annotation
// selections.
class NoteTabs final : public NotesWidgetBase
{
    Q_OBJECT
public:
    explicit NoteTabs(QWidget *parent = nullptr);

    // Null for a negative index or no such page.
    NotesWidget *widgetForTab(int index) const;
    NotesWidget *currentTab() const;
    int count() const;

    Document::Pointer document(int index) const override;
    void tabOpened(int index, PdfWidget *pdfWidget, const Document::Pointer &document,
        const DocumentFile &file) override;
    void tabSelected(int index) override;
    void tabClosed(int index) override;
    QString note(int index) const override;
    void setAnnotationService(AnnotationService *service) override;

public Q_SLOTS:
    void setDocument(const Document::Pointer &document, int selectionCount) override;
    void setFieldValue(Document::Field field, const QVariant &value) override;

private:
    void noteChanged(NotesWidget *page);

    QStackedLayout *m_stack;
    QPointer<AnnotationService> m_annotationService;
    QPointer<NotesWidget> m_forwardingPage;
};
