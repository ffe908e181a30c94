#pragma once

#include <QColor>
#include <QLineEdit>
#include <QString>

// The single-line field editor of the details pane: plain text at rest, a light rounded
// highlight under the pointer, a thin outline while editing. Unfocused it elides a long text;
// empty it shows a grey hint.
class DetailsLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum FocusMode {
        OutlineFocus = 0,
        FilledFocus = 1,
    };

    explicit DetailsLineEdit(QWidget *parent = nullptr);

    // Also remembers the text the edit then holds (after any cut to its maximum length) as the
    // saved text.
    void setText(const QString &text);
    bool hasUnsavedChanges() const;
    QString greyText() const { return m_greyText; }
    void setGreyText(const QString &text);
    bool isHovered() const { return m_hovered; }

    virtual FocusMode focusMode() const;
    virtual bool showGreyTextWhenFocused() const;
    virtual QColor hoverColor() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hovered = false;
    QString m_greyText;
    QString m_savedText;
};
