/*
 * Maps the processor name to a folder and returns the path of the bundled flashing tool, or throws
 * when the processor is unsupported or the file is absent. The path is worked out and the disk
 * checked anew on each call.
 */
#include "Services/Device/EspToolLocator.h"

#include "Services/Files/FileNotFoundError.h"
#include "Services/NotSupportedError.h"

#include <QDir>
#include <QFileInfo>

namespace Tarnwick::Services {
namespace {

const QString ToolsFolderName = QStringLiteral("tools");
const QString ToolSubfolderName = QStringLiteral("linux");

QString UnsupportedArchitectureMessage(const QString& architecture) {
    return QStringLiteral("The processor '%1' is not supported.").arg(architecture);
}

QString ToolMissingMessage() {
    return QStringLiteral("The flashing tool is missing from the application.");
}

} // namespace

EspToolLocator::EspToolLocator(QString resourceRoot, QString architecture)
    : resourceRoot_(std::move(resourceRoot))
    , architecture_(std::move(architecture)) {}

// Only joins names and never touches the disk; a relative resourceRoot gives a relative result.
QString EspToolLocator::ToolFolder(const QString& resourceRoot, const QString& architectureFolder) {
    return QDir(resourceRoot)
        .filePath(ToolsFolderName + QLatin1Char('/') + ToolName + QLatin1Char('/') + ToolSubfolderName +
                  QLatin1Char('/') + architectureFolder);
}

QString EspToolLocator::GetExecutablePath() const {
    QString architectureFolder;
    // The comparison is exact and case-sensitive: "x86_64" under root /opt/app leads to
    // /opt/app/tools/esptool/linux/x64/esptool, while "X86_64" throws.
    if (architecture_ == QLatin1String("x86_64"))
        architectureFolder = X64FolderName;
    else if (architecture_ == QLatin1String("arm64"))
        architectureFolder = Arm64FolderName;
    else
        throw NotSupportedError(UnsupportedArchitectureMessage(architecture_));

    const QString path = QDir(ToolFolder(resourceRoot_, architectureFolder)).filePath(ToolName);
    // A folder named like the tool fails this test too, and the exception carries the path that
    // was tried.
    if (!QFileInfo(path).isFile())
        throw FileNotFoundError(ToolMissingMessage(), path);
    return path;
}

} // namespace Tarnwick::Services
