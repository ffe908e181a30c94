#pragma once

#include <QLabel>

// A rich-text label whose links are underlined only while the pointer is on one, with the
// pointing-hand cursor then.
class LabelLinkNoUnderlined : public QLabel
{
    Q_OBJECT
public:
    explicit LabelLinkNoUnderlined(QWidget *parent = nullptr);

    // Hide QLabel's: text() is the text as set, without the style wrapper shown.
    void setText(const QString &text);
    QString text() const { return m_rawText; }
    bool linksUnderlined() const { return m_underlined; }

protected:
    void leaveEvent(QEvent *event) override;

private Q_SLOTS:
    void underlineLinks();

private:
    QString m_rawText;
    bool m_underlined = false;
};
