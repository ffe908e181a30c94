/*
 * Settles the library's directory name at construction, from its setting or newly built from the
 * account, and derives every path from it. The store is needed only in the constructor.
 */
#include "ProfileDataDir.h"

#include "DataStore.h"

#include <quillery/RandUtils.h>
#include <shared/Account.h>
#include <shared/DebugLog.h>
#include <shared/Locations.h>

#include <QDir>

using namespace Qt::StringLiterals;

ProfileDataDir::ProfileDataDir(DataStore *store)
{
    LOG_ASSERT(store, return );
    m_name = store->readSetting(Settings::ProfileDataDir).toString();
    if (m_name.isEmpty()) {
        const Account account = Account::accountFromKey(store->key());
        const QString email = account.email().isEmpty() ? u"profile"_s : account.email();
        // Both parts come from the library's key: each must stay one plain folder name.
        m_name = Locations::safeFileName(account.server()) + u'/' + Locations::safeFileName(email)
            + u'-' + QString::fromLatin1(randomHexSuffix(4));
        // Without this the next construction would draw another suffix and miss the files already
        // stored.
        store->writeSetting(Settings::ProfileDataDir, m_name);
    }
    m_dirPath = Locations::dataLocation() + u'/' + m_name;
}

QString ProfileDataDir::filePath(const QString &fileName) const
{
    // Joining with an empty directory would give a path at the file system root.
    return m_dirPath.isEmpty() ? QString() : m_dirPath + u'/' + fileName;
}

bool ProfileDataDir::mkpath(const QString &relativePath) const
{
    // An empty path would make QDir use the current directory.
    return !m_dirPath.isEmpty() && QDir(m_dirPath).mkpath(relativePath);
}

QByteArray randomHexSuffix(int digits)
{
    return RandUtils::getRandomBytes(digits / 2).toHex();
}
