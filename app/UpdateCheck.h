#pragma once
// The update check at start-up (CheckForUpdate, declared in Startup.h).
//
// AutoUpdate.ini beside the program switches it on (Option/AutoUpdateMode)
// and names the update share, a mounted folder (Option/DefaultServer, the key
// of ServerList that holds its path). Credentials never go into this file:
// anything from an "@" on in the share text is ignored. The share holds
// UpdateFileList.ini (the files of each program), the manifest
// UpdateFileList.sha256 (one "<SHA-256 in hex>  <file>" line per file) and
// its signature UpdateFileList.sha256.sig (Ed25519, detached), made with the
// key whose public half is Option/PublicKey (base64).
//
// A file is new when its SHA-256 differs from the manifest's. New files are
// installed only when the manifest's signature holds and every file on the
// share matches its sum; they are copied beside the program under temporary
// names, checked again and then put in place together; any failure puts the
// previous files back, so the installed program is either the old one or
// the new one. Without a public key a new version is only announced.
#include <QString>

#include <functional>

namespace ward {

// Starts the program again after an update; true when it started. Tests
// replace it (an empty function: the default, which starts this program).
void setUpdateRestart(std::function<bool()> restart);

// The SHA-256 of a file in lower-case hex; empty when it cannot be read.
QString FileSha256(const QString &path);

} // namespace ward
