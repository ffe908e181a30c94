#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QStyledItemDelegate>

class Document;
class QPaintDevice;

// Paints a row of the wizard's document list: a check box, the title, and a line with the
// authors, the publication and the year. Chosen and imported rows get the highlight colours;
// imported ones a read-only check box. The row height is the view's.
class SuggestedDocumentDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit SuggestedDocumentDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

private:
    // What a row shows of its document's texts, fitted to the row: worked out again only when
    // the texts, the width or the font change. The list is painted again for every document an
    // import adds, and fitting a text lays it out whole.
    struct FittedTexts
    {
        QString title;
        QString line;
        QString year;
        int width = 0;
        QFont titleFont;
        int dpi = 0;
        QString shownTitle;
        QString shownLine; // authors and publication, up to the year
        int lineWidth = 0;
        int yearWidth = 0;
    };

    const FittedTexts &fittedTexts(const Document *document, const QPaintDevice *device,
        const QFont &titleFont, const QFont &lineFont, int width, const QString &title,
        const QString &line, const QString &year) const;

    mutable QHash<const Document *, FittedTexts> m_fitted;
};
