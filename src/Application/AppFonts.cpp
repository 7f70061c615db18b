/*
 * Takes each font from file to alias in two halves joined by a list of family names: a failed load
 * passes through as an empty string, and only the naming half turns it into an exception.
 */
#include "Application/AppFonts.h"

#include "Services/InvalidOperationError.h"
#include "Theme/Qml/LiveAppearance.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace Tarnwick {

void AppFonts::Register(const QString& resourceFolder) {
    Name(Load(resourceFolder), resourceFolder);
}

QStringList AppFonts::Load(const QString& resourceFolder) {
    return {LoadFont(FontPath(resourceFolder, BodyFontFileName)),
            LoadFont(FontPath(resourceFolder, SecondFontFileName))};
}

// A missing second font throws with the body alias already in place, but before the theme is told.
void AppFonts::Name(const QStringList& families, const QString& resourceFolder) {
    NameFont(families.value(0), BodyFontAlias, FontPath(resourceFolder, BodyFontFileName));
    NameFont(families.value(1), SecondFontAlias, FontPath(resourceFolder, SecondFontFileName));
    Theme::LiveAppearance::Instance().SetBodyFontFamily(QFont::substitute(BodyFontAlias));
}

QString AppFonts::FontPath(const QString& resourceFolder, const QString& fileName) {
    return QDir(resourceFolder).filePath(FontsFolderName + QLatin1Char('/') + fileName);
}

QString AppFonts::LoadFont(const QString& path) {
    const int id = QFontDatabase::addApplicationFont(path);
    // A failed load has id -1, so the list stays empty and value(0) gives an empty family.
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.value(0);
}

void AppFonts::NameFont(const QString& family, const QString& alias, const QString& path) {
    if (family.isEmpty())
        throw Services::InvalidOperationError(QStringLiteral("The font %1 could not be loaded.").arg(path));
    // Qt skips a substitute the alias already has, so naming the same family again changes
    // nothing.
    QFont::insertSubstitution(alias, family);
}

} // namespace Tarnwick
