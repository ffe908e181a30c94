#pragma once

#include <QObject>
#include <QPointer>

class LocalDataStore;

// The presenter of the duplicate check. The check itself is not done yet: the presenter holds
// the store the window hands it, never shows the duplicates view, and says so when asked to
// start. The store is not owned.
class DeduplicationFilterPresenter final : public QObject
{
    Q_OBJECT
public:
    explicit DeduplicationFilterPresenter(QObject *parent);

    void setLocalDataStore(LocalDataStore *store);
    LocalDataStore *localDataStore() const;
    bool isDeduplicationVisible() const { return false; }

public Q_SLOTS:
    void startDeduplication(bool forceStart);
    void hideDeduplication();

Q_SIGNALS:
    void deduplicationVisible(bool visible);
    void enableSearchAndFilter(bool enable);

private:
    QPointer<LocalDataStore> m_store;
};
