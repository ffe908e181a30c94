#pragma once

#include <QLabel>
#include <QString>

// A label that keeps its full text and shows it cut at the right end with an ellipsis to its
// current width. Its minimum width is 0, so a layout can squeeze it to nothing. Until its first
// resize it shows the whole text.
class LabelWithElide : public QLabel
{
    Q_OBJECT
public:
    explicit LabelWithElide(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    explicit LabelWithElide(
        const QString &text, QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    void setText(const QString &text);
    // The text cut at the right to the label's width with the label's font.
    QString elidedText(const QString &text) const;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateElidedText();

    QString m_fullText;
    // The width the shown text was cut to; -1 before the first cut and after a change of font.
    int m_elidedWidth = -1;
    bool m_laidOut = false;
};
