/*
 * Treats the privacy field as membership: marking a document as published puts it in this entry,
 * and resetting the field takes it out. Sync settings are read from the store during construction
 * and written back on later syncDataChanged() signals. A changed count announces new views, and
 * views() then picks the document list or the web page.
 */
#include "MyPublicationsFilter.h"

#include <data/store/DataStore.h>

using namespace Qt::StringLiterals;

namespace {

// A value of another type reads as NormalDocument.
bool isPublished(const Document::Pointer &document)
{
    // The stored type is compared first because value() can convert: a plain number equal to
    // PublishedDocument must not count as published.
    const QVariant value = document->fieldValue<QVariant>(Document::PrivacyField);
    return value.metaType() == QMetaType::fromType<Document::Privacy>()
        && value.value<Document::Privacy>() == Document::PublishedDocument;
}

} // namespace

MyPublicationsFilter::MyPublicationsFilter(QObject *parent, DataStore *store)
    : SyncedFilter(u"MyPublicationsFilter"_s, parent, store)
    , m_documentsView(std::make_unique<View>())
{
    m_documentsView->title = tr("Documents");
    m_documentsView->type = View::DocumentsContent;
    m_documentsView->detailViews = View::defaultDetailViews();
    m_views.append(*m_documentsView);
    // This default has to come before readSyncSettings(), which replaces the policy only if a
    // value is stored.
    setSyncPolicy(SyncAllFiles);
    readSyncSettings();
    // Connected after reading, so that building the entry writes no setting.
    connect(this, &SyncedFilter::syncDataChanged, this, &MyPublicationsFilter::saveSyncData);
    connect(this, &Filter::countChanged, this, &MyPublicationsFilter::refreshViewsIfNeeded);
    setLabel(tr("My Publications"));
    setIconPath(u":/icons/16x16/actions/folder-my-publications.png"_s);
    setToolTip(tr("Publications which you have authored or co-authored"));
}

MyPublicationsFilter::~MyPublicationsFilter() = default;

bool MyPublicationsFilter::accepts(const Document::Pointer &document) const
{
    if (!document)
        return false;
    if (Filter *parent = parentFilter(); parent && !parent->accepts(document))
        return false;
    return isPublished(document);
}

bool MyPublicationsFilter::acceptanceDependsOn(Document::Field field) const
{
    const Filter *parent = parentFilter();
    return field == Document::PrivacyField || (parent && parent->acceptanceDependsOn(field));
}

bool MyPublicationsFilter::canAddDocuments() const
{
    return true;
}

int MyPublicationsFilter::documentRemovalType() const
{
    return 1;
}

QList<Filter::View> MyPublicationsFilter::views() const
{
    if (count() != 0)
        return m_views;
    View emptyPage;
    emptyPage.title = tr("My Publications");
    emptyPage.url = QUrl(u"/clientcontent/emptyMyPublications/"_s);
    emptyPage.type = View::WebPageContent;
    // A raw pointer into this object, so the returned view must not outlive the filter.
    emptyPage.fallbackView = m_documentsView.get();
    return { emptyPage };
}

void MyPublicationsFilter::accept(const QList<Document::Pointer> &documents)
{
    // The parent takes the documents in first, since accepts() also requires its consent.
    if (Filter *parent = parentFilter())
        parent->accept(documents);
    for (const Document::Pointer &document : documents) {
        document->setFieldValue(Document::PrivacyField, Document::PublishedDocument);
        document->setFieldValue(Document::HideFromQuilleryWebIndexField, false);
    }
}

void MyPublicationsFilter::stopAccepting(const QList<Document::Pointer> &documents)
{
    for (const Document::Pointer &document : documents)
        document->setFieldValue(Document::PrivacyField, Document::NormalDocument);
    // Sent once for the whole list, after the last field is reset, so listeners find the documents
    // already outside this entry.
    Q_EMIT documentsRemoved(documents);
}

void MyPublicationsFilter::readSyncSettings()
{
    DataStore *store = dataStore();
    if (!store)
        return;
    const QVariant download = store->readSetting(Settings::QuilleryWeb_MyPublicationsDownload);
    // Null means that nothing is stored; unlike a stored false, it leaves the current value in
    // place.
    if (!download.isNull())
        setSyncDownloadFiles(download.toBool());
    const QVariant upload = store->readSetting(Settings::QuilleryWeb_MyPublicationsUpload);
    if (!upload.isNull())
        setSyncPolicy(upload.toBool() ? SyncAllFiles : SyncFilesInSelectedCollections);
}

void MyPublicationsFilter::saveSyncData()
{
    DataStore *store = dataStore();
    if (!store)
        return;
    store->writeSetting(Settings::QuilleryWeb_MyPublicationsDownload, syncDownloadFiles());
    // Only SyncAllFiles is written as true. SyncPolicyNotSet is written as false and reads back as
    // SyncFilesInSelectedCollections.
    store->writeSetting(Settings::QuilleryWeb_MyPublicationsUpload, syncPolicy() == SyncAllFiles);
}

void MyPublicationsFilter::refreshViewsIfNeeded()
{
    setHideHeaderView(count() > 0);
    // Sent even if the chosen view stays the same, as when the count goes from 3 to 4.
    Q_EMIT viewsChanged();
}
