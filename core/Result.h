#pragma once
// What a reader of outside input, or a check, hands back. Each error line is whole, naming what
// is wrong and where, ready for the log or `arbook check`.
//
// Result<T>, a reading: true when it holds a value. A reading that carries on past a problem (a
// scene list keeps its other entries) holds the value and error lines together, so a caller
// tests `if (read)` for the value and still reports Errors(). Without a value, Errors() holds at
// least one line saying why; with one, it holds the problems read past, most often none.
//
// Result<void>, an operation or a check with nothing to hand back: true while it holds no error
// line, false from the first one on. Errors() is empty exactly when it went well.
//
// Error() is the first of the lines, for the many failures that have just one reason; empty
// when there is none.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace arbook {

// The error lines of a reading that has no value; it becomes a Result of any type. It holds at
// least one line: a Result<void> made from none would read as success.
struct Failure {
    explicit Failure(std::string line) { lines.push_back(std::move(line)); }
    explicit Failure(std::vector<std::string> errorLines) : lines(std::move(errorLines)) {}
    std::vector<std::string> lines;
};

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : errors_(std::move(failure.lines)) {}

    // Whether there is a value; there may be error lines all the same.
    explicit operator bool() const { return value_.has_value(); }
    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T&& operator*() && { return *std::move(value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

    const std::vector<std::string>& Errors() const { return errors_; }
    std::string Error() const { return errors_.empty() ? std::string() : errors_.front(); }
    // A problem that leaves the value standing.
    void AddError(std::string line) { errors_.push_back(std::move(line)); }

  private:
    std::optional<T> value_;
    std::vector<std::string> errors_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : errors_(std::move(failure.lines)) {}

    // Whether it went well: no error line.
    explicit operator bool() const { return errors_.empty(); }
    const std::vector<std::string>& Errors() const { return errors_; }
    std::string Error() const { return errors_.empty() ? std::string() : errors_.front(); }
    void AddError(std::string line) { errors_.push_back(std::move(line)); }

  private:
    std::vector<std::string> errors_;
};

}  // namespace arbook
