#include "SvmMetadataExtractor.h"

SvmMetadataExtractor::SvmMetadataExtractor(const LibSvmModelInfo &independentModel,
    const LibSvmModelInfo &contextModel)
    : m_independentModel(independentModel)
    , m_contextModel(contextModel)
{
}

SvmMetadataExtractor::~SvmMetadataExtractor() = default;

SvmMetadataExtractor::Result SvmMetadataExtractor::extract(const QString &, FormatStream *) const
{
    return {};
}

QStringList SvmMetadataExtractor::filter(const QStringList &) const
{
    return {};
}

QString SvmMetadataExtractor::filterTitle(const QString &title) const
{
    return title.simplified();
}

bool SvmMetadataExtractor::generateTrainingData(const QString &, const QString &) const
{
    return false;
}
