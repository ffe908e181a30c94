#pragma once

#include <data/records/Document.h>

#include <QList>

#include <memory>

class DataStore;
class Folder;
class QObject;

// The documents and folders generateLibrary writes, made of real words at real frequencies
// (see bench/README.md). The same seed gives the same documents, uuids included: a library
// that gets more documents needs another seed.
class LibraryGenerator final
{
public:
    // The seed of generateLibrary's libraries.
    static constexpr quint32 LibrarySeed = 20'261'213;

    // Reads the real text; null, with what is missing printed, when its files are not there.
    static std::unique_ptr<LibraryGenerator> create(quint32 seed);
    ~LibraryGenerator();

    Document::Pointer nextDocument();
    // A tree of 200 folders under the library, the large "Reading Queue" first. Owned by owner.
    QList<Folder *> makeFolders(DataStore *store, QObject *owner);
    // Files the index-th document of the library: every tenth joins the first folder (up to
    // 10,000), about a third join one or two others.
    void fileDocument(int index, const Document::Pointer &document, const QList<Folder *> &folders);

private:
    LibraryGenerator();
    class Private;
    std::unique_ptr<Private> d;
};
