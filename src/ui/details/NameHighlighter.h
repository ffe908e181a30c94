#pragma once

#include <QString>
#include <QSyntaxHighlighter>

// Sets the given names of each "Last, Given Names" entry of a person editor in italics.
class NameHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    NameHighlighter(const QString &separator, QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;

private:
    QString m_separator;
};
