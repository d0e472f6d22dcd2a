#pragma once

#include <QByteArray>
#include <QString>

/// Checks the detached Ed25519 signature `signatureFile` (64 bytes) of the whole file
/// `package` against `publicKey` (32 bytes). Returns an empty text when the signature holds,
/// else why not ("no key", "no signature", "wrong signature"...).
QString VerifyPackageSignature(const QString& package, const QString& signatureFile, const QByteArray& publicKey);
