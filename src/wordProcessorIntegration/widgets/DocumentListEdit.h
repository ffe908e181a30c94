#pragma once

#include <wordProcessorIntegration/CitedDocument.h>

#include <data/records/Document.h>

#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QString>

// The citation editor's line of references, separated by ";". A confirmed reference stands as a
// short token (surname and year) with its cited document and options behind it; the segment
// under the cursor that is no token is a search query, reported so that the editor can offer
// suggestions. The editor reports the highlighted suggestion, which moving on or Return turns
// into a token. GUI thread only.
class DocumentListEdit final : public QLineEdit
{
    Q_OBJECT
public:
    struct CitationOptions
    {
        int locatorType = 0; // a CslEquivalents::LocatorType; 0 no locator
        QString locator;
        QString prefix;
        QString suffix;
        bool suppressAuthor = false;
    };
    using Citation = CitedDocument;

    static CitationOptions options(const Citation &citation);
    static void setOptions(Citation *citation, const CitationOptions &options);

    explicit DocumentListEdit(QWidget *parent = nullptr);

    // Fills the edit with the citations' tokens and the additional-reference hint, or, without
    // citations, with the search hint naming the group, all selected. True when only the search
    // hint is shown. Every citation must have a document.
    bool reset(const QList<Citation> &citations, const QString &groupName);
    // Drops every token and hint; typed text stays as the last query.
    void switchToGroup(const QString &groupName);
    // The tokens' citations in text order; a token standing twice is listed twice.
    QList<Citation> citations() const;
    // Turns the segment under the cursor into the highlighted suggestion's token; only the
    // citation's document is read. True when a new token was written.
    bool confirmCurrentlySelectedDocument(const Citation &citation);
    // The token written into the segment, or empty when none was (a hint is still removed).
    QString confirmDocument(int index);
    // Null when no suggestion is highlighted.
    void setMostRecentlySelectedDocument(const Document::Pointer &document);
    // Only a confirmed token's options are stored.
    void setCitationOptions(int index, const CitationOptions &options);
    void setCitationOptionsCurrent(const CitationOptions &options);
    QString mostRecentSearchQuery() const { return m_mostRecentSearchQuery; }
    // The UUID of the last query's document when that query is a token; empty otherwise.
    QString getUuidOfRecentQuery() const;
    // "Surname year"; with unique, a counter keeps it apart from other documents' tokens.
    QString displayString(const Document::Pointer &document, bool unique) const;
    // The segment index at a text position; -1 past the end.
    int getDocumentPosition(int cursorPosition) const;
    void updateSearchForDocument(int index);
    void appendAdditionalDocumentHint();
    void selectDocument(int index);

    QString searchHint() const { return m_searchHint; }
    QString additionalReferenceHint() const { return m_additionalReferenceHint; }

Q_SIGNALS:
    void selectedDocumentChanged(const QString &selection);
    void verticalCursorKeyPress(int direction);
    void escapeKeyPressed();
    void focusOut();
    // Empty: no search.
    void searchQueryChanged(const QString &searchTerm);
    void hideSuggestionList();
    void clearSuggestionSelection();
    void updateOptionFields(const DocumentListEdit::CitationOptions &citationInformation);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private Q_SLOTS:
    void followText(const QString &lineEditText);
    void followCursor(int oldPosition, int newPosition);

private:
    void setOwnText(const QString &text);
    bool isConfirmedToken(const QString &segment) const
    {
        return m_citationsByToken.contains(segment);
    }
    bool isHint(const QString &segment) const;

    bool m_cursorLock = false;
    const QString m_searchHint;
    const QString m_additionalReferenceHint;
    QString m_mostRecentSearchQuery;
    int m_currentDocumentIndex = 0;
    QHash<QString, Citation> m_citationsByToken;
    Document::Pointer m_mostRecentlySelectedDocument;
    bool m_settingText = false;
    int m_selectedDocumentIndex = -1;
};

Q_DECLARE_METATYPE(DocumentListEdit::CitationOptions)
