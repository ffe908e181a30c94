#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

// Keeps secrets (password hash, tokens, proxy password) out of settings files, databases and
// logs: in the desktop keyring, or where no keyring answers, in a file only the user may read
// (0600). Safe from any thread. Keyring calls run on one thread of their own and are given up
// after a timeout, after which the store keeps to the file.
class SecretStore final
{
public:
    enum class Backend { Automatic, Keyring, File };

    // service names the keyring entries; filePath is the fallback file, "secrets.json" in the
    // data directory when empty.
    SecretStore(
        const QString &service, const QString &filePath, Backend backend = Backend::Automatic);
    ~SecretStore();
    SecretStore(const SecretStore &) = delete;
    SecretStore &operator=(const SecretStore &) = delete;

    // The application's store: keyring service "Quillery", file "secrets.json" in the data
    // directory. With QStandardPaths' test mode on, it never uses the keyring.
    static SecretStore *global();

    // Empty when nothing is kept under the name.
    std::optional<QString> value(const QString &name);
    [[nodiscard]] bool setValue(const QString &name, const QString &value);
    [[nodiscard]] bool remove(const QString &name);

    void setKeyringTimeout(int milliseconds);
    // False once the keyring failed or did not answer; the file is used from then on.
    bool usesKeyring() const;
    QString filePath() const;

private:
    enum class KeyringState { Unknown, Available, Unavailable };
    bool keyringUsable() const;
    // Gives up the keyring (unless it is the only backend); returns the text to log.
    QString keyringFailed(const char *operation, const QString &reason);
    QString resolvedFilePath() const;
    // ok is false when the file exists but cannot be read.
    QHash<QString, QString> readFile(bool *ok) const;
    bool writeFile(const QHash<QString, QString> &values) const;
    std::optional<QString> fileValue(const QString &name, bool *ok) const;
    bool setFileValue(const QString &name, const std::optional<QString> &value) const;

    mutable QMutex m_mutex;
    QString m_service;
    mutable QString m_filePath;
    Backend m_backend;
    KeyringState m_keyringState = KeyringState::Unknown;
    int m_timeout = 5000;
    QHash<QString, std::optional<QString>> m_cache;
};
