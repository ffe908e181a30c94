#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QTextEdit;
class QToolBar;

// The rich-text editor of a document's general note (bold, italic, underline, alignment). It
// reads and gives back the note markup and never writes to a document: its owner reads
// noteMarkup() and saves.
class RichNoteEdit : public QWidget
{
    Q_OBJECT
public:
    explicit RichNoteEdit(QWidget *parent = nullptr);

    // Afterwards the saved markup is the normalised markup of what is shown.
    void setNoteMarkup(const QString &markup);
    QString noteMarkup() const;
    // Whether the content differs from the last setNoteMarkup().
    bool hasUnsavedChanges() const;
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);
    // Whether the text area has the keyboard focus.
    bool hasFocus() const;
    void setGreyText(const QString &text);
    QString greyText() const { return m_greyText; }
    QTextEdit *textEdit() const { return m_textEdit; }

Q_SIGNALS:
    // Every change of the content, also the one setNoteMarkup() makes.
    void textChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void toggleBold();
    void toggleItalics();
    void toggleUnderline();
    void alignLeft();
    void alignMiddle();
    void alignRight();
    void updateFormattingActions();

private:
    QAction *addFormatAction(const QString &text, const QString &icon, const QString &name);
    // True, and nothing formatted, while the note is read-only.
    bool refuseFormatting();

    QString m_greyText;
    QString m_savedMarkup;
    bool m_focusSeen = false;
    QTextEdit *m_textEdit = nullptr;
    QToolBar *m_toolBar = nullptr;
    QAction *m_boldAction = nullptr;
    QAction *m_italicAction = nullptr;
    QAction *m_underlineAction = nullptr;
    QAction *m_leftAction = nullptr;
    QAction *m_centreAction = nullptr;
    QAction *m_rightAction = nullptr;
};
