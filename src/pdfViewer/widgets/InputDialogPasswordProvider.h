#pragma once

#include <pdfnet/PdfPasswordProvider.h>

#include <QPointer>
#include <QWidget>

// Asks for the password of a protected PDF file with a modal input dialog over the parent. The
// text is handed to the backend and kept nowhere else. GUI thread.
class InputDialogPasswordProvider final : public PdfPasswordProvider
{
public:
    explicit InputDialogPasswordProvider(QWidget *parent);

    // The file name is not shown. An empty text confirmed is returned with *ok true.
    QString requestPassword(const QString &fileName, bool *ok) override;

private:
    QPointer<QWidget> m_parent;
};
