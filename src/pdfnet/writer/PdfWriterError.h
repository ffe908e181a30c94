#pragma once

#include <stdexcept>
#include <string>

namespace PdfAugmenter {

// What the annotated-PDF writer throws when it cannot read, draw into or write a PDF. The text is
// for the log; callers tell the user in their own words.
class PdfWriterError final : public std::runtime_error
{
public:
    explicit PdfWriterError(const std::string &what)
        : std::runtime_error(what)
    {
    }
};

} // namespace PdfAugmenter
