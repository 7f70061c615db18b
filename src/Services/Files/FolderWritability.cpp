/*
 * Tests a folder by writing one byte to a uniquely named temporary file.
 */
#include "Services/Files/FolderWritability.h"

#include "Services/Files/FileAccess.h"

#include <QDir>
#include <QTemporaryFile>

namespace Tarnwick::Services {

bool FolderWritability::CanWrite(const QString& folder) {
    if (!FileAccess::TryMakeFolder(folder))
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-check-XXXXXX")));
    // The flush forces the byte out of QFile's buffer, so that a refused write shows here.
    return probe.open() && probe.write("1", 1) == 1 && probe.flush();
}

} // namespace Tarnwick::Services
