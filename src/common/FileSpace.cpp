// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/FileSpace.h"

#include <QFile>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#endif

namespace FileSpace {

int Reserve(QFile& file, qint64 size)
{
    const qint64 oldSize = file.size();
    if (size <= oldSize)
        return 0;
#ifdef Q_OS_UNIX
    // The blocks themselves, not only the length: a sparse file would still
    // run out of room while it is written.
    const int error = posix_fallocate(file.handle(), 0, off_t(size));
#else
    // Windows gives a file's new length its clusters at once.
    const int error = file.resize(size) ? 0 : ENOSPC;
#endif
    if (error != 0 && file.size() != oldSize)
        file.resize(oldSize);
    return error;
}

} // namespace FileSpace
