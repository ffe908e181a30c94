// A command-line client of the real sync libraries, for tests that run several against one
// web-service stand-in: opens an account's library in a data directory, applies scripted edits,
// synchronises and prints the library as JSON on stdout.
//
//   syncClient --data DIR --server URL --email E --password-hash H
//              [--script FILE] [--op JSON]... [--sync full|push|none] [--resolve local|web]
//              [--timeout SECONDS] [--edits-during FILE] [--skip-gone] [--print]
//
// --edits-during FILE applies the edits of FILE (a JSON array as a script holds) while the run
// goes on, once the file is there, and renames it to FILE.done.
//
// --skip-gone passes over the edits that name a document, folder or note no longer there, or
// move a folder below itself, as a user no longer can make them; those of --edits-during always.
//
// --resolve answers the conflict dialogs of documents and sticky notes, keeping the local or the
// web service's values; without it conflicts stay, as when the user cancels.
//
// A script is a JSON array of edits, applied in order after the library opened; each --op is one
// edit. Edits name documents by "doc" (a UUID or, failing that, a title) and folders by "folder"
// (a name). Kinds:
//   {"op": "addDocument", "uuid": U, "fields": {"TitleField": T, ...}, "tags": [...]}
//   {"op": "editDocument", "doc": D, "fields": {...}}   (null removes a field)
//   {"op": "removeDocument", "doc": D}
//   {"op": "tag", "doc": D, "add": [...], "remove": [...]}
//   {"op": "linkFolder" | "unlinkFolder", "doc": D, "folder": F}
//   {"op": "createFolder", "name": N, "parent": F, "group": G (a top folder's; the library's)}
//   {"op": "renameFolder", "folder": F, "name": N}
//   {"op": "removeFolder", "folder": F}   {"op": "moveFolder", "folder": F, "parent": F}
//   {"op": "describeFolder", "folder": F, "description": D}
//   {"op": "attachFile", "doc": D, "path": P}   {"op": "detachFile", "doc": D, "hash": HASH}
//   {"op": "addNote", "doc": D, "uuid": U, "note": T, "file": HASH}
//   {"op": "editNote", "uuid": U, "note": T}   {"op": "removeAnnotation", "uuid": U}
// Exits 0 on success; 1 for bad arguments or edits, 2 when the library does not open, 3 when
// the run failed, was stopped or timed out, each with a message on stderr. Each notice the
// program's window would show (the run's errors, the server's messages) goes to stderr as
// "syncClient: notice: TEXT"; a run that did not end well adds "syncClient: the run stopped:
// TEXT" with the notice of the step that stopped it.
#include "LibraryTestSupport.h"

#include <common/webservice/LoopbackTls.h>
#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/SharedGroup.h>
#include <data/store/AnnotationService.h>
#include <data/store/StickyNoteConflictResolver.h>
#include <localData/PdfNote.h>
#include <quillery/Uuid.h>
#include <quillery/Version.h>
#include <shared/Account.h>
#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>
#include <shared/Settings.h>
#include <shared/SqliteQuery.h>
#include <sync/DocumentConflictResolver.h>
#include <sync/RemoteDataStore.h>
#include <sync/SyncNotification.h>
#include <sync/SyncQueue.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QStandardPaths>
#include <QTimeZone>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(int code, const QString &message)
{
    std::fprintf(stderr, "syncClient: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::_Exit(code);
}

QMetaEnum fieldEnum()
{
    return QMetaEnum::fromType<Document::Field>();
}

Document::Field fieldFromName(const QString &name)
{
    bool ok = false;
    const int value = fieldEnum().keyToValue(name.toLatin1().constData(), &ok);
    if (!ok)
        fail(1, u"unknown field %1"_s.arg(name));
    return Document::Field(value);
}

// Fields the library keeps for itself, left out of the printed documents.
bool isBookkeeping(Document::Field field)
{
    switch (field) {
    case Document::AddedField:
    case Document::ModifiedField:
    case Document::LastUpdateField:
    case Document::FilesField:
    case Document::TagsField:
    case Document::UuidField:
    case Document::ConfirmedField:
    case Document::ReadField:
    case Document::FavouriteField:
    case Document::PrivacyField:
    case Document::ImporterField:
        return true;
    default:
        return field >= Document::LastField || field < Document::TypeField;
    }
}

QJsonValue valueToJson(const QVariant &value)
{
    if (value.canConvert<QStringList>() && value.typeId() != QMetaType::QString)
        return QJsonArray::fromStringList(value.toStringList());
    return QJsonValue::fromVariant(value).isNull() ? QJsonValue(value.toString())
                                                    : QJsonValue::fromVariant(value);
}

class Client : public QObject
{
public:
    Client(const QCommandLineParser &args)
        : m_args(args)
    {
    }

    void start()
    {
        const QUrl server(m_args.value(u"server"_s));
        if (!server.isValid() || m_args.value(u"email"_s).isEmpty())
            fail(1, u"--server and --email are needed"_s);
        const Account account(
            m_args.value(u"email"_s), m_args.value(u"password-hash"_s), server);
        m_store = std::make_unique<RemoteDataStore>(
            m_args.value(u"data"_s), account, nullptr, nullptr, nullptr);
        connect(m_store.get(), &LocalDataStore::opened, this, [this](bool ok) {
            if (!ok || !m_store->isOpen())
                fail(2, u"the library did not open (error %1)"_s.arg(m_store->openError()));
            opened();
        });
        connect(m_store.get(), &RemoteDataStore::error, this,
            [this](const RemoteMessage &message, const QString &debug, int severity) {
                m_errors.append(u"severity %1: %2"_s.arg(severity).arg(debug));
                if (severity != RemoteDataStore::NonFatalError) {
                    m_failed = true;
                    m_failure = message.text;
                }
            });
        // What the window shows: a run's errors as notices or dialogs, and the server's messages,
        // which may only inform.
        connect(m_store.get(), &RemoteDataStore::firstError, this,
            [this](SyncNotification *notification) {
                const std::unique_ptr<SyncNotification> owned(notification);
                notice(owned->text());
            });
        connect(m_store.get(), &RemoteDataStore::showMessage, this,
            [this](const NotificationTemplateMap::NotificationTemplate &message) {
                notice(message.text);
            });
        // A step starts or ends: the notices before it are not what stops a run now.
        connect(m_store.get(), &RemoteDataStore::progressChanged, this,
            [this] { m_stepNotices.clear(); });
        connect(m_store.get(), &RemoteDataStore::conflictResolutionRequested, this,
            [this](DocumentConflictResolver *resolver) { resolve(resolver); },
            Qt::DirectConnection);
        connect(m_store.get(), &RemoteDataStore::synchronising, this,
            [this](bool running, SynchronizeJob *) {
                std::fprintf(stderr, "syncClient: run %s\n", running ? "started" : "ended");
                if (running) {
                    m_started = true;
                    return;
                }
                // A run the server stopped with a message of its own sends no error.
                if (m_store->syncQueue()->lastRunStopped())
                    m_stopped = true;
                if (m_started)
                    finish();
            });
    }

private:
    void notice(const QString &text)
    {
        std::fprintf(stderr, "syncClient: notice: %s\n", qPrintable(text));
        m_stepNotices.append(text);
    }

    void opened()
    {
        connect(m_store->annotationService(), &AnnotationService::conflictResolutionRequested, this,
            [this](StickyNoteConflictResolver *resolver) { resolveNotes(resolver); },
            Qt::DirectConnection);
        QJsonArray edits;
        if (m_args.isSet(u"script"_s)) {
            QFile file(m_args.value(u"script"_s));
            if (!file.open(QIODevice::ReadOnly))
                fail(1, u"cannot read %1"_s.arg(file.fileName()));
            edits = QJsonDocument::fromJson(file.readAll()).array();
        }
        for (const QString &op : m_args.values(u"op"_s)) {
            QJsonParseError error;
            const QJsonDocument parsed = QJsonDocument::fromJson(op.toUtf8(), &error);
            if (!parsed.isObject())
                fail(1, u"--op is not a JSON object: %1"_s.arg(error.errorString()));
            edits.append(parsed.object());
        }
        applyAll(edits, m_args.isSet(u"skip-gone"_s));
        m_store->savePendingModifications();
        m_store->commitAutoTransaction();

        const QString mode = m_args.value(u"sync"_s);
        if (mode == "none"_L1 || mode.isEmpty()) {
            finish();
            return;
        }
        if (m_args.isSet(u"edits-during"_s)) {
            // Edits made while the run goes on, as a user makes them: taken once the file is
            // there, which is then renamed to FILE.done.
            auto *poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, [this, poll] {
                if (m_finished) {
                    poll->stop(); // too late: the run has ended and the library is closed
                    return;
                }
                QFile file(m_args.value(u"edits-during"_s));
                if (!file.exists() || !file.open(QIODevice::ReadOnly))
                    return;
                poll->stop();
                const QJsonArray later = QJsonDocument::fromJson(file.readAll()).array();
                file.close();
                // The run may have taken away what an edit names, as the user would have
                // seen it go.
                applyAll(later, true);
                m_store->savePendingModifications();
                file.rename(file.fileName() + u".done"_s);
            });
            poll->start(20);
        }
        const int timeout = m_args.value(u"timeout"_s).toInt();
        QTimer::singleShot((timeout > 0 ? timeout : 120) * 1000, this,
            [] { fail(3, u"the run did not end in time"_s); });
        std::fprintf(stderr, "syncClient: %s run, key %s, syncing %d\n", qPrintable(mode),
            qPrintable(m_store->account().databaseKey()), int(m_store->isSyncing()));
        if (mode == "full"_L1)
            m_store->syncAll();
        else if (mode == "push"_L1)
            m_store->pushSync();
        else
            fail(1, u"--sync is full, push or none"_s);
        // A run with nothing to do may end without starting.
        QTimer::singleShot(2000, this, [this] {
            if (!m_started && !m_store->isSyncing())
                finish();
        });
    }

    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_store->savePendingModifications();
        m_store->commitAutoTransaction();
        if (m_args.isSet(u"print"_s)) {
            const QByteArray text = QJsonDocument(library()).toJson(QJsonDocument::Indented);
            std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
            std::fflush(stdout);
        }
        for (const QString &error : std::as_const(m_errors))
            std::fprintf(stderr, "syncClient: %s\n", qPrintable(error));
        const bool failed = m_failed || m_stopped;
        if (failed) {
            // The notice of the step that stopped the run, else the error's own words.
            QString reason = m_stepNotices.isEmpty() ? m_failure : m_stepNotices.last();
            if (reason.isEmpty())
                reason = u"no reason given"_s;
            std::fprintf(stderr, "syncClient: the run stopped: %s\n", qPrintable(reason));
        }
        m_store.reset();
        QCoreApplication::exit(failed ? 3 : 0);
    }

    void resolve(DocumentConflictResolver *resolver)
    {
        const QString keep = m_args.value(u"resolve"_s);
        if (keep != "local"_L1 && keep != "web"_L1)
            return; // left for a later run, as a cancelled dialog leaves them
        const QList<int> ids = resolver->documentsWithConflicts();
        for (int id : ids) {
            const DocumentConflictResolver::ConflictData data = resolver->fetchConflictData(id);
            DocumentConflictResolver::FieldValues values;
            for (const auto &conflict : data.conflictValues) {
                values.append(keep == "web"_L1
                        ? conflict
                        : qMakePair(conflict.first, data.currentValues.value(conflict.first)));
            }
            resolver->resolveConflict(id, values);
        }
    }

    void resolveNotes(StickyNoteConflictResolver *resolver)
    {
        const QString keep = m_args.value(u"resolve"_s);
        if (keep != "local"_L1 && keep != "web"_L1)
            return;
        const QStringList uuids = resolver->conflictingUuids();
        for (const QString &uuid : uuids) {
            const StickyNoteConflictResolver::ConflictData data = resolver->conflictData(uuid);
            if (keep == "web"_L1 && data.localNote && data.serverNote)
                data.localNote->setNote(data.serverNote->note());
            resolver->setResolved(uuid);
        }
    }

    QList<Document::Pointer> allDocuments() const
    {
        QList<Document::Pointer> documents;
        for (Group *group : m_store->groups())
            documents += group->documents();
        return documents;
    }

    Folder *findFolder(const QString &name) const
    {
        const QList<Folder *> folders = m_store->allFolders();
        for (Folder *folder : folders) {
            if (folder->name() == name)
                return folder;
        }
        return nullptr;
    }

    void applyAll(const QJsonArray &edits, bool skipGone)
    {
        for (const QJsonValue &edit : edits) {
            if (!skipGone || targetsThere(edit.toObject())) {
                apply(edit.toObject());
                continue;
            }
            std::fprintf(stderr, "syncClient: gone meanwhile: %s\n",
                QJsonDocument(edit.toObject()).toJson(QJsonDocument::Compact).constData());
        }
    }

    // Whether what the edit names is still there, and a folder it moves can go where it says.
    bool targetsThere(const QJsonObject &edit) const
    {
        const QString op = edit.value(u"op"_s).toString();
        if (edit.contains(u"doc"_s) && !findDocument(edit))
            return false;
        if (edit.contains(u"group"_s) && !findGroup(edit.value(u"group"_s).toString()))
            return false;
        Folder *moved = nullptr;
        if (edit.contains(u"folder"_s) && !(moved = findFolder(edit.value(u"folder"_s).toString())))
            return false;
        const QString parentName = edit.value(u"parent"_s).toString();
        Folder *parent = parentName.isEmpty() ? nullptr : findFolder(parentName);
        if (!parentName.isEmpty() && !parent)
            return false;
        if (op == "moveFolder"_L1) {
            for (Folder *up = parent; up; up = up->parentFolder()) {
                if (up == moved)
                    return false;
            }
        }
        if ((op == "editNote"_L1 || op == "removeAnnotation"_L1)
            && !m_store->annotationService()->fetch(uuidOf(edit)))
            return false;
        return true;
    }

    Document::Pointer findDocument(const QJsonObject &edit) const
    {
        const QString key = edit.value(u"doc"_s).toString();
        bool isUuid = false;
        const Quillery::Uuid uuid = Quillery::Uuid::fromString(key, &isUuid);
        const QList<Document::Pointer> documents = allDocuments();
        for (const Document::Pointer &document : documents) {
            if ((isUuid && document->uuid() == uuid.toString())
                || document->fieldValue<QString>(Document::TitleField) == key)
                return document;
        }
        return {};
    }

    Document::Pointer document(const QJsonObject &edit) const
    {
        if (const Document::Pointer found = findDocument(edit))
            return found;
        fail(1, u"no document %1"_s.arg(edit.value(u"doc"_s).toString()));
    }

    // The group of this name, the personal library without one.
    Group *findGroup(const QString &name) const
    {
        if (name.isEmpty())
            return m_store->libraryGroup();
        for (Group *group : m_store->groups()) {
            if (group->data(Qt::DisplayRole).toString() == name)
                return group;
        }
        return nullptr;
    }

    Group *group(const QString &name) const
    {
        if (Group *found = findGroup(name))
            return found;
        fail(1, u"no group %1"_s.arg(name));
    }

    Folder *folder(const QString &name) const
    {
        if (Folder *found = findFolder(name))
            return found;
        fail(1, u"no folder %1"_s.arg(name));
    }

    Annotation::Pointer annotation(const QString &uuid) const
    {
        const Annotation::Pointer found
            = m_store->annotationService()->fetch(uuidOf({ { u"uuid"_s, uuid } }));
        if (!found)
            fail(1, u"no annotation %1"_s.arg(uuid));
        return found;
    }

    // The UUID an edit gives, written as the library writes its own; a new one when none.
    static QString uuidOf(const QJsonObject &edit)
    {
        const QString given = edit.value(u"uuid"_s).toString();
        bool ok = false;
        const Quillery::Uuid uuid = Quillery::Uuid::fromString(given, &ok);
        if (!given.isEmpty() && !ok)
            fail(1, u"not a UUID: %1"_s.arg(given));
        return (ok ? uuid : Quillery::Uuid::createUuid()).toString();
    }

    static void setFields(const Document::Pointer &document, const QJsonObject &fields)
    {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const Document::Field field = fieldFromName(it.key());
            if (it.value().isNull())
                document->setFieldValue(field, QVariant());
            else if (it.value().isArray())
                document->setFieldValue(field, it.value().toVariant().toStringList());
            else
                document->setFieldValue(field, it.value().toVariant());
        }
    }

    void apply(const QJsonObject &edit)
    {
        const QString op = edit.value(u"op"_s).toString();
        if (op == "addDocument"_L1) {
            const Document::Pointer document = Document::create(uuidOf(edit));
            setFields(document, edit.value(u"fields"_s).toObject());
            const QStringList tags = edit.value(u"tags"_s).toVariant().toStringList();
            if (!tags.isEmpty())
                document->setTags(tags);
            group(edit.value(u"group"_s).toString())->addDocument(document);
        } else if (op == "editDocument"_L1) {
            setFields(document(edit), edit.value(u"fields"_s).toObject());
        } else if (op == "removeDocument"_L1) {
            m_store->removeDocuments({ document(edit) });
        } else if (op == "tag"_L1) {
            const Document::Pointer doc = document(edit);
            QStringList tags = doc->tags();
            for (const QVariant &tag : edit.value(u"remove"_s).toVariant().toList())
                tags.removeAll(tag.toString());
            for (const QVariant &tag : edit.value(u"add"_s).toVariant().toList()) {
                if (!tags.contains(tag.toString()))
                    tags.append(tag.toString());
            }
            doc->setTags(tags);
        } else if (op == "linkFolder"_L1) {
            document(edit)->addToFolder(folder(edit.value(u"folder"_s).toString()));
        } else if (op == "unlinkFolder"_L1) {
            document(edit)->removeFromFolder(folder(edit.value(u"folder"_s).toString()));
        } else if (op == "createFolder"_L1) {
            const QString parentName = edit.value(u"parent"_s).toString();
            Folder *parent = parentName.isEmpty() ? nullptr : folder(parentName);
            auto *created = new Folder(
                edit.value(u"name"_s).toString(), parent, m_store.get(), m_store.get());
            if (!parent)
                group(edit.value(u"group"_s).toString())->addFolder(created);
        } else if (op == "createGroup"_L1) {
            // As the sidebar's New Group makes one.
            auto *created = new SharedGroup(
                edit.value(u"name"_s).toString(), m_store->libraryGroup(), m_store.get(), nullptr);
            created->setSyncPolicy(SyncedFilter::SyncAllFiles);
            m_store->addGroup(created);
        } else if (op == "renameGroup"_L1) {
            group(edit.value(u"group"_s).toString())->rename(edit.value(u"name"_s).toString());
        } else if (op == "removeGroup"_L1) {
            group(edit.value(u"group"_s).toString())->remove();
        } else if (op == "renameFolder"_L1) {
            folder(edit.value(u"folder"_s).toString())->rename(edit.value(u"name"_s).toString());
        } else if (op == "moveFolder"_L1) {
            // As a drop in the sidebar moves it: under the folder named "parent", or to the top
            // of its group without one.
            const QString parentName = edit.value(u"parent"_s).toString();
            if (!folder(edit.value(u"folder"_s).toString())
                     ->setParentFolder(parentName.isEmpty() ? nullptr : folder(parentName)))
                fail(1, u"the folder cannot move there"_s);
        } else if (op == "removeFolder"_L1) {
            folder(edit.value(u"folder"_s).toString())->remove();
        } else if (op == "describeFolder"_L1) {
            folder(edit.value(u"folder"_s).toString())
                ->setDescription(edit.value(u"description"_s).toString());
        } else if (op == "attachFile"_L1) {
            const Document::Pointer doc = document(edit);
            QFile file(edit.value(u"path"_s).toString());
            if (!file.open(QIODevice::ReadOnly))
                fail(1, u"cannot read %1"_s.arg(file.fileName()));
            const QString hash = Document::generateHash(&file);
            QList<DocumentFile> files = doc->files();
            files.append(DocumentFile(hash, QUrl::fromLocalFile(file.fileName()), QUrl()));
            doc->setFiles(files);
        } else if (op == "detachFile"_L1) {
            const Document::Pointer doc = document(edit);
            // As the details pane removes it: the file stays in the list, marked unlinked.
            QList<DocumentFile> files = doc->files();
            for (DocumentFile &file : files) {
                if (file.hash().compare(edit.value(u"hash"_s).toString(), Qt::CaseInsensitive) == 0)
                    file.setUnlinked(true);
            }
            doc->setFiles(files);
        } else if (op == "addNote"_L1) {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            const Annotation::Pointer note(new PdfNote(PdfPoint(1, QPointF(50, 60)),
                edit.value(u"file"_s).toString(), QString(), now, now,
                uuidOf(edit), edit.value(u"note"_s).toString(),
                Annotation::Linked));
            if (!m_store->annotationService()->addAnnotation(document(edit), note))
                fail(1, u"the note was not added"_s);
        } else if (op == "editNote"_L1) {
            const Annotation::Pointer found = annotation(edit.value(u"uuid"_s).toString());
            found->setNote(edit.value(u"note"_s).toString());
            found->setModificationTime(QDateTime::currentDateTimeUtc());
            found->save();
        } else if (op == "removeAnnotation"_L1) {
            annotation(edit.value(u"uuid"_s).toString())->unlink();
        } else {
            fail(1, u"unknown edit %1"_s.arg(op));
        }
    }

    QJsonObject library() const
    {
        QJsonArray documents;
        QList<Document::Pointer> all = allDocuments();
        std::sort(all.begin(), all.end(), [](const auto &a, const auto &b) {
            return a->uuid() < b->uuid();
        });
        for (const Document::Pointer &document : std::as_const(all)) {
            QJsonObject fields;
            const Document::FieldList list = document->fieldList();
            for (const auto &[field, value] : list) {
                if (isBookkeeping(field) || document->isEmptyString(value))
                    continue;
                fields.insert(QString::fromLatin1(fieldEnum().valueToKey(field)),
                    valueToJson(value));
            }
            QStringList tags = document->tags();
            tags.sort();
            QStringList folders;
            for (Folder *folder : document->folders())
                folders.append(folder->name());
            folders.sort();
            QJsonArray files;
            const QList<DocumentFile> documentFiles = document->files();
            for (const DocumentFile &file : documentFiles) {
                files.append(QJsonObject { { u"hash"_s, file.hash() },
                    { u"present"_s, file.isLocalFilePresent() },
                    { u"unlinked"_s, file.isUnlinked() } });
            }
            QJsonArray annotations;
            QList<Annotation::Pointer> held
                = m_store->annotationService()->annotationsForDocument(document->id()).values();
            std::sort(held.begin(), held.end(),
                [](const auto &a, const auto &b) { return a->uuid() < b->uuid(); });
            for (const Annotation::Pointer &annotation : std::as_const(held)) {
                annotations.append(QJsonObject { { u"uuid"_s, annotation->uuid() },
                    { u"type"_s, int(annotation->type()) }, { u"note"_s, annotation->note() },
                    { u"file"_s, annotation->fileHash() } });
            }
            documents.append(QJsonObject { { u"uuid"_s, document->uuid() },
                { u"group"_s,
                    document->group() ? document->group()->data(Qt::DisplayRole).toString()
                                      : QString() },
                { u"synced"_s, m_store->remoteIdFromDocument(document) != 0 },
                { u"fields"_s, fields }, { u"tags"_s, QJsonArray::fromStringList(tags) },
                { u"folders"_s, QJsonArray::fromStringList(folders) }, { u"files"_s, files },
                { u"annotations"_s, annotations },
                { u"starred"_s, document->fieldValue<bool>(Document::FavouriteField) },
                { u"read"_s, document->fieldValue<bool>(Document::ReadField) },
                { u"trashed"_s, document->fieldValue<bool>(Document::DeletionPendingField) } });
        }
        QJsonArray folders;
        QList<Folder *> allFolders = m_store->allFolders();
        std::sort(allFolders.begin(), allFolders.end(),
            [](Folder *a, Folder *b) { return a->name() < b->name(); });
        for (Folder *folder : std::as_const(allFolders)) {
            auto *parent = qobject_cast<Folder *>(folder->parentFilter());
            folders.append(QJsonObject { { u"name"_s, folder->name() },
                { u"uuid"_s, folder->uuid().toString(Quillery::Uuid::WithoutBraces) },
                { u"parent"_s, parent ? parent->name() : QString() },
                { u"description"_s, folder->description() } });
        }
        QStringList groups;
        for (Group *group : m_store->groups())
            groups.append(group->data(Qt::DisplayRole).toString());
        groups.sort();
        // Whether the run left the library marked for repair at the next start.
        bool needsRepair = false;
        SqliteQuery query(m_store->database());
        if (query.prepare(u"SELECT value FROM SchemaVersion WHERE key = 'needsRepair'"_s)
            && query.exec() && query.next())
            needsRepair = query.value(0).toInt() != 0;
        return QJsonObject { { u"documents"_s, documents }, { u"folders"_s, folders },
            { u"groups"_s, QJsonArray::fromStringList(groups) },
            { u"errors"_s, QJsonArray::fromStringList(m_errors) },
            { u"needsRepair"_s, needsRepair } };
    }

    const QCommandLineParser &m_args;
    std::unique_ptr<RemoteDataStore> m_store;
    QStringList m_errors;
    QStringList m_stepNotices; // those since the last step started or ended
    QString m_failure; // the words of the last error that failed the run
    bool m_failed = false;
    bool m_stopped = false;
    bool m_started = false;
    bool m_finished = false;
};

// --plain: adds the documents of the addDocument edits to the account's library opened as a
// plain local library, as one made before it ever synchronised, and exits.
int writePlainLibrary(const QCommandLineParser &args)
{
    const Account account(
        args.value(u"email"_s), args.value(u"password-hash"_s), QUrl(args.value(u"server"_s)));
    LocalDataStore store;
    QEventLoop opening;
    QObject::connect(&store, &LocalDataStore::opened, &opening, &QEventLoop::quit);
    store.open(args.value(u"data"_s), account.databaseKey());
    opening.exec();
    if (!store.isOpen() || store.groups().isEmpty())
        fail(2, u"the plain library did not open"_s);
    for (const QString &op : args.values(u"op"_s)) {
        const QJsonObject edit = QJsonDocument::fromJson(op.toUtf8()).object();
        if (edit.value(u"op"_s).toString() != "addDocument"_L1)
            fail(1, u"a plain library takes addDocument edits only"_s);
        const Document::Pointer document = Document::create(
            Quillery::Uuid::fromString(edit.value(u"uuid"_s).toString()).toString());
        const QJsonObject fields = edit.value(u"fields"_s).toObject();
        document->setFieldValue(Document::TitleField, fields.value(u"TitleField"_s).toString());
        store.groups().first()->addDocument(document);
    }
    store.savePendingModifications();
    store.commitAutoTransaction();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // No window is shown: the program needs no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Named to the service as the program is: by the User-Agent header and the version item of
    // every call.
    const Version version(QString::fromLatin1(QUILLERY_VERSION));
    QCoreApplication::setApplicationName(u"Quillery Desktop"_s);
    QCoreApplication::setApplicationVersion(u"%1.%2"_s.arg(version.major()).arg(version.minor()));
    // Into the home the test gives the client, not the working folder, which is the build
    // folder's.
    if (auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog()))
        log->setLogFilePath(QDir::homePath() + u"/log"_s);
    QCommandLineParser parser;
    for (const char *name : { "data", "server", "email", "password-hash", "script", "op", "sync",
             "resolve", "timeout", "edits-during" })
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), u"value"_s));
    parser.addOption(QCommandLineOption(u"print"_s));
    parser.addOption(QCommandLineOption(u"plain"_s));
    parser.addOption(QCommandLineOption(u"skip-gone"_s));
    parser.process(app);
    if (!parser.isSet(u"data"_s))
        fail(1, u"--data is needed"_s);
    if (!LoopbackTls::trustAuthority())
        fail(1, u"the test authority cannot be read"_s);
    registerLibraryTypes();

    if (parser.isSet(u"plain"_s))
        return writePlainLibrary(parser);
    Client client(parser);
    client.start();
    return app.exec();
}
