#pragma once

#include <QLineEdit>
#include <QString>

// A line edit that shows a grey hint while it is empty, enabled and unfocused.
class LineEditWithHint : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEditWithHint(QWidget *parent);

    QString hint() const { return m_hint; }
    void setHint(const QString &hint);
    // The hint starts 2 pixels to the right of this x.
    LineEditWithHint *setLeftTextEdge(int x);
    int leftTextEdge() const { return m_leftTextEdge; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_hint;
    int m_leftTextEdge = 0;
};
