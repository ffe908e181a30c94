/*
 * Splits the page into a plain struct of pointers to the child widgets and the widget class that
 * holds this struct by value. The choices live in the model, so the list functions only ask or
 * tell it, while the class itself remembers what lies over the list and whether the search line is
 * on.
 */
#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QWidget>

class ImportDocumentsModel;
class QLabel;
class QVBoxLayout;
class SearchLineEdit;
class SuggestedDocumentsTableView;
class ThrobberWidget;
class WebKitLabel;
class WidgetResizeEventFilter;

// The pointers are null until setupUi() has run. The widgets belong to the form, so the struct
// deletes nothing.
struct Ui_SuggestedDocumentsImportWidget
{
    QVBoxLayout *verticalLayout = nullptr;
    WebKitLabel *topLabel = nullptr;
    SearchLineEdit *searchLine = nullptr;
    SuggestedDocumentsTableView *documentsTableView = nullptr;
    QLabel *messageLabel = nullptr;
    ThrobberWidget *throbberWidget = nullptr;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

// The wizard's checkable list of documents, with an optional search line and a throbber or a
// message shown over the list.
class SuggestedDocumentsImportWidget : public QWidget
{
    Q_OBJECT
public:
    enum CentralWidgetContent { NoContent = 0, ThrobberContent = 1, MessageContent = 2 };

    explicit SuggestedDocumentsImportWidget(QWidget *parent = nullptr);
    ~SuggestedDocumentsImportWidget() override;

    // Every row starts unchosen.
    void setDocuments(const QList<Document::Pointer> &documents);
    void setTopNDocumentsToImport(int n);
    void setAllSelected(bool selected);
    // The chosen rows, ascending.
    QList<int> documentsToImportIndexes() const;
    QList<int> selectionHistory() const;
    void markAsImported();
    bool hasDocuments() const;

    void setTextFromResource(const QString &resource, const QString &css);
    void setProfileUrl(const QString &url);
    void setMessage(const QString &text);
    QLabel *messageLabel() const;

    void enableSearchLine(const QString &hint);
    bool isSearchLineEnabled() const;
    void focusSearchLine();
    void setSearchLineQuery(const QString &query);

    void changeCentralWidget(CentralWidgetContent content);
    void hideCentralWidget();

    CentralWidgetContent centralWidgetContent() const { return m_centralContent; }
    ImportDocumentsModel *model() const { return m_model; }
    // The const covers the pointers only: a caller cannot replace a widget but can still change
    // it.
    const Ui_SuggestedDocumentsImportWidget &form() const { return ui; }

Q_SIGNALS:
    void searchUpdated(const QString &text);

private Q_SLOTS:
    void linkActivated(const QString &link);

private:
    Ui_SuggestedDocumentsImportWidget ui;
    ImportDocumentsModel *m_model;
    WidgetResizeEventFilter *m_resizeFilter;
    // The widget now lying over the list, a child of the table view for that time; otherwise null.
    QWidget *m_centralWidget = nullptr;
    CentralWidgetContent m_centralContent = NoContent;
    // Set by the first enableSearchLine() and never cleared.
    bool m_searchLineEnabled = false;
};
