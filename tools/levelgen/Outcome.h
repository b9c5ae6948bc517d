// Outcome<T>: a value, or the text that says why there is none ("SVG does not parse: ..."). Every step of
// the level generator answers one, so a failure travels up as a message for the person running the tool
// instead of an exception. A plain value type; any thread.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace hp::levelgen {

template <typename T>
class Outcome {
public:
    Outcome(T value) : _value(std::move(value)) {}
    static Outcome Failure(std::string error) { return Outcome(Error{std::move(error)}); }

    bool Ok() const { return std::holds_alternative<T>(_value); }
    explicit operator bool() const { return Ok(); }
    T& Value() & { return std::get<T>(_value); }
    const T& Value() const& { return std::get<T>(_value); }
    T&& Value() && { return std::get<T>(std::move(_value)); }
    const std::string& ErrorText() const { return std::get<Error>(_value).text; }

private:
    struct Error {
        std::string text;
    };
    explicit Outcome(Error error) : _value(std::move(error)) {}
    std::variant<T, Error> _value;
};

// The outcome of a step that gives nothing back but may fail.
class Status {
public:
    Status() = default;
    static Status Failure(std::string error) { return Status(std::move(error)); }

    bool Ok() const { return !_failed; }
    explicit operator bool() const { return Ok(); }
    const std::string& ErrorText() const { return _error; }

private:
    explicit Status(std::string error) : _failed(true), _error(std::move(error)) {}
    bool _failed = false;
    std::string _error;
};

}  // namespace hp::levelgen
