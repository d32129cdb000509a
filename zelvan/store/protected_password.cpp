#include "store/protected_password.h"

#include "platform/data_protection.h"
#include "store/store_log.h"

#include <QByteArray>
#include <algorithm>
#include <span>

namespace zelvan::store {

const QString kProtectedPasswordMarker = QStringLiteral("zelvan-protected:1:");

QString protectPassword(platform::DataProtection& protection, const QString& password) {
    if (password.isEmpty())
        return {};
    QByteArray plain = password.toUtf8();
    const std::vector<std::uint8_t> sealed = protection.protect({plain.constData(), std::size_t(plain.size())});
    plain.fill('\0');
    const QByteArray encoded =
        QByteArray(reinterpret_cast<const char*>(sealed.data()), qsizetype(sealed.size())).toBase64();
    return kProtectedPasswordMarker + QString::fromLatin1(encoded);
}

QString restorePassword(platform::DataProtection& protection, const QString& stored) {
    if (!stored.startsWith(kProtectedPasswordMarker))
        return stored;
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kProtectedPasswordMarker.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        qCWarning(lcStore) << "The stored password cannot be restored: its protected form is not Base64.";
        return {};
    }
    try {
        const QByteArray& sealed = decoded.decoded;
        std::string plain = protection.unprotect(
            {reinterpret_cast<const std::uint8_t*>(sealed.constData()), std::size_t(sealed.size())});
        const QString password = QString::fromUtf8(plain.data(), qsizetype(plain.size()));
        std::fill(plain.begin(), plain.end(), '\0');
        return password;
    } catch (const platform::DataProtectionError& error) {
        qCWarning(lcStore) << "The stored password cannot be restored:" << error.what();
        return {};
    }
}

} // namespace zelvan::store
