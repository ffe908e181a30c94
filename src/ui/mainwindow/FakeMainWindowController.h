#pragma once

#include "BaseMainWindowController.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Stands in for the main window's controller where there is no window: it carries nothing out,
// records which commands were called, and answers the queries from values set beforehand.
// Arguments are not recorded; selecting folders, installing styles and raising the window are
// not recorded at all.
class FakeMainWindowController final : public BaseMainWindowController
{
    Q_OBJECT
public:
    explicit FakeMainWindowController(QObject *parent = nullptr);

    bool isDocumentPropertiesPaneVisible() const override { return m_paneVisible; }
    void showDocumentView() override;
    void setDocumentPropertiesPaneVisibility(bool visible) override;
    void selectMetadataTab() override;
    void selectTagsAndNotesTab() override;
    void selectGroupById(quint64 groupId, const QString &tabName) override;
    void selectDocumentById(
        const QString &id, const QString &groupId, const QString &fileToOpen) override;
    // Always true.
    bool selectFilterBySlug(const QString &slug) override;
    void selectFilterByName(const QString &filterName) override;
    void selectDocumentRow(int row) override;
    void selectMainTab(int index) override;
    int currentDocumentsCount() const override { return m_fakeDocumentsCount; }
    int currentContactsCount() const override { return m_fakeContactsCount; }
    // False for a name never set.
    bool isWidgetVisible(const QString &name) const override;

    void setFakeDocumentsCount(int count) { m_fakeDocumentsCount = count; }
    void setFakeContactsCount(int count) { m_fakeContactsCount = count; }
    void setFakeWidgetVisible(const QString &name, bool visible);

    // Counts one call of the operation and returns its count so far.
    int incrementCount(const QString &name);
    int callsForMethod(const QString &name) const { return m_callCounts.value(name); }
    int totalCount() const;
    // The recorded operations' names in the order they were called.
    QStringList calls() const { return m_calls; }
    // Forgets the calls; the fake answers stay.
    void reset();

private:
    int m_fakeDocumentsCount = 0;
    int m_fakeContactsCount = 0;
    QHash<QString, int> m_callCounts;
    QStringList m_calls;
    bool m_paneVisible = true;
    QHash<QString, bool> m_fakeWidgetVisibility;
};
