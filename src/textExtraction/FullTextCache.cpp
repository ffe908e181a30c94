#include "FullTextCache.h"

#include <QFile>

struct FullTextCache::Entry::Data : QSharedData
{
    QFile file;
    QString sha1;
    QVector<int> offsets;
    QString error;
};

FullTextCache::Entry::Entry()
    : d(new Data) // shared by the copies of the entry
{
}

FullTextCache::Entry::Entry(const QString &path)
    : d(new Data) // shared by the copies of the entry
{
    d->file.setFileName(path);
}

FullTextCache::Entry::Entry(const Entry &other) = default;
FullTextCache::Entry &FullTextCache::Entry::operator=(const Entry &other) = default;
FullTextCache::Entry::~Entry() = default;

bool FullTextCache::Entry::isValid() const { return !d->sha1.isEmpty(); }
int FullTextCache::Entry::pageCount() const { return int(d->offsets.size()); }
QString FullTextCache::Entry::pageText(int) { return {}; }
QString FullTextCache::Entry::sha1() const { return d->sha1; }
QString FullTextCache::Entry::error() const { return d->error; }
QString FullTextCache::Entry::path() const { return d->file.fileName(); }
void FullTextCache::Entry::setError(const QString &error) { d->error = error; }
void FullTextCache::Entry::readHeader() {}

FullTextCache::FullTextCache(const QString &root)
    : m_root(root)
{
}

QString FullTextCache::entryPath(const QString &key) const { return m_root + u'/' + key; }
FullTextCache::Entry FullTextCache::find(const QString &key) const { return Entry(entryPath(key)); }
bool FullTextCache::insert(const QString &, const QVector<QString> &) { return false; }
bool FullTextCache::remove(const QString &key) { return QFile::remove(entryPath(key)); }
