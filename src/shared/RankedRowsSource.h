#pragma once

#include <functional>
#include <vector>

// A flat model whose rows a proxy above it may put in a column's order itself, from ranks the
// model keeps, in place of a sort of the model's own: the proxy orders the rows in one pass
// where a sort compares each row many times. Implemented beside a QAbstractItemModel.
class RankedRowsSource
{
public:
    virtual ~RankedRowsSource() = default;

    // The model orders its rows by something of its own (a search's scores): the proxy above
    // shows them in the model's order.
    virtual bool ordersRowsItself() const = 0;
    // The model's own order can be made above: rowRanks() and rowLessThan() then give each
    // row's place in that order, whatever the column, no two rows sharing one, and the model
    // leaves its rows unordered while the proxy above orders them (setRowsOrderedAbove).
    virtual bool ranksOwnOrder() const { return false; }
    // While on, the model's own sort keeps its rows in the order they come in (a re-filter
    // brings them in the source's order) and leaves the column's order to the proxy above.
    virtual void setRowsOrderedAbove(bool above) = 0;
    // The place of each row's key in the column's ascending order, the model's sort settings
    // applied; equal keys share a place, and a row whose place is not known has -1.
    virtual std::vector<int> rowRanks(int column) = 0;
    // Whether the left row's key sorts before the right row's in ascending order.
    virtual bool rowLessThan(int column, int left, int right) = 0;
    // Where rowRanks(column) would rank many rows key by key on this thread, the model may
    // have the ranks made elsewhere first: true when it does, and ready is then called from
    // the event loop once they are in; false when they are at hand or quicker made now.
    virtual bool makesRanksLater(int column, const std::function<void()> &ready)
    {
        (void)column;
        (void)ready;
        return false;
    }
};
