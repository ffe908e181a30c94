#pragma once

#include <QTreeView>

#include <functional>

class MergeFiltersDialog;
class QSplitter;

// The sidebar's flat list of one field's values. Dropping values onto another value renames
// every occurrence of them into it (the model does the renaming); the view first asks, unless
// the user chose never to be asked ("mergeWithoutWarning").
class FieldsTreeView final : public QTreeView
{
    Q_OBJECT
public:
    // Runs the prepared dialog and answers its result (QDialog::Accepted or Rejected). The
    // default runs it modally; tests put in an answer of their own.
    using MergeQuestion = std::function<int(MergeFiltersDialog *)>;

    explicit FieldsTreeView(QSplitter *parent);

    void setMergeQuestion(MergeQuestion question);
    // Whether the drop may go on: false without a question when it cannot be a rename.
    bool askMerge(QDropEvent *event);

protected:
    void dropEvent(QDropEvent *event) override;

private:
    MergeQuestion m_mergeQuestion;
};
