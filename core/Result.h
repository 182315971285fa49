#pragma once
// What a reader of outside input hands back: the value it read, the error lines that say why there
// is none, or both when a reading carries on past a problem (a scene list keeps its other entries).
// Each error line is whole, naming what is wrong and where, ready for the log or `arbook check`.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace arbook {

// The error lines of a reading that has no value; it becomes a Result of any type.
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
    // A problem that leaves the value standing.
    void AddError(std::string line) { errors_.push_back(std::move(line)); }

  private:
    std::optional<T> value_;
    std::vector<std::string> errors_;
};

// An operation or a check with nothing to hand back: it went well, or these are its error lines.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : errors_(std::move(failure.lines)) {}

    explicit operator bool() const { return errors_.empty(); }
    const std::vector<std::string>& Errors() const { return errors_; }
    void AddError(std::string line) { errors_.push_back(std::move(line)); }

  private:
    std::vector<std::string> errors_;
};

}  // namespace arbook
