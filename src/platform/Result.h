// Result<T>: the value of an operation that may fail, or the error that says why there is none. It is what
// every module seam answers instead of throwing, an out-parameter or a bool with a log line. The error
// carries a message for the log and the person reading it; an error whose kinds the caller must tell apart
// (a status the game stores or compares) is a CodedError<Code>, and the code stays the game's own enum.
// HP_TRY (functions) and HP_CO_TRY (coroutines) hand an error up to the caller and go on with the value.
// A plain value type; any thread.
//
//   Result<Level> ReadLevel(std::string_view text) {
//       HP_TRY(Json json, ParseJson(text));       // an error returns from ReadLevel here
//       return Level::From(json);
//   }
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/Assert.h"

namespace hp {

struct Error {
    std::string message;
};

template <typename Code>
struct CodedError {
    Code code;
    std::string message;

    // A caller that does not tell the kinds apart hands the error on as a plain one.
    operator Error() const& { return {message}; }
    operator Error() && { return {std::move(message)}; }
};

template <typename T, typename E = Error>
class Result;

namespace detail {
inline const std::string kNoErrorText;

// What a Result<T, E> is made from: a value for T, or an error that converts to E (a CodedError to a plain
// Error); never something that could be read as either.
template <typename U, typename T, typename E>
concept ResultValue = std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Result<T, E>> &&
                      !std::is_convertible_v<U&&, E>;
template <typename F, typename T, typename E>
concept ResultError = !std::is_same_v<std::remove_cvref_t<F>, E> && std::is_convertible_v<F&&, E> &&
                      (std::is_void_v<T> || !std::is_constructible_v<T, F&&>);
}  // namespace detail

template <typename T, typename E>
class [[nodiscard]] Result {
    static_assert(!std::is_reference_v<T>, "a Result holds its value; return a pointer to share one");

public:
    template <detail::ResultValue<T, E> U = T>
    explicit(!std::is_convertible_v<U&&, T>) Result(U&& value)
        : _value(std::in_place_index<0>, std::forward<U>(value)) {}

    Result(E error) : _value(std::in_place_index<1>, std::move(error)) {}

    template <detail::ResultError<T, E> F>
    Result(F&& error) : _value(std::in_place_index<1>, E(std::forward<F>(error))) {}

    bool Ok() const { return _value.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() & { return std::get<0>(CheckedValue()); }
    const T& Value() const& { return std::get<0>(CheckedValue()); }
    T&& Value() && { return std::get<0>(std::move(CheckedValue())); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }

    const E& Error() const& { return std::get<1>(CheckedError()); }
    E&& Error() && { return std::get<1>(std::move(CheckedError())); }
    // The error's message; empty for a success, so that it may go into a log line either way.
    const std::string& ErrorText() const { return Ok() ? detail::kNoErrorText : Error().message; }

private:
    std::variant<T, E>& CheckedValue() {
        HP_ASSERT(Ok(), "a failed Result has no value; check Ok() first, or hand the error on with HP_TRY");
        return _value;
    }
    const std::variant<T, E>& CheckedValue() const { return const_cast<Result*>(this)->CheckedValue(); }
    std::variant<T, E>& CheckedError() {
        HP_ASSERT(!Ok(), "a Result that succeeded has no error; check Ok() first");
        return _value;
    }
    const std::variant<T, E>& CheckedError() const { return const_cast<Result*>(this)->CheckedError(); }

    std::variant<T, E> _value;
};

// An operation that gives nothing back but may fail; a default-made one succeeded (`return {};`).
template <typename E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E error) : _error(std::move(error)) {}

    template <detail::ResultError<void, E> F>
    Result(F&& error) : _error(E(std::forward<F>(error))) {}

    bool Ok() const { return !_error.has_value(); }
    explicit operator bool() const { return Ok(); }

    const E& Error() const& { return CheckedError(); }
    E&& Error() && { return std::move(CheckedError()); }
    const std::string& ErrorText() const { return Ok() ? detail::kNoErrorText : Error().message; }

private:
    E& CheckedError() {
        HP_ASSERT(!Ok(), "a Result that succeeded has no error; check Ok() first");
        return *_error;
    }
    const E& CheckedError() const { return const_cast<Result*>(this)->CheckedError(); }

    std::optional<E> _error;
};

}  // namespace hp

// HP_TRY(expression) returns the error of a failed Result from the enclosing function;
// HP_TRY(declaration, expression) does the same and otherwise moves the value into the declared variable.
// HP_CO_TRY is the same for coroutines (it uses co_return). The enclosing function's Result must take the
// error; a CodedError goes into a plain Error. An expression with a bare comma goes in parentheses.
#define HP_TRY(...) HP_TRY_PICK(__VA_ARGS__, HP_TRY_ASSIGN, HP_TRY_CHECK, )(return, __VA_ARGS__)
#define HP_CO_TRY(...) HP_TRY_PICK(__VA_ARGS__, HP_TRY_ASSIGN, HP_TRY_CHECK, )(co_return, __VA_ARGS__)

#define HP_TRY_PICK(first, second, chosen, ...) chosen
#define HP_TRY_CHECK(leave, expression)                                  \
    do {                                                                 \
        auto&& hp_try_result = (expression);                             \
        if (!hp_try_result.Ok()) leave std::move(hp_try_result).Error(); \
    } while (false)
#define HP_TRY_ASSIGN(leave, declaration, expression) \
    HP_TRY_ASSIGN_NAMED(leave, declaration, expression, HP_TRY_JOIN(hp_try_result_, __COUNTER__))
#define HP_TRY_ASSIGN_NAMED(leave, declaration, expression, name) \
    auto&& name = (expression);                                   \
    if (!name.Ok()) leave std::move(name).Error();                \
    declaration = std::move(name).Value()
#define HP_TRY_JOIN(a, b) HP_TRY_JOIN_AGAIN(a, b)
#define HP_TRY_JOIN_AGAIN(a, b) a##b
