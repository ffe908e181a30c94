#pragma once

#include <QString>

// Asked for the password of a protected PDF file; implemented by the viewer with a dialog.
class PdfPasswordProvider
{
public:
    virtual ~PdfPasswordProvider() = default;
    // Sets *accepted to false when the user cancelled; the text is then ignored.
    virtual QString requestPassword(const QString &path, bool *accepted) = 0;
};
