#pragma once

// What the page widget asks of the one who owns it (the viewer tab): whether the user may
// annotate the open file.
class Annotator
{
public:
    virtual ~Annotator() = default;
    virtual bool canAnnotateDocument() const = 0;
};
