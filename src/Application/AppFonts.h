#pragma once

#include <QString>
#include <QStringList>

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

    // Register in two steps, the first on any thread (Qt's font database is thread-safe), so the reading of
    // the files can overlap other work. Load reads the two files into the font database and gives their
    // families, body font first, an empty one for a file that could not be read.
    static QStringList Load(const QString& resourceFolder);
    // On the GUI thread, before any text is laid out: gives the loaded families their aliases and names the
    // body family to the theme. Throws InvalidOperationError naming the file of a font that was not loaded.
    static void Name(const QStringList& families, const QString& resourceFolder);

private:
    static QString FontPath(const QString& resourceFolder, const QString& fileName);
    static QString LoadFont(const QString& path);
    static void NameFont(const QString& family, const QString& alias, const QString& path);
};

} // namespace Tarnwick
