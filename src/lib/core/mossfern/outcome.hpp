#pragma once
// A value or an error text: native operations either succeed or fail with a message.
#include <optional>
#include <string>
#include <utility>

namespace mossfern {

template <class T>
class Outcome {
 public:
  static Outcome ok(T value) { return Outcome(std::move(value), {}); }
  static Outcome fail(std::string error) { return Outcome(std::nullopt, std::move(error)); }

  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return has_value(); }
  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const T* operator->() const { return &*value_; }
  const T& operator*() const { return *value_; }
  const std::string& error() const { return error_; }

 private:
  Outcome(std::optional<T> value, std::string error) : value_(std::move(value)), error_(std::move(error)) {}
  std::optional<T> value_;
  std::string error_;
};

// Success or an error text, for operations that return nothing.
class Status {
 public:
  static Status ok() { return Status({}); }
  static Status fail(std::string error) { return Status(std::move(error)); }
  bool is_ok() const { return !error_.has_value(); }
  explicit operator bool() const { return is_ok(); }
  const std::string& error() const { return *error_; }

 private:
  explicit Status(std::optional<std::string> error) : error_(std::move(error)) {}
  std::optional<std::string> error_;
};

}  // namespace mossfern
