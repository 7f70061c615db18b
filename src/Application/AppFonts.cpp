#include "Application/AppFonts.h"

#include "Services/InvalidOperationError.h"
#include "Theme/Qml/LiveAppearance.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace Tarnwick {

void AppFonts::Register(const QString& resourceFolder) {
    RegisterFont(resourceFolder, BodyFontFileName, BodyFontAlias);
    RegisterFont(resourceFolder, SecondFontFileName, SecondFontAlias);
    Theme::LiveAppearance::Instance().SetBodyFontFamily(QFont::substitute(BodyFontAlias));
}

void AppFonts::RegisterFont(const QString& resourceFolder, const QString& fileName, const QString& alias) {
    const QString path = QDir(resourceFolder).filePath(FontsFolderName + QLatin1Char('/') + fileName);
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw Services::InvalidOperationError(QStringLiteral("The font %1 could not be loaded.").arg(path));
    QFont::insertSubstitution(alias, families.constFirst());
}

} // namespace Tarnwick
