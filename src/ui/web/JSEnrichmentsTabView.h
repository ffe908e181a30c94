#pragma once

#include <data/records/AnnotationCollection.h>
#include <localData/Annotation.h>
#include <pdfViewer/AnnotationSelectionModel.h>

#include <QObject>
#include <QSharedPointer>
#include <QStringList>

// Interim declaration until the enrichments module lands on this branch.
class JSEnrichmentsTabView : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPaneVisible READ isPaneVisible WRITE setPaneVisible)
    Q_PROPERTY(bool isFetching READ isFetching WRITE setFetching NOTIFY statusChanged)
    Q_PROPERTY(QStringList selectedAnnotationIds READ selectedAnnotationIds NOTIFY
            selectedAnnotationsChanged)
public:
    JSEnrichmentsTabView(const QSharedPointer<AnnotationCollection> &annotations,
        const QSharedPointer<AnnotationSelectionModel> &selectionModel, QObject *parent = nullptr);

    void setFilePath(const QString &path);
    QString filePath() const { return m_filePath; }
    void setPaneVisible(bool visible);
    bool isPaneVisible() const { return m_paneVisible; }
    bool isFetching() const { return m_fetching; }
    QStringList selectedAnnotationIds() const;
    QSharedPointer<AnnotationSelectionModel> selectionModel() const { return m_selection; }

public Q_SLOTS:
    void select(const QStringList &ids);
    void setFetching(bool fetching);
    void showAnnotationsInViewer();
    void copyTableToClipboard(const QString &id);
    void reportDataError(const QString &annotationId);

Q_SIGNALS:
    void statusChanged();
    void selectedAnnotationsChanged(const QStringList &ids);
    void showAnnotationsInViewer(const QList<Annotation::Pointer> &annotations);
    void fileChanged();
    void annotationsSelectedInSummaryTab(const QList<Annotation::Pointer> &annotations);
    void paneShown();
    void tableDataCopiedToClipboard(const Annotation::Pointer &annot);
    void errorReported(const Annotation::Pointer &annotation);

private:
    QSharedPointer<AnnotationCollection> m_annotations;
    QSharedPointer<AnnotationSelectionModel> m_selection;
    QString m_filePath;
    bool m_paneVisible = false;
    bool m_fetching = false;
};
