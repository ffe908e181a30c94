#pragma once

#include <QString>
#include <QTextEdit>

class TextEditCompleter;
class QTextDocument;

// The plain-text field editor of the details pane: exactly as tall as its content needs, between
// minimumLines and maximumExpandLines lines; beyond that it scrolls, and only while focused.
// Unfocused it paints a one-piece summary (inactiveText(), elided) or, while empty, a grey hint.
// The length cap only stops typing and pasting: a longer text set by the program is kept whole.
class ExpandingTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit ExpandingTextEdit(QWidget *parent = nullptr);

    // Above 0: Return and Enter are swallowed once the editor holds this many lines.
    int maximumTotalLines() const { return m_maximumTotalLines; }
    void setMaximumTotalLines(int lines);
    int maximumExpandLines() const { return m_maximumExpandLines; }
    void setMaximumExpandLines(int lines);
    int minimumLines() const { return m_minimumLines; }
    void setMinimumLines(int lines);
    int minimumEditedLines() const { return m_minimumEditedLines; }
    void setMinimumEditedLines(int lines);
    QString greyText() const { return m_greyText; }
    void setGreyText(const QString &text);
    bool reflowPastedText() const { return m_reflowPastedText; }
    void setReflowPastedText(bool reflow);
    // 0 or less: no limit.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    // Not owned.
    TextEditCompleter *completer() const { return m_completer; }
    void setCompleter(TextEditCompleter *completer);

    // The number of lines the content takes now, at least minimumLines().
    int lineCount() const { return m_lineCount; }

    QString text() const;
    // The text summarised while unfocused.
    virtual QString inactiveText();
    // Every first line break of a run becomes a blank.
    QString reflowText(const QString &text) const;
    void updateScrollBarState();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    // Always plain text: a field value such as "<i>E. coli</i>" must not turn into formatting.
    void setText(const QString &text);

Q_SIGNALS:
    void plainTextChanged(const QString &text);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void insertFromMimeData(const QMimeData *source) override;

    // Lets a subclass with its own key handling apply the length cap.
    bool dropsKeyForLength(QKeyEvent *event) const;

private Q_SLOTS:
    void documentSizeChanged(QTextDocument *document);
    void documentContentChanged();
    void checkForPlainTextChange();
    void limitMaxLength();

private:
    bool m_hovered = false;
    int m_maximumTotalLines = 0;
    int m_maximumExpandLines = 5;
    int m_minimumLines = 1;
    int m_minimumEditedLines = 1;
    int m_savedMinimumLines = 1;
    int m_lineCount = 1;
    QString m_greyText;
    QString m_lastPlainText;
    bool m_reflowPastedText = false;
    int m_maxLength = 0;
    bool m_maxLengthReached = false;
    TextEditCompleter *m_completer = nullptr;
    // Set while the user types or pastes: only then does the cap cut the text.
    bool m_userEditing = false;
    int m_lengthBeforeEdit = 0;
};
