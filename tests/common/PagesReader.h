#pragma once

#include <oldMetadataExtraction/IFormatReader.h>
#include <oldMetadataExtraction/Line.h>

#include <QSet>
#include <QVector>

// A document's pages of lines held in memory, answering as the PDF reader does: pages count from
// 1, a negative start counts from the page's end, and -1 lines is the whole page.
class PagesReader : public OldClient::IFormatReader
{
public:
    explicit PagesReader(const QVector<QVector<Line>> &pages)
        : m_pages(pages)
    {
    }
    double EstimateNativeness(const QString &) const override { return 1.0; }
    QStringList GetExtensions() const override { return {}; }
    void OpenFile(const QString &) override { }
    void CloseFile() override { }
    QString GetFile() const override { return {}; }
    QVariantMap GetMetaInfo() const override { return {}; }
    QVector<Line> GetLines(unsigned int page, int count, int start) const override
    {
        if (page < 1 || page > static_cast<unsigned int>(m_pages.size()))
            return {};
        m_pagesRead.insert(page);
        const QVector<Line> &lines = m_pages.at(page - 1);
        if (count == -1)
            return lines;
        if (start < 0) {
            if (lines.size() < -start)
                return {};
            start += static_cast<int>(lines.size());
        }
        if (start >= lines.size())
            return {};
        return lines.mid(start, count);
    }
    int GetNumberOfPages() const override { return static_cast<int>(m_pages.size()); }
    QString GetText(unsigned int, bool) const override { return {}; }
    // Whether the page's lines were asked for.
    bool wasRead(unsigned int page) const { return m_pagesRead.contains(page); }

private:
    QVector<QVector<Line>> m_pages;
    mutable QSet<unsigned int> m_pagesRead;
};
