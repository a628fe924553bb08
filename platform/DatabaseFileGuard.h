#pragma once
#include <QString>

namespace platform {

// The files of an open SQLite database (the file itself, its -wal, -shm and
// -journal) are opened by SQLite alone. Closing any other descriptor of such
// a file drops every POSIX lock the process holds on it, and a workstation
// whose locks are gone may have its write-ahead log deleted under it by the
// next reader on the machine: its later commits are lost without a word.
// Every file the program opens on a user's or a setting's word (a sheet
// opened or saved, a print to a file, a printer device, an exchange file)
// is asked about here first.
//
// The connection names its file while it is open; several connections may
// name the same file.
void GuardDatabaseFile(const QString &file);
void UnguardDatabaseFile(const QString &file);

// Empty when `path` may be opened for reading or writing; otherwise the
// message that refuses it. Files are compared by identity (device and inode),
// so a link or another spelling of the path is caught as well. A path that
// names no existing file is never refused: a file made new cannot be one of
// the database's.
QString DatabaseFileRefusal(const QString &path);

} // namespace platform
