// Whether this process may make files in a folder; defined beside each
// platform's file layer.
#pragma once

#include <filesystem>

namespace gadak {

// True when `folder` is a folder in which this process may create and rename
// files. Judged from the permission bits, as for read-only knowledge files, so
// that a superuser is judged as any user: the system would let a superuser
// write anywhere, even in a folder installed for everyone. Also false where the
// system refuses anyway (a read-only file system, an access list).
bool MayCreateFilesIn(const std::filesystem::path& folder);

}  // namespace gadak
