#pragma once

#include "ExpandingTextEdit.h"

#include <data/records/Document.h>

#include <QList>
#include <QPointer>
#include <QStringList>

class FieldsModel;
class QLabel;
class QListView;
class QStringListModel;
class RichTextDelegate;

// The common part of the person-list editors: one person per entry, entries ended by the
// separator. While the user types, each finished entry is rewritten to "Last, Given Names", a
// hint above the cursor shows that form, the given names are set in italics, and a list below
// offers the library's names (its first row enters the typed text as it stands, for
// institutions). The hint label and the completion list are children of the editor's parent.
class PeopleEdit : public ExpandingTextEdit
{
    Q_OBJECT
public:
    enum FormatStatus {
        AutoFormat = 0,
        // Never rewritten: loaded names of one part, accepted completions.
        KeepAsIs = 1,
    };

    PeopleEdit(const QString &separator, QWidget *parent = nullptr);
    ~PeopleEdit() override;

    QString separator() const { return m_separator; }

    // Corrects the text first (empty entries removed, the entry being typed spared), so it may
    // change the text.
    virtual QList<QStringList> people();
    // The text of the persons, last name first, one-part names protected as KeepAsIs.
    void setPeople(const QList<QStringList> &people);
    virtual bool isSeparatorKey(Qt::Key key) const = 0;

    QList<FormatStatus> lineTypes() const { return m_lineTypes; }
    // One status per entry, set before the text the statuses belong to.
    void setLineType(const QList<PeopleEdit::FormatStatus> &types);
    // Names of one part that hold a comma (institutions such as "University of California,
    // Berkeley"), set with the text they belong to: the text form cannot tell them from
    // "last name, given names", so they are read whole.
    void setWholeNames(const QStringList &names);
    QStringList wholeNames() const;
    static QStringList wholeNames(const QList<QStringList> &people);

    void setAutoCompleteModel(FieldsModel *model);
    FieldsModel *autoCompleteModel() const;
    void setAutoCompleteFieldType(Document::Field field);
    Document::Field autoCompleteFieldType() const { return m_autoCompleteFieldType; }
    // Takes the focus and shows (enabled) or hides the completion list.
    void setAutoCompleteEnabled(bool enabled);
    bool isAutoCompleteEnabled() const { return m_autoCompleteEnabled; }
    void positionAutoComplete();
    void updateAutoCompleteModel(const QStringList &words);
    int scoreMatch(const QString &value, const QStringList &words) const;

    // The normal form of one entry: "john smith" -> "Smith, John", "smith,john" -> "Smith, John".
    static QString formatName(const QString &name);
    // "Last, Given Names", or the one part of a name taken whole.
    static QString formatName(const QStringList &person);
    // The text form with the separator between entries ("; " or a line feed).
    static QString textFromPeople(const QList<QStringList> &people, const QString &separator);
    // Reads the text form; no person comes out empty. An entry among the whole names is one
    // part, commas and all.
    static QList<QStringList> peopleFromText(const QString &text, const QString &separator,
        const QStringList &wholeNames = QStringList());
    // KeepAsIs for names of one part, AutoFormat for the others.
    static QList<FormatStatus> formatStatuses(const QList<QStringList> &people);

    void correctText(bool removeEmpty, bool includeCurrentLine);
    int getCurrentLine() const;
    QString getCurrentName() const;
    QString getCurrentLineText() const;

    QLabel *hintLabel() const;
    QListView *completionPopup() const;
    QStringListModel *completionModel() const { return m_completionModel; }
    QString institutionSuffix() const { return m_institutionSuffix; }

public Q_SLOTS:
    // Sets the whole text and hides the completion list.
    void setText(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

protected Q_SLOTS:
    void displayHint();
    void displayAutoComplete();
    void acceptAutoCompleteSuggestion();
    void adjustTypeLine();

private:
    bool completionPopupOpen() const;
    // The entry holding the cursor: the line, or in the one-line editor the text between its
    // separators. start receives its position in the document.
    QString currentEntryText(int *start = nullptr) const;
    // The number of non-empty entries before it, the index of its status.
    int currentEntryIndex() const;
    // From the editor's coordinates to those of the hint label and completion list.
    QPoint popupPosition(const QPoint &inEditor) const;
    QLabel *ensureHintLabel();
    QListView *ensureCompletionPopup();
    // Takes the values of the completion model as they stand.
    void takeAutoCompleteValues();
    // Replaces the values by a list of their own, without blanks around them.
    void trimAutoCompleteValues();
    // The rows of the values that hold every word, searching those of the last search when
    // the user only extended its last word. False, finding nothing, when a value with blanks
    // around it is met before the values were trimmed.
    bool findMatches(const QStringList &words, QList<qsizetype> &matches) const;

    QPointer<QLabel> m_hintLabel;
    QString m_separator;
    QPointer<QListView> m_completionPopup;
    QStringListModel *m_completionModel;
    int m_lastBlock = -1;
    QString m_lastName;
    bool m_autoCompleteEnabled = false;
    QPointer<FieldsModel> m_autoCompleteModel;
    Document::Field m_autoCompleteFieldType = Document::Field(0);
    QString m_lastWord;
    // The words before the last one of the last search: the next search narrows down its
    // matches only while these stay as they are.
    QStringList m_lastLeadingWords;
    // The rows in m_values of every value the last search found, of which the list shows the
    // best.
    QList<qsizetype> m_lastMatches;
    // The completion model's values from the row m_valuesBegin on, taken again on the first
    // keystroke after its rows changed: the model's own list, shared, until a value with
    // blanks around it makes the editor trim them into a list of its own.
    QStringList m_values;
    qsizetype m_valuesBegin = 0;
    bool m_valuesTrimmed = false;
    bool m_valuesStale = true;
    RichTextDelegate *m_completionDelegate;
    QList<FormatStatus> m_lineTypes;
    QStringList m_wholeNames;
    QString m_institutionSuffix;
    QString m_typedCandidate;
    bool m_correcting = false;
};
