#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <QWidget>

class PdfWidget;

// The base of the details pane's tabs (notes, enrichments): how the pane tells a tab about the
// selected documents and about the PDF viewer tabs opened, selected and closed beside the
// library tab. Tab index 0 is the library tab.
class DetailTabBase : public QWidget
{
    Q_OBJECT
public:
    explicit DetailTabBase(QWidget *parent = nullptr);

    virtual Document::Pointer document(int tabIndex) const = 0;
    // The PDF widget is not owned and may be null.
    virtual void tabOpened(int tabIndex, PdfWidget *pdfWidget, const Document::Pointer &document,
        const DocumentFile &file);
    virtual void tabSelected(int tabIndex);
    virtual void tabClosed(int tabIndex);

public Q_SLOTS:
    virtual void setDocument(const Document::Pointer &document, int selectionCount) = 0;
};
