#pragma once

class QDropEvent;

// What a web view asks when something is dragged onto it. The library's drop handlers implement
// it; the views stand below them and know only this.
class ViewDropHandler
{
public:
    virtual ~ViewDropHandler() = default;
    // Whether the drag may be dropped here.
    virtual bool acceptsDrag(QDropEvent *event) const = 0;
    // Performs the drop; true when it was taken.
    virtual bool takeDrop(QDropEvent *event) const = 0;
};
