#pragma once

#include "StyledItemDelegate.h"

#include <shared/FormattedText.h>
#include <shared/FormattedTextHighlighter.h>

#include <QCache>
#include <QHash>
#include <QSize>
#include <QStringList>

// Paints item texts as formatted rich text (the display data is HTML) with phrase highlighting,
// a fixed number of lines per item, indentation and eliding. Laid-out texts and row heights are
// cached so that scrolling and resizing do not repeat the layout. GUI thread only.
class RichTextDelegate : public StyledItemDelegate
{
public:
    enum DisplayHint {
        SingleLine = ItemDataRoles::SingleLineHint,
        NoWrap = ItemDataRoles::NoWrapHint,
    };
    Q_DECLARE_FLAGS(DisplayHints, DisplayHint)

    enum Role {
        DisplayHintsRole = ItemDataRoles::DisplayHintsRole,
        LineCountRole = ItemDataRoles::LineCountRole,
        FixedWidthRole = ItemDataRoles::FixedWidthRole,
        ExtraSizeRole = ItemDataRoles::ExtraSizeRole,
    };

    struct LayoutCacheKey
    {
        QString text;
        int width = 0;
        bool operator==(const LayoutCacheKey &other) const = default;
    };

    explicit RichTextDelegate(QObject *parent = nullptr);

    RichTextDelegate *setLinesPerItem(int lines);
    int linesPerItem() const { return m_linesPerItem; }
    void setHighlightedPhrases(const QStringList &phrases);
    QStringList highlightedPhrases() const { return m_highlighter.highlightedPhrases(); }
    FormattedTextHighlighter highlighter() const { return m_highlighter; }
    void setHighlighter(const FormattedTextHighlighter &highlighter);
    // In pixels; texts are built again with the new values.
    void setIndentation(double firstLine, double otherLines);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // True when the item's text does not fit rect and is shown elided.
    bool isElided(
        const QStyleOptionViewItem &option, const QModelIndex &index, const QRect &rect) const;
    // Owned by the text cache: valid until the next text is cached. box is relative to
    // textRect's top-left corner.
    FormattedText *getTextItem(const QStyleOptionViewItem &option, const QModelIndex &index,
        const QRect &textRect, QRect &box) const;
    // Owned by the text cache, keyed by the HTML alone: the hints change the cached text, and
    // a text once limited to one line keeps the limit.
    FormattedText *cachedText(const QString &html, DisplayHints hints) const;
    // The item's DisplayHints as a number.
    static int itemDisplayHints(const QModelIndex &index);

    virtual void layoutItem(const QStyleOptionViewItem &option, const QModelIndex &index,
        QRect &decorationRect, QRect &textRect) const;
    virtual void drawDecoration(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index, const QRect &rect) const;
    virtual void drawRichText(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index, const QRect &rect) const;
    virtual QString richTextForIndex(const QModelIndex &index) const;
    virtual void highlight(FormattedText *text) const;

private:
    mutable QCache<LayoutCacheKey, QSize> m_layoutCache;
    mutable QCache<QString, FormattedText> m_textCache;
    // Never cleared: all items with one line count share one height.
    mutable QHash<int, int> m_lineCountHeights;
    int m_linesPerItem = 1;
    double m_firstLineIndentation = 0;
    double m_otherLinesIndentation = 0;
    FormattedTextHighlighter m_highlighter;
};

size_t qHash(const RichTextDelegate::LayoutCacheKey &key, size_t seed = 0);

Q_DECLARE_OPERATORS_FOR_FLAGS(RichTextDelegate::DisplayHints)
