#pragma once

#include <QString>

// Turns text into file names the file system accepts, keeps names and paths within the length
// limits of the platform and finds a free path for a file to be placed in a folder.
// Stateless; callable from any thread.
class FileNameGenerator
{
public:
    // Bytes of one path component in the local 8-bit encoding.
    static int pathComponentLengthLimit();
    // Characters of a whole path; 0 on an unknown platform.
    static int pathLengthLimit();

    // Cleans the name in place. A name made only of full stops and blanks becomes empty,
    // so a cleaned name can never stand for the folder itself or its parent.
    static void sanitizeFileName(QString *name);
    // Shortens the name to at most maxBytes bytes (140 when maxBytes is outside 1 to 140),
    // keeping its suffix and a trailing "(n)" counter. A suffix longer than the limit stays.
    static QString trimFileNameIfNeeded(const QString &name, int maxBytes);
    // The same for a folder's name, which has no suffix: a full stop in it is a letter like
    // any other. No full stop is left at the end.
    static QString trimFolderNameIfNeeded(const QString &name, int maxBytes);
    // Shortens the path to the path limit and simplifies the blanks of every component.
    static QString trimPathIfNeeded(const QString &path);
    // An absolute path inside path's folder at which the file sourcePath can be placed: path
    // itself (its name shortened and with its blanks simplified), a "name(n).suffix", each
    // either free or an existing file with the same contents, which is then reused. Empty when
    // there is none. The folder keeps its names as given unless the path is beyond the limit.
    static QString generateUniqueFilePath(const QString &path, const QString &sourcePath);
    // The "name(n).suffix" that generateUniqueFilePath() tries for path, for n from 2 up to
    // MaximumNumber; empty when no such path can be made.
    static QString numberedFilePath(const QString &path, int number);
    static constexpr int MaximumNumber = 999;
};
