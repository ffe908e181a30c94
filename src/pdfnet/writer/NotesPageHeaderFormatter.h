#pragma once

#include "PdfWriterFacade.h"

#include <QCoreApplication>
#include <QSharedPointer>
#include <QString>

namespace PdfAugmenter {

// The head of the first note page: "Annotations", the logo, a grey rule, the document's title
// and its people line.
class NotesPageHeaderFormatter
{
    Q_DECLARE_TR_FUNCTIONS(NotesPageHeaderFormatter)

public:
    NotesPageHeaderFormatter(
        double labelGray, QSharedPointer<PdfWriterFacade> writer, QString title, QString people);

    // y is the label's baseline.
    void writeStartPageHeader(double y);

    // The grey of the rules of the note pages.
    static QColor ruleColor() { return QColor(200, 200, 200, 255); }

private:
    double m_labelGray;
    QSharedPointer<PdfWriterFacade> m_writer;
    QString m_title;
    QString m_people;
};

} // namespace PdfAugmenter
