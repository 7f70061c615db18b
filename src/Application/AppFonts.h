#pragma once

#include <QString>

namespace Tarnwick {

// The two fonts of the resource folder, each registered under an alias that QML and the theme name as a
// font family (the alias resolves to the font's own family).
class AppFonts {
public:
    static inline const QString FontsFolderName = QStringLiteral("Fonts");
    // Open Sans from Debian's fonts-open-sans: Latin with the Polish and German letters.
    static inline const QString BodyFontFileName = QStringLiteral("OpenSans-Regular.ttf");
    static inline const QString BodyFontAlias = QStringLiteral("BodyFont");
    static inline const QString SecondFontFileName = QStringLiteral("OpenSans-Semibold.ttf");
    static inline const QString SecondFontAlias = QStringLiteral("BodySemibold");

    // Registers the body font, then the second font, and names the body family to the theme. Throws
    // InvalidOperationError naming the file when a font cannot be loaded.
    static void Register(const QString& resourceFolder);

private:
    static void RegisterFont(const QString& resourceFolder, const QString& fileName, const QString& alias);
};

} // namespace Tarnwick
