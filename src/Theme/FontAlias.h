#pragma once

#include <QString>

namespace Tarnwick::Theme {

// A font family named by the alias under which start-up registered its font file.
class FontAlias {
public:
    FontAlias() = default;
    explicit FontAlias(QString alias)
        : alias_(std::move(alias)) {}

    // The alias of the application's body font.
    static FontAlias Body() { return FontAlias(QStringLiteral("BodyFont")); }

    const QString& Alias() const { return alias_; }

    bool operator==(const FontAlias&) const = default;

private:
    QString alias_;
};

} // namespace Tarnwick::Theme
