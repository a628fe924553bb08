#pragma once
#include <QString>

#include <memory>

class QLockFile;

namespace platform {

// Lets one instance of the program run per user session: a lock file in the
// temporary folder whose name is derived from the system's name. The lock is
// held by the process; a lock left by a process that no longer runs is taken
// over, so a crashed instance never blocks the next start.
class SingleInstance {
public:
    // `folder` empty: the temporary folder.
    explicit SingleInstance(const QString &name, const QString &folder = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this holder now holds the lock (or already did); false when
    // another holder, in this process or another, has it.
    bool tryAcquire();
    void release();
    bool isHeld() const { return m_held; }

    // A file name safe on every file system, the same for the same name and user.
    static QString lockFileName(const QString &name);

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

} // namespace platform
