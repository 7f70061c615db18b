#pragma once

#include "Services/Device/IEspToolLocator.h"

#include <QString>
#include <QSysInfo>

namespace Tarnwick::Services {

// The tool lives in the resource folder at tools/esptool/linux/<architecture>/esptool.
class EspToolLocator final : public IEspToolLocator {
public:
    static inline const QString ToolName = QStringLiteral("esptool");
    static inline const QString X64FolderName = QStringLiteral("x64");
    static inline const QString Arm64FolderName = QStringLiteral("arm64");

    // The architecture is that of the running process unless a caller names another one.
    explicit EspToolLocator(QString resourceRoot, QString architecture = QSysInfo::buildCpuArchitecture());

    QString GetExecutablePath() const override;

    // The folder below the resource root that holds the tool for the given architecture folder.
    static QString ToolFolder(const QString& resourceRoot, const QString& architectureFolder);

private:
    QString resourceRoot_;
    QString architecture_;
};

} // namespace Tarnwick::Services
