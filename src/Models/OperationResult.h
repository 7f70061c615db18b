/*
 * Reports how an operation ended: a success flag, an optional value, an optional error code and a
 * diagnostic text. Callers build a result through one of the two factories and then read it, since
 * no member changes it in place. The private constructors take flag and optionals separately, so
 * it is the factories that keep them in agreement. Equality, text form and hash work on these same
 * members, in the general template and in the void specialization alike.
 */
#pragma once

#include "Models/RecordHash.h"
#include "Models/RecordText.h"

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <utility>

namespace Tarnwick::Models {

// The outcome of an operation, made only through Success and Failure, so a success never carries an error
// code and a failure always does. OperationResult<> carries no value; OperationResult<T> carries T on
// success and no value on failure.
template <typename T = void>
class OperationResult {
public:
    static OperationResult Success(T value, QString diagnostic = {}) {
        return OperationResult(true, std::move(value), std::nullopt, std::move(diagnostic));
    }
    // The error code is engaged even when the caller passes an empty string, so test IsSuccess()
    // or the optional, not the text.
    static OperationResult Failure(QString errorCode, QString diagnostic = {}) {
        return OperationResult(false, std::nullopt, std::move(errorCode), std::move(diagnostic));
    }

    bool IsSuccess() const { return isSuccess_; }
    // Empty after Failure, so check before dereferencing. The reference lives only as long as this
    // result; don't keep it from a temporary.
    const std::optional<T>& Value() const { return value_; }
    const std::optional<QString>& ErrorCode() const { return errorCode_; }
    const QString& Diagnostic() const { return diagnostic_; }

    bool operator==(const OperationResult&) const = default;

    QString ToString() const {
        RecordText text(QStringLiteral("OperationResult"));
        text.Add(QStringLiteral("IsSuccess"), isSuccess_);
        // The value's text is chosen at compile time: its own ToString() first, then conversion to
        // QString. A T that offers neither still compiles, but its text has no Value entry at all,
        // whereas a failure with a printable T shows an empty one.
        if constexpr (requires(const T& value) { value.ToString(); })
            text.Add(QStringLiteral("Value"), value_ ? value_->ToString() : QString());
        else if constexpr (std::is_constructible_v<QString, T>)
            text.Add(QStringLiteral("Value"), value_ ? QString(*value_) : QString());
        return text.Add(QStringLiteral("ErrorCode"), errorCode_)
            .Add(QStringLiteral("Diagnostic"), diagnostic_)
            .ToString();
    }

private:
    OperationResult(bool isSuccess, std::optional<T> value, std::optional<QString> errorCode,
                    QString diagnostic)
        : isSuccess_(isSuccess)
        , value_(std::move(value))
        , errorCode_(std::move(errorCode))
        , diagnostic_(std::move(diagnostic)) {}

    bool isSuccess_;
    std::optional<T> value_;
    std::optional<QString> errorCode_;
    QString diagnostic_;
};

// Needed because void can be neither a parameter nor the content of an optional. Members common to
// both forms are written twice, so change them together.
template <>
class OperationResult<void> {
public:
    // A lone string is the diagnostic here, while in OperationResult<QString> it is the value.
    static OperationResult Success(QString diagnostic = {}) {
        return OperationResult(true, std::nullopt, std::move(diagnostic));
    }
    static OperationResult Failure(QString errorCode, QString diagnostic = {}) {
        return OperationResult(false, std::move(errorCode), std::move(diagnostic));
    }

    bool IsSuccess() const { return isSuccess_; }
    const std::optional<QString>& ErrorCode() const { return errorCode_; }
    const QString& Diagnostic() const { return diagnostic_; }

    bool operator==(const OperationResult&) const = default;

    QString ToString() const {
        return RecordText(QStringLiteral("OperationResult"))
            .Add(QStringLiteral("IsSuccess"), isSuccess_)
            .Add(QStringLiteral("ErrorCode"), errorCode_)
            .Add(QStringLiteral("Diagnostic"), diagnostic_)
            .ToString();
    }

private:
    OperationResult(bool isSuccess, std::optional<QString> errorCode, QString diagnostic)
        : isSuccess_(isSuccess)
        , errorCode_(std::move(errorCode))
        , diagnostic_(std::move(diagnostic)) {}

    bool isSuccess_;
    std::optional<QString> errorCode_;
    QString diagnostic_;
};

template <typename T>
size_t qHash(const OperationResult<T>& result, size_t seed = 0) {
    seed = qHashMulti(seed, QStringLiteral("OperationResult"), result.IsSuccess());
    // Value() doesn't exist in the void form; the branch is discarded there, which lets one
    // template hash both.
    if constexpr (!std::is_void_v<T>)
        seed = HashOptional(result.Value(), seed);
    seed = HashOptional(result.ErrorCode(), seed);
    return qHash(result.Diagnostic(), seed);
}

} // namespace Tarnwick::Models
