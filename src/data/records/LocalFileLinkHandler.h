#pragma once

#include "Document.h"
#include "DocumentFile.h"

#include <shared/FileTypeDetector.h>
#include <shared/GenericLinkHandler.h>

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

// Local files and folders given to the program: imports them, or opens a PDF in a viewer tab
// without adding it to the library. A link that came from outside the program (a web page or
// another process) imports only after the user confirms it.
class LocalFileLinkHandler final : public GenericLinkHandler
{
    Q_OBJECT
public:
    enum class Origin {
        Program,
        Outside,
    };
    // Asked before an outside link imports; true lets the import go ahead.
    using ImportConfirmation = std::function<bool(const QUrl &url)>;

    explicit LocalFileLinkHandler(QObject *parent);

    bool importNewPdfs() const { return m_importNewPdfs; }
    void setImportNewPdfs(bool importNewPdfs) { m_importNewPdfs = importNewPdfs; }

    // Without a confirmation every outside import is refused.
    void setImportConfirmation(ImportConfirmation confirmation);

    int handle(const QUrl &url) override;
    int handle(const QUrl &url, Origin origin);
    using GenericLinkHandler::handle;

Q_SIGNALS:
    void importFromUrls(QList<QUrl> urls, QString referrer, bool open);
    void openViewerTab(DocumentFile documentFile, Document::Pointer document);

private:
    int import(const QUrl &url, Origin origin);

    bool m_importNewPdfs = true;
    FileTypeDetector m_fileTypeDetector;
    ImportConfirmation m_importConfirmation;
};
