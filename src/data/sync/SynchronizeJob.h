#pragma once

#include <shared/WorkerJob.h>

// One synchronisation run of the remote store, as the job tracker follows it. The steps are
// numbered as the web service's protocol orders them.
class SynchronizeJob : public WorkerJob
{
    Q_OBJECT
public:
    enum Action {
        GetInformation = 0,
        GetGroups = 1,
        CreateGroups = 2,
        ModifyGroups = 3,
        RemoveGroups = 4,
        GetDocumentsDownload = 5,
        GetDocumentsProcess = 6,
        FetchUnknownDocuments = 7,
        CreateDocuments = 8,
        ModifyDocuments = 9,
        RemoveDocuments = 10,
        PrepareFiles = 11,
        DownloadFiles = 12,
        UploadFiles = 13,
        UnlinkFiles = 14,
        RefetchDocuments = 15,
        FetchAnnotationIds = 16,
        FetchAnnotations = 17,
        UnlinkAnnotations = 18,
        CreateAnnotations = 19,
        UpdateAnnotations = 20,
    };
    Q_ENUM(Action)

    explicit SynchronizeJob(QObject *parent = nullptr);

    // The steps run on the GUI thread, driven by the store; the job only reports them.
    void run() override;
};
