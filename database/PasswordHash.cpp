/*
 * Hashes and checks passwords with libsodium's crypto_pwhash_str, behind one shared, lazily run
 * library initialisation. hashPassword chooses minimal or interactive limits and returns the hash
 * text, which carries its own salt and limits; verifyPassword screens the stored text before
 * libsodium compares it.
 */
#include "database/PasswordHash.h"

#include <QByteArray>
#include <sodium.h>
#include <stdexcept>

namespace db {

namespace {

void ensureSodium()
{
    // The static runs sodium_init once, on the first call; a negative result makes this and every
    // later call throw.
    static const int ready = sodium_init();
    if (ready < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

QString hashPassword(const QString &plain, HashCost cost)
{
    const bool minimal = cost == HashCost::Minimal;
    ensureSodium();
    const QByteArray bytes = plain.toUtf8();
    // Sized for the longest hash text plus its terminating zero, which fromLatin1 below stops at.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("password hashing failed (out of memory)");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &stored, const QString &plain)
{
    ensureSodium();
    // A fixed-width column may hand the text back padded with blanks.
    const QString text = stored.trimmed();
    // toLatin1 replaces characters outside Latin-1, so the round-trip comparison below refuses
    // such text.
    const QByteArray hash = text.toLatin1();
    // The stored text must fit the hash buffer with its terminating zero.
    if (hash.isEmpty() || hash.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES)
        || hash.contains('\0') || QString::fromLatin1(hash) != text)
        return false;
    // The same UTF-8 bytes hashPassword hashed, so verification matches whatever limits the stored
    // text names.
    const QByteArray bytes = plain.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size()))
        == 0;
}

} // namespace db
