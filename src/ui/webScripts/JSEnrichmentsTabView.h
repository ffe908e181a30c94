#pragma once

#include <localData/Annotation.h>

#include <QImage>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class AnnotationCollection;
class AnnotationSelectionModel;
class JSAnnotationCollection;
class PdfFileRenderer;

// The enrichments page's module ("enrichments"): the entity annotations of one PDF file as the
// collection "Entities", the annotation selection it shares with the file's viewer, the fetch
// state, table copies, error reports and images of regions of the file. The signals that carry
// annotations are for the program, not for pages. GUI thread; owned by its enrichments view.
//
// The page's request to show the selection shares its name with the signal that passes it on,
// which hides the request under its short name: pages call module["showAnnotationsInViewer()"]().
class JSEnrichmentsTabView final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        bool isPaneVisible READ isPaneVisible WRITE setPaneVisible NOTIFY paneVisibilityChanged)
    Q_PROPERTY(bool isFetching READ isFetching WRITE setFetching NOTIFY statusChanged)
    Q_PROPERTY(QObject *entries READ entriesObject CONSTANT)
    Q_PROPERTY(QStringList selectedAnnotationIds READ selectedAnnotationIds NOTIFY
            selectedAnnotationsChanged)
public:
    JSEnrichmentsTabView(const QSharedPointer<AnnotationCollection> &annotations,
        const QSharedPointer<AnnotationSelectionModel> &selectionModel, QObject *parent = nullptr);
    ~JSEnrichmentsTabView() override;

    QString filePath() const { return m_filePath; }
    // A new path frees the renderer of the old one and answers its open requests with no image.
    void setFilePath(const QString &path);
    bool isPaneVisible() const { return m_paneVisible; }
    void setPaneVisible(bool visible);
    bool isFetching() const { return m_fetching; }
    JSAnnotationCollection *entries() const { return m_entries.get(); }
    QSharedPointer<AnnotationSelectionModel> selectionModel() const { return m_selectionModel; }
    QStringList selectedAnnotationIds() const;
    // Made for the current path when there is none; owned by this object.
    PdfFileRenderer *setupRenderer();

public Q_SLOTS:
    // The id that imageExtracted() will carry; width is in pixels (one pixel per point below 1); -1
    // when the file cannot be rendered, 0 when the region is refused (empty, or on a page beyond
    // the document).
    int extractImage(const QVariantList &region, int width);
    // Unknown UUIDs are skipped; an empty list clears the selection.
    void select(const QStringList &ids);
    void setFetching(bool fetching);
    // An empty selection asks for nothing.
    void showAnnotationsInViewer();
    // Tab-separated text and the table's markup; nothing for an unknown UUID or an annotation
    // that is no entity.
    void copyTableToClipboard(const QString &id);
    void reportDataError(const QString &annotationId);

Q_SIGNALS:
    void statusChanged();
    // The image as a "data:image/png;base64," URL, which a page can show as it is; an empty
    // string when the render failed or the file changed before it was done.
    void imageExtracted(int requestId, const QString &image);
    void selectedAnnotationsChanged(const QStringList &ids);
    void showAnnotationsInViewer(const QList<Annotation::Pointer> &annotations);
    void fileChanged();
    void annotationsSelectedInSummaryTab(const QList<Annotation::Pointer> &annotations);
    void paneShown();
    // Keeps the page's copy of isPaneVisible current, in both directions.
    void paneVisibilityChanged();
    void tableDataCopiedToClipboard(const Annotation::Pointer &annot);
    void errorReported(const Annotation::Pointer &annotation);

private:
    QObject *entriesObject() const;
    void selectionChanged();
    void encodeImage(int requestId, const QImage &image);
    void imageFailed(int requestId);
    Annotation::Pointer findById(const QString &uuid) const;

    std::unique_ptr<JSAnnotationCollection> m_entries;
    bool m_fetching = false;
    std::unique_ptr<PdfFileRenderer> m_renderer;
    // Ids given to the page that have had no answer yet.
    QList<int> m_pendingImageIds;
    QString m_filePath;
    QSharedPointer<AnnotationSelectionModel> m_selectionModel;
    bool m_paneVisible = false;
};
