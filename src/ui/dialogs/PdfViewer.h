#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <QString>
#include <QWidget>

// The viewer of one document file as the main window's tabs see it. The page view with its
// zoom, tools and search will carry the page and search signals; until it exists they are the
// viewer's own.
class PdfViewer : public QWidget
{
    Q_OBJECT
public:
    explicit PdfViewer(QWidget *parent = nullptr);

    // May be null: a file opened from outside the library.
    virtual Document::Pointer document() const = 0;
    virtual QString hash() const = 0;
    virtual DocumentFile documentFile() const = 0;
    virtual int pageCount() const = 0;
    // Stores the view state under the file's hash and the pending changes.
    virtual void save() = 0;

Q_SIGNALS:
    // Pages count from 1.
    void currentPageChanged(int page);
    void searchStringChanged(const QString &text);
    void toggleFullScreenRequested();
};
