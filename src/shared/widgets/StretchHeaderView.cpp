/*
 * Fits header sections to a view's width and tells the header's own resizing apart from the
 * user's. smartResizeColumns() weighs sections by stretch factor, resizeEvent() by their earlier
 * widths; both pass the weights to distribute(), which applies the minimums. While m_resizing is
 * set, keepMinimum() ignores the sectionResized signals; otherwise it records the section as
 * user-resized and enforces its minimum. m_lastWidth holds the width last laid out for, and
 * m_shares the proportions that successive window resizes scale.
 */
#include "StretchHeaderView.h"

#include <QAbstractItemView>
#include <QResizeEvent>
#include <QScopedValueRollback>

#include <utility>

namespace Quillery {

StretchHeaderView::StretchHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    connect(this, &QHeaderView::sectionResized, this, &StretchHeaderView::keepMinimum);
    // Signal to signal: the header resizes nothing itself and leaves the fitting to contents to
    // whoever is connected.
    connect(this, &QHeaderView::sectionHandleDoubleClicked, this,
        &StretchHeaderView::smartResizeColumn);
}

void StretchHeaderView::setSelectionModel(QItemSelectionModel *selectionModel)
{
    // The view hands its own in; the one the header makes for a new model is a child of it.
    if (selectionModel && selectionModel->parent() != this)
        return;
    QHeaderView::setSelectionModel(selectionModel);
}

void StretchHeaderView::setMainAbstractItemView(QAbstractItemView *view)
{
    m_mainView = view;
}

void StretchHeaderView::setDynamicResize(bool dynamic)
{
    m_dynamicResize = dynamic;
    // Taking the present width as the base means that switching this on rescales nothing until the
    // width next changes.
    m_lastWidth = availableWidth();
}

void StretchHeaderView::smartResizeColumns()
{
    QHash<int, double> weights;
    for (int section = 0; section < count(); ++section) {
        if (isFitted(section))
            weights.insert(section, stretchFactor(section));
    }
    distribute(availableWidth(), weights);
    m_lastWidth = availableWidth();
    // The new widths become the proportions for later resizes. keepMinimum() cannot drop the old
    // shares here because it is muted during distribute().
    m_shares.clear();
}

void StretchHeaderView::setStretchFactor(int section, double factor)
{
    // Only recorded; it takes effect at the next smartResizeColumns().
    m_stretchFactors.insert(section, factor);
}

double StretchHeaderView::stretchFactor(int section) const
{
    return m_stretchFactors.value(section, 1.0);
}

void StretchHeaderView::setMinimumSectionSize(int section, int size)
{
    // Stored even for a section that does not exist yet, which is why the range is checked before
    // resizing.
    m_minimumSizes.insert(section, size);
    if (section >= 0 && section < count() && sectionResizeMode(section) == Interactive
        && sectionSize(section) < size)
        resizeSection(section, size);
}

int StretchHeaderView::minimumSectionSize(int section) const
{
    return m_minimumSizes.value(section, QHeaderView::minimumSectionSize());
}

void StretchHeaderView::setColumnDefaultSize(int section, int size)
{
    if (size <= 0) {
        // The section keeps its current width but joins the fitted ones again.
        m_defaultSizes.remove(section);
        return;
    }
    m_defaultSizes.insert(section, size);
    if (section < 0 || section >= count() || m_userResized.contains(section))
        return;
    // Without the flag keepMinimum() would count this as a user resize, and isFitted() would then
    // release the section from its default at once.
    const bool wasResizing = std::exchange(m_resizing, true);
    resizeSection(section, size);
    m_resizing = wasResizing;
    m_shares.clear();
}

bool StretchHeaderView::isFitted(int section) const
{
    if (isSectionHidden(section) || sectionResizeMode(section) != Interactive)
        return false;
    return !m_defaultSizes.contains(section) || m_userResized.contains(section);
}

QSize StretchHeaderView::sectionSizeFromContents(int section, bool atLeastMinimum) const
{
    QSize size = QHeaderView::sectionSizeFromContents(section);
    if (atLeastMinimum)
        size.setWidth(qMax(size.width(), minimumSectionSize(section)));
    return size;
}

void StretchHeaderView::saveState(const QString &name)
{
    State state;
    const int sections = count();
    state.visualOrder.reserve(sections);
    state.sizes.reserve(sections);
    state.resizeModes.reserve(sections);
    // The order is listed by visual position, while sizes and modes below are listed by logical
    // index; restoreState() relies on the same split.
    for (int visual = 0; visual < sections; ++visual)
        state.visualOrder.append(logicalIndex(visual));
    for (int section = 0; section < sections; ++section) {
        state.sizes.append(sectionSize(section));
        state.resizeModes.append(int(sectionResizeMode(section)));
    }
    state.stretchFactors = m_stretchFactors;
    state.minimumSizes = m_minimumSizes;
    state.laidOutWidth = m_lastWidth;
    if (isSortIndicatorShown()) {
        state.sortSection = sortIndicatorSection();
        state.sortOrder = sortIndicatorOrder();
    }
    m_states.insert(name, state);
}

StretchHeaderView::RestoreFlags StretchHeaderView::restoreState(const QString &name)
{
    const auto found = m_states.constFind(name);
    if (found == m_states.cend() || found->sizes.size() != count())
        return NothingRestored;
    const State &state = *found;
    RestoreFlags restored = NothingRestored;
    const bool wasResizing = m_resizing;
    // Mutes keepMinimum(), so that restored widths are neither marked as user-resized nor
    // corrected midway.
    m_resizing = true;
    // Positions are filled from the left, so a move never disturbs those already placed. To get 2,
    // 0, 1 from 0, 1, 2, section 2 moves to the front and the other two are then in place.
    for (int visual = 0; visual < state.visualOrder.size(); ++visual) {
        const int from = visualIndex(state.visualOrder.at(visual));
        if (from != visual && from >= 0)
            moveSection(from, visual);
    }
    restored |= SectionOrderRestored;
    m_stretchFactors = state.stretchFactors;
    m_minimumSizes = state.minimumSizes;
    for (int section = 0; section < state.sizes.size(); ++section) {
        const auto mode = ResizeMode(state.resizeModes.at(section));
        setSectionResizeMode(section, mode);
        // Stretching and content-sized sections get their widths from the header itself, so a
        // saved size is not applied to them.
        if (mode == Interactive || mode == Fixed)
            resizeSection(section, state.sizes.at(section));
    }
    restored |= SectionSizesRestored;
    m_lastWidth = state.laidOutWidth;
    m_shares.clear();
    m_resizing = wasResizing;
    // A state saved without a visible sort indicator has section -1 and leaves the present
    // indicator alone.
    if (state.sortSection >= 0 && state.sortSection < count()) {
        setSortIndicator(state.sortSection, state.sortOrder);
        restored |= SortIndicatorRestored;
    }
    return restored;
}

void StretchHeaderView::reset()
{
    // These rules are keyed by logical index and would otherwise apply to unrelated sections of
    // the new model. The named states are kept.
    m_stretchFactors.clear();
    m_minimumSizes.clear();
    m_defaultSizes.clear();
    m_userResized.clear();
    m_shares.clear();
    QHeaderView::reset();
}

bool StretchHeaderView::event(QEvent *event)
{
    if (event->type() != QEvent::Resize)
        return QHeaderView::event(event);
    // Set around the whole dispatch, so it covers the base class's resizing as well as
    // resizeEvent(), and is rolled back on return.
    const QScopedValueRollback taking(m_takingNewSize, true);
    return QHeaderView::event(event);
}

void StretchHeaderView::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    const int width = availableWidth();
    // Skips changes that leave the fitted width alone, such as one of height only, and a view that
    // has no width yet.
    if (!m_dynamicResize || width == m_lastWidth || width <= 0)
        return;
    // Scale by the widths the sections had before the first of these changes, so that the
    // user's proportions survive a window resize, also one that met the sections' minimums.
    QHash<int, double> current;
    for (int section = 0; section < count(); ++section) {
        if (isFitted(section))
            current.insert(section, sectionSize(section));
    }
    // The shares are reused only if they cover exactly the sections fitted now. Example: widths
    // 100 and 300 shrink from 400 to 200 with a minimum of 80 on the first, giving 80 and 120.
    // Back at 400 the kept shares give 100 and 300 again, where scaling the current widths would
    // give 160 and 240.
    bool kept = !m_shares.isEmpty() && m_shares.size() == current.size();
    for (auto it = current.cbegin(); kept && it != current.cend(); ++it)
        kept = m_shares.contains(it.key());
    if (!kept)
        m_shares = current;
    const QHash<int, double> weights = m_shares;
    distribute(width, weights);
    m_lastWidth = width;
}

int StretchHeaderView::availableWidth() const
{
    // The view is held by a QPointer, so once it is destroyed the header falls back to its own
    // size.
    if (m_mainView)
        return m_mainView->viewport()->width();
    return orientation() == Qt::Horizontal ? viewport()->width() : viewport()->height();
}

void StretchHeaderView::distribute(int width, const QHash<int, double> &weights)
{
    if (weights.isEmpty() || width <= 0)
        return;
    int space = width;
    int stretched = 0;
    double totalWeight = 0;
    for (int section = 0; section < count(); ++section) {
        if (isSectionHidden(section))
            continue;
        if (weights.contains(section))
            totalWeight += qMax(0.0, weights.value(section));
        else if (sectionResizeMode(section) == Stretch)
            ++stretched;
        else
            space -= sectionSize(section);
    }
    // A stretching section still needs room to show something.
    space -= stretched * QHeaderView::minimumSectionSize();
    if (totalWeight <= 0)
        totalWeight = weights.size();

    m_resizing = true;
    // Sections whose share is below their minimum take the minimum; the rest share what is left.
    QHash<int, double> open = weights;
    bool changed = true;
    // Each repeated pass has removed at least one section, so the loop ends. Width 300, weights 1,
    // 1 and 2, minimums 100, 30 and 30: the first share of 75 is too small, so that section takes
    // 100 and the others split 200. If other sections use up all the space, shares drop to zero or
    // below and every positive minimum applies.
    while (changed && !open.isEmpty()) {
        changed = false;
        double weight = 0;
        for (auto it = open.cbegin(); it != open.cend(); ++it)
            weight += it.value() > 0 ? it.value() : 1.0;
        for (auto it = open.begin(); it != open.end();) {
            const double share = (it.value() > 0 ? it.value() : 1.0) / weight * space;
            if (share < minimumSectionSize(it.key())) {
                space -= minimumSectionSize(it.key());
                resizeSection(it.key(), minimumSectionSize(it.key()));
                it = open.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
    }
    double weight = 0;
    for (auto it = open.cbegin(); it != open.cend(); ++it)
        weight += it.value() > 0 ? it.value() : 1.0;
    QList<int> sections = open.keys();
    // Hash order is arbitrary; sorting makes the same section, the one with the highest index,
    // absorb the rounding each time.
    std::sort(sections.begin(), sections.end());
    int given = 0;
    for (int i = 0; i < sections.size(); ++i) {
        const int section = sections.at(i);
        const double share = (open.value(section) > 0 ? open.value(section) : 1.0) / weight;
        // Shares are cut to whole pixels and the last section takes the remainder: 200 split 1 to
        // 2 gives 66 and 134, with no gap left.
        const int size = i + 1 == sections.size() ? space - given : int(share * space);
        resizeSection(section, qMax(size, minimumSectionSize(section)));
        given += size;
    }
    m_resizing = false;
}

bool StretchHeaderView::isStretchedLast(int section) const
{
    if (!stretchLastSection())
        return false;
    // Searches from the visual end past hidden sections, since the stretched one is the last that
    // is shown.
    for (int visual = count() - 1; visual >= 0; --visual) {
        const int logical = logicalIndex(visual);
        if (!isSectionHidden(logical))
            return logical == section;
    }
    return false;
}

void StretchHeaderView::keepMinimum(int section, int oldSize, int newSize)
{
    Q_UNUSED(oldSize);
    if (m_resizing || sectionResizeMode(section) != Interactive || isSectionHidden(section))
        return;
    m_userResized.insert(section);
    // The last section stretched over the rest of the view changes with the view, not by a
    // width of its own.
    if (!isStretchedLast(section))
        m_shares.clear();
    // Without a minimum of its own the section gets -1 and is left as it is. With a minimum of 60,
    // a drag to 40 springs back to 60.
    const int minimum = m_minimumSizes.value(section, -1);
    if (minimum > 0 && newSize < minimum && newSize > 0) {
        // resizeSection() emits sectionResized again, and the flag stops that nested call at the
        // top.
        m_resizing = true;
        resizeSection(section, minimum);
        m_resizing = false;
    }
}

} // namespace Quillery
