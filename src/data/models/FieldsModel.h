#pragma once

#include <data/records/CaseInsensitiveString.h>
#include <data/records/Document.h>

#include <QAbstractListModel>
#include <QBasicTimer>
#include <QDeadlineTimer>
#include <QList>
#include <QMap>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>

class DocumentBatchWriter;
class QUndoStack;

// Drag data of FieldsModel: the field and the dragged values, understood only inside this
// process (no bytes are produced for its format).
class FieldsModelMimeData final : public QMimeData
{
    Q_OBJECT
public:
    FieldsModelMimeData(Document::Field field, const QList<QVariant> &values);

    Document::Field field() const { return m_field; }
    QList<QVariant> values() const { return m_values; }

    static QString mimeType();
    bool hasFormat(const QString &format) const override;
    QStringList formats() const override;

private:
    Document::Field m_field;
    QList<QVariant> m_values;
};

// The distinct values that some fields take in the documents of a source model (a flat list of
// documents, as DocumentsModel and its proxies give), one row per value without regard to case,
// sorted. Dropping values on a value merges them into it in every document of the source, as
// one undo step. GUI thread only.
class FieldsModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    using MimeData = FieldsModelMimeData;

    enum CatchAllMode {
        ShowCatchAll = 0,
        HideCatchAll = 1,
    };
    Q_ENUM(CatchAllMode)

    // The undo stack is not owned and may be null (merges are then not undoable).
    FieldsModel(Document::Field field, QUndoStack *undoStack, FieldsModel::CatchAllMode mode,
        QObject *parent = nullptr);
    FieldsModel(const QList<Document::Field> &fields, QUndoStack *undoStack,
        FieldsModel::CatchAllMode mode, QObject *parent = nullptr);
    ~FieldsModel() override;

    // Not owned. The documents already in the model are taken over.
    void setSourceModel(QAbstractItemModel *model);
    QAbstractItemModel *sourceModel() const { return m_sourceModel; }
    // On: the rows follow the source 200 ms after its last change, read over several turns of
    // the event loop (a large source would otherwise hold the thread for the whole pass). A
    // change of the source during a pass starts it again; the rows change once, at its end.
    // Turning it on reads the source at once if it changed since the rows were made.
    void setDynamicUpdate(bool on);
    bool needsUpdate() const { return m_needsUpdate; }
    // At most this many rows a turn during a pass or a merge's reading; 0 (the default): as
    // many as a few milliseconds allow.
    void setRowsPerTurn(int rows) { m_rowsPerTurn = qMax(0, rows); }

    QStringList displayedStrings() const { return m_displayedStrings; }
    QList<Document::Field> fields() const { return m_fields; }

    // Replaces, in every document of the source, each value that matches one of values
    // (without regard to case, as the rows are keyed) by target, as one undo step. The source
    // is read a slice a turn, as a pass reads it (a small source before this returns), once
    // the writer has written what was asked of it before; the documents that hold the values
    // then go to the writer, which writes them a slice a turn. Merges run in the order they
    // were asked for. True when an undo command was pushed, or may be once the source is read;
    // without an undo stack the documents change and the answer is false. An empty target, or
    // a field that is neither text, text list nor people list, changes nothing.
    bool doMerge(Document::Field field, const QList<QVariant> &values, const QVariant &target);
    // What a merge reaches: the documents of a source model's rows that a test takes.
    using MergeScope = std::function<bool(const Document::Pointer &)>;
    // Merges read the rows of model (not owned) in place of the source's, and of them change
    // only the documents that the scope made for each merge takes; scopeOfMerge is asked when
    // the merge is asked for (a null scope takes every row). So a list of one collection's
    // values can rename them wherever the collection's library holds them. Null model: the
    // source's rows, still within the scope.
    void setMergeSource(QAbstractItemModel *model, std::function<MergeScope()> scopeOfMerge);
    // Merges are written through this writer (not owned); without one through one of the
    // model's own, which writes into no store.
    void setDocumentWriter(DocumentBatchWriter *writer);
    // From a merge's start until the writer has written its documents.
    bool isMerging() const { return !m_merges.empty(); }
    // Ends the merges under way at once: their sources read and their documents written.
    void finishMerges();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // True while a pass reads the source over several turns.
    bool isUpdating() const { return m_passRow >= 0; }

Q_SIGNALS:
    // The last merge under way has its documents written.
    void mergesFinished();

public Q_SLOTS:
    // Recomputes the rows when a change was marked since the last time, at once (a pass under
    // way is finished).
    void update();
    // As update(), but read over several turns as the dynamic update does, whether it is on
    // or not; a pass under way goes on. The rows change at the end of the pass. A change of the
    // source on the way starts the pass again, as the dynamic update does, until one ends;
    // turning the dynamic update off drops the request.
    void updateInSlices();

protected:
    void timerEvent(QTimerEvent *event) override;

private Q_SLOTS:
    void documentsModelReset();
    void documentRowsInserted(const QModelIndex &parent, int start, int end);
    void documentRowsAboutToBeRemoved(const QModelIndex &parent, int start, int end);
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void scheduleUpdate();

private:
    struct Merge;

    void init(FieldsModel::CatchAllMode mode);
    Document::Pointer sourceDocument(int row) const;
    // The model whose rows merges read, and its document at a row.
    QAbstractItemModel *mergeModel() const;
    Document::Pointer mergeDocument(int row) const;
    bool mergesFollowSource() const { return !m_mergeSource; }
    // Keeps the merge that reads rows in step with changes of the merge model's rows.
    void restartMergeReading();
    void mergeRowsInserted(int start, int end);
    void mergeRowsAboutToBeRemoved(int start, int end);
    void mergeRowsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void startPass();
    // Reads and collects what a turn's time allows; finishes the pass when all is done.
    void continuePass();
    void cancelPass();
    // Hands values no longer needed to the turns after a pass, which free them a slice at a
    // time, after those handed over before.
    void discardValues(QMap<Quillery::CaseInsensitiveString, QVariant> &values);
    // As discardValues(), for the texts of rows.
    void discardTexts(QStringList &texts);
    // Frees discarded values and texts until the deadline; true when none are left.
    bool disposeValues(const QDeadlineTimer &deadline);
    // Reads rows of the pass until the deadline; true when every row is read.
    bool readRows(const QDeadlineTimer &deadline);
    // Puts the texts of the rows read in order until the deadline; true when all are.
    bool collectTexts(const QDeadlineTimer &deadline);
    // Makes the rows of the finished pass the model's.
    void finishPass();
    DocumentBatchWriter *writer();
    void followWriter(DocumentBatchWriter *writer);
    // Takes the first merge as far as it can go in the time given (forever: to its end), then
    // the next ones; schedules the next turn's slice when one is left.
    void continueMerges(const QDeadlineTimer &deadline);
    // Reads rows of the first merge's source until the deadline; true when every row is read.
    bool readMergeRows(Merge &merge, const QDeadlineTimer &deadline);
    void takeMergeDocument(Merge &merge, const Document::Pointer &document);
    void handMergeToWriter(Merge &merge);

    QPointer<QAbstractItemModel> m_sourceModel;
    QList<QMetaObject::Connection> m_sourceConnections;
    QPointer<QAbstractItemModel> m_mergeSource;
    std::function<MergeScope()> m_scopeOfMerge;
    QList<QMetaObject::Connection> m_mergeSourceConnections;
    bool m_needsUpdate = false;
    bool m_dynamicUpdate = false;
    // updateInSlices() was called and no pass has ended since.
    bool m_passAsked = false;
    QBasicTimer m_updateTimer;
    // The pass under way: the next row to read (-1: none), the row count it started with, the
    // values found so far, then their texts in order up to the next key. A slice a turn while
    // it lasts, then slices to free the values it replaced (or a cancelled pass had found).
    QBasicTimer m_passTimer;
    int m_passRow = -1;
    int m_passRows = 0;
    QMap<Quillery::CaseInsensitiveString, QVariant> m_passValues;
    std::deque<QMap<Quillery::CaseInsensitiveString, QVariant>> m_disposals;
    std::deque<QStringList> m_textDisposals;
    bool m_passCollecting = false;
    QMap<Quillery::CaseInsensitiveString, QVariant>::key_iterator m_passKey;
    QStringList m_passTexts;
    int m_rowsPerTurn = 0;
    QMap<Quillery::CaseInsensitiveString, QVariant> m_values;
    QMap<Quillery::CaseInsensitiveString, QVariant> m_catchAllValues;
    QStringList m_displayedStrings;
    QList<Document::Field> m_fields;
    QUndoStack *m_undoStack = nullptr;
    // The merges under way, in their order: the first reads the source or waits for the
    // writer, the others wait for it.
    std::deque<std::unique_ptr<Merge>> m_merges;
    QBasicTimer m_mergeTimer;
    bool m_inMergeStep = false;
    QPointer<DocumentBatchWriter> m_writer;
    std::unique_ptr<DocumentBatchWriter> m_ownWriter;
};
