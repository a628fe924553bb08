#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>

#include <unistd.h>

namespace platform {

QString SingleInstance::lockFileName(const QString &name)
{
    // The user id keeps the sessions of different users apart, as a named
    // mutex of a desktop session does; the hash makes any name a safe file name.
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(name.toUtf8());
    h.addData(QByteArray("\n") + QByteArray::number(static_cast<qulonglong>(::getuid())));
    return QStringLiteral("ward-%1.lock").arg(QString::fromLatin1(h.result().toHex().left(20)));
}

SingleInstance::SingleInstance(const QString &name, const QString &folder)
    : m_path(QDir(folder.isEmpty() ? QDir::tempPath() : folder).filePath(lockFileName(name)))
{
}

SingleInstance::~SingleInstance()
{
    release();
}

bool SingleInstance::tryAcquire()
{
    if (m_held)
        return true;
    m_lock = std::make_unique<QLockFile>(m_path);
    // Never stale by age: a running instance may run for months. A lock whose
    // process has ended is still recognised as stale and taken over.
    m_lock->setStaleLockTime(0);
    m_held = m_lock->tryLock(0);
    if (!m_held)
        m_lock.reset();
    return m_held;
}

void SingleInstance::release()
{
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
    m_held = false;
}

} // namespace platform
