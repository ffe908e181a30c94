#pragma once

#include <shared/FormattedText.h>
#include <shared/widgets/StyledItemDelegate.h>

#include <QPointer>

class QAbstractItemView;
class QTableView;
class Throbber;

// Draws the last row of the catalogue results: a one-line text centred in one column ("Load
// more results...", "No results found ..."), or a spinning throbber while a request runs. It is
// installed on that one row only; the other rows keep the table's own delegate.
class SpecialActionRowDelegate final : public StyledItemDelegate
{
    Q_OBJECT
public:
    explicit SpecialActionRowDelegate(QObject *parent = nullptr);

    // Rich text, laid out on one line without indentation.
    void setText(const QString &html);
    void setOnRow(QTableView *view, int row);
    // Gives the row back the view's own delegate and forgets the view.
    void clearFromCurrentRow();

    int column() const { return m_column; }
    int row() const { return m_row; }
    QAbstractItemView *view() const { return m_view; }
    bool isThrobberShown() const { return m_throbberShown; }
    const FormattedText &text() const { return m_text; }
    Throbber *throbber() const { return m_throbber; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

Q_SIGNALS:
    void updateRow(QModelIndex &index);

public Q_SLOTS:
    void showThrobber();
    void hideThrobber();
    void onThrobberAnimation();

private:
    int m_column = 2;
    int m_row = -1;
    bool m_throbberShown = false;
    FormattedText m_text;
    Throbber *m_throbber = nullptr; // a child
    QPointer<QAbstractItemView> m_view;
};
