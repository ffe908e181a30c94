#pragma once

#include <QLabel>

// A label whose size hint leaves room around the text: the paddings, in pixels, only enlarge the
// size hint; where the text is drawn is up to the alignment.
class PaddedLabel final : public QLabel
{
    Q_OBJECT
public:
    explicit PaddedLabel(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    explicit PaddedLabel(
        const QString &text, QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    void setPadding(int left, int right, int top, int bottom);
    void setHorizontalPadding(int padding);
    void setVerticalPadding(int padding);

    QSize sizeHint() const override;

private:
    int m_left = 0;
    int m_right = 0;
    int m_top = 0;
    int m_bottom = 0;
};
