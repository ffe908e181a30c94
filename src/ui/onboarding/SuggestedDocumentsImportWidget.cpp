/*
 * Joins three parts into one page: the table view turns mouse and menu actions into signals, the
 * model holds the documents and which of them are chosen, and the delegate paints the rows. The
 * constructor connects them once setupUi() has created the widgets, and from then on the list
 * functions pass straight on to the model. At most one of the throbber and the message lies over
 * the list; changeCentralWidget() swaps them and the resize filter keeps the current one centred.
 * The top text takes two steps in a fixed order: setTextFromResource() loads it, then
 * setProfileUrl() fills in its link.
 */
#include "SuggestedDocumentsImportWidget.h"

#include "ImportDocumentsModel.h"
#include "SuggestedDocumentDelegate.h"
#include "SuggestedDocumentsTableView.h"
#include "WidgetResizeEventFilter.h"

#include <shared/DesktopServices.h>
#include <shared/widgets/SearchLineEdit.h>
#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>
#include <shared/widgets/UiUtilities.h>
#include <shared/widgets/WebKitLabel.h>

#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Works on its own copy of the palette, so the caller has to set the result on the widget. The
// three groups get the same colours except for Highlight, which is a light green while the list is
// enabled and blue when it is disabled.
QPalette listPalette(QPalette palette)
{
    const QColor white(255, 255, 255);
    // A colour set for one group leaves the others alone, so without the Inactive group the list
    // would change its colours when its window loses the focus.
    for (const QPalette::ColorGroup group :
        { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Button, white);
        palette.setColor(group, QPalette::Base, white);
        palette.setColor(group, QPalette::Window, white);
        palette.setColor(group, QPalette::BrightText, QColor(83, 124, 190));
        palette.setColor(group, QPalette::Highlight,
            group == QPalette::Disabled ? QColor(51, 153, 255) : QColor(215, 240, 188));
        palette.setColor(group, QPalette::HighlightedText, QColor(103, 148, 27));
        palette.setColor(group, QPalette::AlternateBase, QColor(243, 246, 250));
    }
    return palette;
}

} // namespace

// Every widget gets the form as its parent and is deleted with it. Call this once per form, since
// a widget takes only one layout.
void Ui_SuggestedDocumentsImportWidget::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName("SuggestedDocumentsImportWidget");
    form->resize(418, 385);
    // The selectors with # go by object name: if messageLabel or topLabel is named differently
    // below, it loses its font and colours.
    form->setStyleSheet(
        u"QTableView { font-family: \"Lucida Grande\", \"Segoe UI\", \"Ubuntu\"; font-size: 12px; "
        "background-color: white; alternate-background-color: rgb(243, 246, 250); }\n"
        "QLabel#messageLabel { font-family: \"Lucida Grande\", \"Segoe UI\", \"Ubuntu\"; "
        "font-size: 11px; color: rgb(200,7,25); background-color: white; }\n"
        "QLabel#topLabel { font-family: \"Segoe UI\", \"Lucida Grande\", \"Ubuntu\"; "
        "font-size: 12px; background-color: transparent; }"_s);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(20);
    verticalLayout->setContentsMargins(10, 0, 10, 10);

    topLabel = new WebKitLabel(form);
    topLabel->setObjectName("topLabel");
    topLabel->setAdoptWidgetStyle(false);
    verticalLayout->addWidget(topLabel);

    searchLine = new SearchLineEdit(form);
    searchLine->setObjectName("searchLine");
    // A hidden widget takes no room in the layout, so the list moves up until enableSearchLine()
    // shows the line.
    searchLine->hide();
    verticalLayout->addWidget(searchLine);

    documentsTableView = new SuggestedDocumentsTableView(form);
    documentsTableView->setObjectName("documentsTableView");
    documentsTableView->setMinimumSize(0, 10);
    documentsTableView->setPalette(listPalette(documentsTableView->palette()));
    documentsTableView->setAlternatingRowColors(true);
    // Which rows are chosen is kept in the model alone. With a selection of its own the view could
    // show rows as selected that are not chosen.
    documentsTableView->setSelectionMode(QAbstractItemView::NoSelection);
    documentsTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    documentsTableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    documentsTableView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    documentsTableView->setShowGrid(false);
    documentsTableView->horizontalHeader()->setVisible(true);
    documentsTableView->horizontalHeader()->setHighlightSections(false);
    documentsTableView->horizontalHeader()->setStretchLastSection(true);
    documentsTableView->verticalHeader()->setVisible(false);
    documentsTableView->verticalHeader()->setHighlightSections(false);
    // Minimum and default are both 40, so rows start at that height and cannot become lower.
    documentsTableView->verticalHeader()->setMinimumSectionSize(40);
    documentsTableView->verticalHeader()->setDefaultSectionSize(40);
    verticalLayout->addWidget(documentsTableView);

    // Shown over the list, not laid out.
    messageLabel = new QLabel(form);
    messageLabel->setObjectName("messageLabel");
    // No layout sizes the label, so it gets a size here. The position is not final: the resize
    // filter centres the label when it is shown.
    messageLabel->setGeometry(QRect(0, 0, 299, 74));
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    messageLabel->hide();

    throbberWidget = new ThrobberWidget(form);
    throbberWidget->setObjectName("throbberWidget");
    throbberWidget->setGeometry(QRect(0, 0, 15, 15));
    // The minimum wins over the geometry above: the widget grows from 15 by 15 to 16 by 16.
    throbberWidget->setMinimumSize(16, 16);
    // Qt shows children together with their parent unless they were hidden explicitly, so without
    // this the throbber would appear with the page.
    throbberWidget->hide();

    retranslateUi(form);
}

// Needs topLabel, so it can run only after the widgets exist. A later call overwrites the text
// that setTextFromResource() has set.
void Ui_SuggestedDocumentsImportWidget::retranslateUi(QWidget *form)
{
    form->setWindowTitle(u"Form"_s);
    topLabel->setText(u"text goes here"_s);
}

SuggestedDocumentsImportWidget::SuggestedDocumentsImportWidget(QWidget *parent)
    : QWidget(parent)
    , m_model(new ImportDocumentsModel(this))
{
    ui.setupUi(this);
    ui.documentsTableView->setModel(m_model);
    // setItemDelegate() does not take ownership; the view deletes the delegate because it is its
    // parent.
    ui.documentsTableView->setItemDelegate(new SuggestedDocumentDelegate(ui.documentsTableView));
    m_resizeFilter = new WidgetResizeEventFilter(ui.documentsTableView); // a child of the view

    // The view only reports what the user asked for, and the model makes the change. No proxy lies
    // between them, so the index in the signal is one of the model's own.
    connect(ui.documentsTableView, &SuggestedDocumentsTableView::documentSelected, m_model,
        &ImportDocumentsModel::toggleImport);
    connect(ui.documentsTableView, &SuggestedDocumentsTableView::selectAllDocuments, m_model,
        &ImportDocumentsModel::importAll);
    connect(ui.documentsTableView, &SuggestedDocumentsTableView::selectNoDocuments, m_model,
        &ImportDocumentsModel::importNone);
    connect(ui.topLabel, &WebKitLabel::linkActivated, this,
        &SuggestedDocumentsImportWidget::linkActivated);
}

SuggestedDocumentsImportWidget::~SuggestedDocumentsImportWidget() = default;

void SuggestedDocumentsImportWidget::setDocuments(const QList<Document::Pointer> &documents)
{
    m_model->setDocuments(documents);
}

void SuggestedDocumentsImportWidget::setTopNDocumentsToImport(int n)
{
    m_model->setTopNDocumentsToImport(n);
}

// Makes the same two model calls as the entries of the context menu.
void SuggestedDocumentsImportWidget::setAllSelected(bool selected)
{
    if (selected)
        m_model->importAll();
    else
        m_model->importNone();
}

QList<int> SuggestedDocumentsImportWidget::documentsToImportIndexes() const
{
    return m_model->documentsToImportIndexes();
}

QList<int> SuggestedDocumentsImportWidget::selectionHistory() const
{
    return m_model->selectionHistory();
}

void SuggestedDocumentsImportWidget::markAsImported()
{
    m_model->markAsImported();
    // The model emits nothing here; the check boxes become read-only now.
    ui.documentsTableView->viewport()->update();
}

bool SuggestedDocumentsImportWidget::hasDocuments() const
{
    return m_model->rowCount() > 0;
}

// Replaces the whole text, so a profile address filled in earlier is lost with it.
void SuggestedDocumentsImportWidget::setTextFromResource(
    const QString &resource, const QString &css)
{
    ui.topLabel->setText(UiUtilities::getLabelHtmlFromResource(resource, css, true));
}

// Reads the label's text and writes it back with the marker replaced. The marker is then used up:
// a second address has no effect until the text is loaded again. Escaping turns x=1&y=2 into
// x=1&amp;y=2, which the link reads back as the original.
void SuggestedDocumentsImportWidget::setProfileUrl(const QString &url)
{
    QString text = ui.topLabel->text();
    // The address comes from the service and goes into the text's markup: escaped, it stays
    // inside its link.
    text.replace(u"$link-my-profile$"_s, url.toHtmlEscaped(), Qt::CaseSensitive);
    ui.topLabel->setText(text);
}

// Sets the text only; the label appears with changeCentralWidget(MessageContent).
void SuggestedDocumentsImportWidget::setMessage(const QString &text)
{
    // The label's colour comes from the page's style sheet, which applies once it is polished.
    ui.messageLabel->ensurePolished();
    UiUtilities::setQLabelRichTextWithStyledLinks(ui.messageLabel, text, true, false);
}

QLabel *SuggestedDocumentsImportWidget::messageLabel() const
{
    return ui.messageLabel;
}

// May be called again, for instance with another hint. The flag keeps the signal from being
// connected twice, which would emit searchUpdated() twice for one change.
void SuggestedDocumentsImportWidget::enableSearchLine(const QString &hint)
{
    if (!m_searchLineEnabled) {
        connect(ui.searchLine, &SearchLineEdit::searchTextChanged, this,
            &SuggestedDocumentsImportWidget::searchUpdated);
    }
    m_searchLineEnabled = true;
    ui.searchLine->show();
    ui.searchLine->setUpdateTimerDelay(200);
    ui.searchLine->setHint(hint);
}

bool SuggestedDocumentsImportWidget::isSearchLineEnabled() const
{
    return m_searchLineEnabled;
}

void SuggestedDocumentsImportWidget::focusSearchLine()
{
    ui.searchLine->setFocus(Qt::OtherFocusReason);
}

void SuggestedDocumentsImportWidget::setSearchLineQuery(const QString &query)
{
    // Only what the user types is a search: a filled-in query would fetch a second time.
    const QSignalBlocker blocker(ui.searchLine);
    ui.searchLine->setText(query);
}

// Takes the old overlay down before it puts the new one up. From the throbber to the message, the
// throbber is hidden, given back to the page and stopped; then the label moves into the table
// view, is shown and centred. m_centralWidget is null exactly when the content is NoContent.
void SuggestedDocumentsImportWidget::changeCentralWidget(CentralWidgetContent content)
{
    if (content == m_centralContent)
        return;
    const CentralWidgetContent previous = m_centralContent;
    if (m_centralWidget) {
        m_centralWidget->hide();
        m_centralWidget->setParent(this);
        m_centralWidget = nullptr;
    }
    if (previous == ThrobberContent)
        ui.throbberWidget->throbber()->stop();
    m_centralContent = content;
    // Must come before the switch: NoContent returns from there, and the filter would go on
    // centring the hidden widget.
    m_resizeFilter->setChild(nullptr);
    switch (content) {
    case NoContent:
        return;
    case ThrobberContent:
        m_centralWidget = ui.throbberWidget;
        break;
    case MessageContent:
        m_centralWidget = ui.messageLabel;
        break;
    }
    m_centralWidget->setParent(ui.documentsTableView);
    // setParent() leaves a widget hidden, so show() has to follow it.
    m_centralWidget->show();
    // Centres the widget at once, without waiting for the next resize.
    m_resizeFilter->setChild(m_centralWidget);
    if (content == ThrobberContent)
        ui.throbberWidget->throbber()->start();
}

void SuggestedDocumentsImportWidget::hideCentralWidget()
{
    changeCentralWidget(NoContent);
}

void SuggestedDocumentsImportWidget::linkActivated(const QString &link)
{
    DesktopServices::openUrl(QUrl(link));
}
