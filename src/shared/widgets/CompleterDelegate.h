#pragma once

#include "RichTextDelegate.h"

#include <QPointer>

class QCompleter;

// The item painter of a completer's popup: the typed prefix is shown in bold.
class CompleterDelegate : public RichTextDelegate
{
    Q_OBJECT
public:
    // Installs itself on the completer's popup; the completer is not owned.
    explicit CompleterDelegate(QCompleter *completer, QObject *parent = nullptr);

    void highlight(FormattedText *text) const override;

protected:
    // The values offered (tags, keywords, names) are plain text: shown as they are, never read
    // as markup.
    QString richTextForIndex(const QModelIndex &index) const override;

private:
    QPointer<QCompleter> m_completer;
};
