#include "FileAccess.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

bool isWritableByUser(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::geteuid() != 0)
        return ::access(native.constData(), W_OK) == 0;
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}
