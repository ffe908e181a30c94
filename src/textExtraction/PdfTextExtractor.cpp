#include "PdfTextExtractor.h"

using namespace Qt::StringLiterals;

class PdfTextExtractorPrivate
{
};

PdfTextExtractor::PdfTextExtractor()
    : d(std::make_unique<PdfTextExtractorPrivate>())
{
}

PdfTextExtractor::~PdfTextExtractor() = default;

void PdfTextExtractor::setDevice(QIODevice *device)
{
    TextExtractor::setDevice(device);
}

int PdfTextExtractor::pageCount() const
{
    return 0;
}

bool PdfTextExtractor::extractText(QTextStream *, int, int, ExtractFlags, FormatStream *)
{
    return false;
}

QString PdfTextExtractor::extractorName() const
{
    return u"pdf"_s;
}

QVector<OldClient::Line> PdfTextExtractor::GetLines(int, int, int, bool)
{
    return {};
}

int PdfTextExtractor::wordFormat(const OldClient::Word &) const
{
    return 0;
}

void PdfTextExtractor::closeDocument() { }

void PdfTextExtractor::expandLigatures(QString *) { }
