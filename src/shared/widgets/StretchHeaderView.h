#pragma once

#include <QFlags>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QSet>
#include <QString>

class QAbstractItemView;

namespace Quillery {

// A header that fits its interactive sections to the view's width by per-section stretch
// factors, keeps per-section minimum widths, and remembers whole section set-ups (order, sizes,
// resize modes, factors, sort indicator) under names, one per column set of its view. The named
// states live as long as the header.
class StretchHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    enum RestoreFlag {
        NothingRestored = 0,
        SectionOrderRestored = 1,
        SortIndicatorRestored = 2,
        SectionSizesRestored = 4,
    };
    Q_DECLARE_FLAGS(RestoreFlags, RestoreFlag)

    explicit StretchHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

    // The view whose viewport width the sections are fitted to; the header's own width without.
    void setMainAbstractItemView(QAbstractItemView *view);
    QAbstractItemView *mainAbstractItemView() const { return m_mainView; }

    // When on, a change of width scales the interactive sections and keeps their proportions.
    void setDynamicResize(bool dynamic);
    bool dynamicResize() const { return m_dynamicResize; }

    // Fits the interactive sections into the width the other sections leave, shared by their
    // stretch factors (1 where none is set) and never below their minimums.
    void smartResizeColumns();

    void setStretchFactor(int section, double factor);
    double stretchFactor(int section) const;
    using QHeaderView::setMinimumSectionSize;
    // The user cannot make an interactive section narrower than this.
    void setMinimumSectionSize(int section, int size);
    // The header-wide minimum where the section has none of its own.
    int minimumSectionSize(int section) const;

    // A width the section takes at once and keeps when the header fits its sections, until the
    // user resizes it; -1 when the section has none.
    void setColumnDefaultSize(int section, int size);
    int columnDefaultSize(int section) const { return m_defaultSizes.value(section, -1); }
    // Sections resized other than by the header's own fitting count as resized by the user.
    bool isUserResized(int section) const { return m_userResized.contains(section); }
    // Forgets which sections the user resized: their default sizes hold again.
    void resetUserResizedState() { m_userResized.clear(); }

    // With atLeastMinimum the width is raised to the section's minimum.
    QSize sectionSizeFromContents(int section, bool atLeastMinimum) const;

    using QHeaderView::restoreState;
    using QHeaderView::saveState;
    void saveState(const QString &name);
    // Nothing is restored when no state has the name or its section count differs. A restored
    // state keeps the width it was laid out for: with dynamic resizing, only a width other than
    // that one rescales it, not one the header took while showing another state.
    RestoreFlags restoreState(const QString &name);
    bool hasState(const QString &name) const { return m_states.contains(name); }

    // Section rules go with the sections: a new model or column set starts without them.
    void reset() override;
    // Keeps the header's own selection model: the sections never show the view's selection, and
    // a header painting against it asks the model about every selected row for each section.
    void setSelectionModel(QItemSelectionModel *selectionModel) override;
    // While the header takes a new size, as it does when its view's width changes: the sections
    // resized meanwhile follow the view, not the user.
    bool isTakingNewSize() const { return m_takingNewSize; }

Q_SIGNALS:
    // The user asked for the section, a logical index, to fit its contents.
    void smartResizeColumn(int logicalIndex);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct State
    {
        QList<int> visualOrder;
        QList<int> sizes;
        QList<int> resizeModes;
        QHash<int, double> stretchFactors;
        QHash<int, int> minimumSizes;
        int sortSection = -1;
        Qt::SortOrder sortOrder = Qt::AscendingOrder;
        int laidOutWidth = -1;
    };

    int availableWidth() const;
    // The interactive sections the fitting may resize: shown, and not held at a default size.
    bool isFitted(int section) const;
    void distribute(int width, const QHash<int, double> &weights);
    void keepMinimum(int section, int oldSize, int newSize);
    bool isStretchedLast(int section) const;

    QPointer<QAbstractItemView> m_mainView;
    bool m_dynamicResize = false;
    bool m_resizing = false;
    bool m_takingNewSize = false;
    int m_lastWidth = -1;
    QHash<int, double> m_stretchFactors;
    QHash<int, int> m_minimumSizes;
    QHash<int, int> m_defaultSizes;
    QSet<int> m_userResized;
    // The fitted sections' widths that a change of the view's width scales; taken afresh once a
    // section is set to a width of its own, so that minimums met in a narrow view are not kept.
    QHash<int, double> m_shares;
    QHash<QString, State> m_states;
};

} // namespace Quillery

Q_DECLARE_OPERATORS_FOR_FLAGS(Quillery::StretchHeaderView::RestoreFlags)
