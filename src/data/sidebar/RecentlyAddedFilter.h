#pragma once

#include <data/records/Filter.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

// "Recently Added": the library's documents added within the parent group's duration.
class RecentlyAddedFilter : public Filter
{
    Q_OBJECT
public:
    explicit RecentlyAddedFilter(QObject *parent);

    // A document added exactly the duration's number of days ago is still recent.
    bool accepts(const Document::Pointer &document) const override;
    bool canAddDocuments() const override;
    int documentRemovalType() const override;
    void accept(const QList<Document::Pointer> &documents) override;
    // The group marks them pending deletion.
    void stopAccepting(const QList<Document::Pointer> &documents) override;
    QVariant data(int role) const override;

    // The parent group's duration in days; -1 without a parent group.
    int days() const;
    int maximumAge() const { return days(); }
    void setMaximumAge(int days);

private Q_SLOTS:
    // At the start of a day the documents added a day too early leave.
    void takeNewDay();

private:
    // Counts the group's documents again under a new duration and each new day.
    void followGroup(Filter *parent);
    void recount();
    void scheduleNewDay();

    QMetaObject::Connection m_durationConnection;
    QTimer m_dayTimer;
    // Asking the clock for the local time costs a time-zone look-up; counting a large library
    // asks once per document, so the answer is reused for up to a second. Each thread keeps
    // its own: a large library is counted on workers too.
    static QDateTime now();
};
