#pragma once

#include "AbstractSortFilterProxyModel.h"

#include <data/records/Document.h>

#include <QBasicTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <utility>
#include <vector>

class DocumentsModel;
class Filter;
class UpdateTimer;

// Narrows the document table model to the documents of the selected sidebar entry and its
// descendants (as they were when it was selected), and takes drops on the document views:
// documents go to the selected entry, files and links are announced for import. A change of
// the entries' members re-checks the rows of the documents they name; only a change they
// cannot name costs a look at every row. An entry about to be selected can be looked at over
// several turns beforehand (prepareFilterObject), so that selecting it reads no document. GUI
// thread only; the selected entry is watched, not owned.
class FolderDocumentsFilter : public AbstractSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit FolderDocumentsFilter(QObject *parent = nullptr);
    ~FolderDocumentsFilter() override;

    Filter *filterObject() const { return m_filter; }
    // Runs a pending re-filter now.
    void ensureUpToDate();

    void setSourceModel(QAbstractItemModel *sourceModel) override;

    // Finds the rows the entry shows in slices of a few milliseconds a turn, then emits
    // preparationEnded(); setFilterObject(filter) takes those answers, with the rows of the
    // documents changed since looked at again. A change of the source's rows or one the entries
    // cannot name starts the pass again, the third such change ends it unfinished, as does a
    // change of the entries themselves (preparationEnded() too, and the selection looks at every
    // row); another call, or a selection of any entry, drops it. Null drops a pass under way.
    void prepareFilterObject(Filter *filter);
    bool isPreparing() const { return m_prepared.filter && !m_prepared.complete; }

    QStringList mimeTypes() const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) override;
    // Files and links the list takes; asked while they are dragged over it.
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

public Q_SLOTS:
    // Null selects nothing: no rows.
    void setFilterObject(Filter *filter);

Q_SIGNALS:
    void urlsDropped(QList<QUrl> urls, QString origin);
    void preparationEnded();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    void timerEvent(QTimerEvent *event) override;
    // Many rows of a changed range that come or go (documents moved to the Trash or out of
    // it) are taken in one layout change before the base would tell them a run at a time.
    void sourceDataChanging(const QModelIndex &topLeft, const QModelIndex &bottomRight) override;

private Q_SLOTS:
    void invalidateFilterSlot();

private:
    void addFilters(Filter *filter);
    // The selected entry and its descendants as they stand now, watched anew.
    void rebuildFilters();
    void noteChangedMembers(const Filter *filter, const QList<Document::Pointer> &documents);
    void filterCountChanged();
    void refilter();
    // Hands the base each source row's answer, in one layout change when the changes are many.
    void takeAnswers(std::vector<char> answers, qsizetype changes);
    // Whether each source row is shown now, by source row.
    std::vector<char> shownRows() const;
    bool accepted(const QList<QPointer<Filter>> &filters, int sourceRow) const;
    void prepareSlice();
    void restartPreparation();
    void passOverturned();
    void endPreparationUnfinished();
    void dropPreparation();
    // The prepared answers for the entry about to be selected, brought up to date; empty when
    // there are none for it.
    std::vector<char> takePreparedAnswers(Filter *filter);

    // The source when it is the document table: its rows are read without a copy.
    QPointer<const DocumentsModel> m_table;
    QPointer<Filter> m_filter;
    QList<QPointer<Filter>> m_filters;
    // From the entries of m_filters to this proxy.
    QList<QMetaObject::Connection> m_filterConnections;
    UpdateTimer *m_updateTimer;
    // Since the last re-filter: the documents the entries named, and whether a change they
    // did not name asks for a look at every row.
    QList<Document::Pointer> m_changedDocuments;
    bool m_everyRowPending = false;
    // The selected entry named its changed members just before its countChanged.
    bool m_membersNamed = false;
    // An entry was added below the selected one or taken from below it since the last
    // re-filter: the list of entries is taken again then.
    bool m_entriesChanged = false;
    // While a re-filter hands its answers to the base: each source row's answer.
    std::vector<char> m_rowAnswers;
    bool m_answering = false;
    // The table's bulk report and column whose changed rows were all looked at.
    std::pair<quint64, const std::vector<int> *> m_reportTaken { 0, nullptr };

    struct Preparation
    {
        QPointer<Filter> filter;
        QList<QPointer<Filter>> filters;
        std::vector<char> answers;
        int nextRow = 0;
        bool complete = false;
        // Since the pass read them: the documents the entries named, and the source rows
        // whose data changed.
        QList<Document::Pointer> changedDocuments;
        std::vector<std::pair<int, int>> changedRows;
        bool membersNamed = false;
        int restarts = 0;
        QList<QMetaObject::Connection> connections;
        QBasicTimer sliceTimer;
    };
    Preparation m_prepared;
};
