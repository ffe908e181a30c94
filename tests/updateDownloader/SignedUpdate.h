/*
 * Builds in memory what an update server would offer. A list of File entries becomes an XML script
 * whose sizes and hashes are computed from the contents, and sign() makes a signature over the
 * script's bytes. The signature fits only those exact bytes, so a test that serves anything else
 * under it has a spoiled update.
 */
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QString>

#include <sodium.h>
#include <utility>

// An update as its publisher makes one: an Ed25519 key pair of the test's own, a script listing
// files with their hashes, and the script's detached signature.
namespace SignedUpdate {

struct KeyPair
{
    QByteArray publicKey;
    QByteArray secretKey;
};

inline KeyPair makeKeyPair()
{
    // Both keys stay empty if libsodium cannot start. Calling this again is fine, since
    // sodium_init() returns 1, not an error, once it has been initialised.
    KeyPair pair;
    if (sodium_init() < 0)
        return pair;
    pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(pair.publicKey.data()),
        reinterpret_cast<unsigned char *>(pair.secretKey.data()));
    return pair;
}

// Needs a filled key pair: libsodium reads the full length of the secret key and is not told the
// array's size. The length output is left out because these signatures have a fixed size.
inline QByteArray sign(const QByteArray &data, const KeyPair &key)
{
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
        reinterpret_cast<const unsigned char *>(data.constData()),
        static_cast<unsigned long long>(data.size()),
        reinterpret_cast<const unsigned char *>(key.secretKey.constData()));
    return signature;
}

struct File
{
    File(QString name, QByteArray content, QString source = {}, QString target = {},
        int permissions = 0x7755)
        : name(std::move(name))
        , content(std::move(content))
        , source(std::move(source))
        , target(std::move(target))
        , permissions(permissions)
    {
    }

    QString name;
    QByteArray content;
    QString source; // empty: beside the script
    QString target; // set: a link entry
    int permissions = 0x7755;
};

inline QString hex(const QByteArray &content, QCryptographicHash::Algorithm algorithm)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, algorithm).toHex());
}

inline QByteArray script(const QList<File> &files, const QStringList &dependencies = {})
{
    QString xml = QStringLiteral("<update><targetVersion>2.0.0</targetVersion><dependencies>");
    for (const QString &dependency : dependencies)
        xml += QStringLiteral("<file>%1</file>").arg(dependency.toHtmlEscaped());
    xml += QStringLiteral("</dependencies><install>");
    for (const File &file : files) {
        xml += QStringLiteral("<file><name>%1</name>").arg(file.name.toHtmlEscaped());
        // A link entry carries its target only; size, hashes and permissions are written for real
        // files.
        if (!file.target.isEmpty()) {
            xml += QStringLiteral("<target>%1</target>").arg(file.target.toHtmlEscaped());
        } else {
            // Each arg() call fills the lowest markers still open: size, then both hashes, then
            // permissions. The permissions are written in decimal, so the default 0x7755 appears
            // as 30549.
            xml += QStringLiteral("<size>%1</size><hash>%2</hash><sha256>%3</sha256>"
                                  "<permissions>%4</permissions>")
                       .arg(file.content.size())
                       .arg(hex(file.content, QCryptographicHash::Sha1),
                           hex(file.content, QCryptographicHash::Sha256))
                       .arg(file.permissions);
            if (!file.source.isEmpty())
                xml += QStringLiteral("<source>%1</source>").arg(file.source.toHtmlEscaped());
        }
        xml += QStringLiteral("</file>");
    }
    xml += QStringLiteral("</install></update>");
    return xml.toUtf8();
}

} // namespace SignedUpdate
