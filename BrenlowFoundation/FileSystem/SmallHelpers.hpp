#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Platform/Core/Formatting/NumberFormatter.hpp"

namespace brenlow {

/// `base` when it is not among `existing`; otherwise the first of base + separator + "1", "2", ... that is not.
std::string uniqueName(const std::vector<std::string>& existing, std::string_view separator, std::string_view base);

/// `text` made fit to stand as one file name: "/", "\\" and control characters become "-", and so does a leading
/// "." (which would hide the file).
std::string fileNameComponent(std::string text);

/// The e-mail address check: one or more of A-Z a-z 0-9 . _ % + -, one "@", a domain of letters, digits, dots and
/// hyphens, a dot, and a final label of 2 to 64 letters; the whole text must match.
std::function<bool(std::string_view)> emailAddressPredicate();

/// None in, none out; otherwise the formatter's text for the number.
std::optional<std::string> optionalString(const platform::NumberFormatter& formatter, std::optional<double> value);

/// The average duration in seconds of `count` runs of `body`, each after an untimed `setup`. With `print`, writes
/// the result to the standard output (see Measure.cpp). A count below 1 is a programming error and ends the
/// program with "Number of tests must be greater than 0".
double measure(const std::optional<std::string>& name, long long count, bool print,
               const std::function<void()>& setup, const std::function<void()>& body);
/// The lines measure() prints, for a given average.
std::string measureReport(const std::optional<std::string>& name, long long count, double average);

/// A one-case error carrying a text.
class SimpleError : public std::runtime_error, public AppLogger::DescribedError {
public:
    explicit SimpleError(std::string text) : std::runtime_error(text), text_(std::move(text)) {}
    const std::string& text() const { return text_; }
    std::string errorDescription() const override { return "error(\"" + text_ + "\")"; }

private:
    std::string text_;
};

/// Holds an object weakly, for slots that keep the container but must not keep the object alive.
template <class T>
class WeakObjectContainer {
public:
    explicit WeakObjectContainer(const std::shared_ptr<T>& object) : object_(object) {}
    /// The object, or none once it has gone.
    std::shared_ptr<T> object() const { return object_.lock(); }

private:
    std::weak_ptr<T> object_;
};

}  // namespace brenlow
