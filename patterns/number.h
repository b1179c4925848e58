#pragma once

// A numeric value that keeps its kind: integers and reals are distinct all the
// way to the answer, where 5 and 5.0 are written differently.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace quantivo {

class Number {
 public:
  Number() : value_(std::int64_t{0}) {}
  static Number integer(std::int64_t value) { return Number(value); }
  static Number real(double value) { return Number(value); }

  bool is_integer() const { return std::holds_alternative<std::int64_t>(value_); }
  bool is_real() const { return !is_integer(); }
  std::int64_t as_integer() const { return std::get<std::int64_t>(value_); }
  double as_real() const { return std::get<double>(value_); }
  // The value as a double, whatever its kind.
  double value() const { return is_integer() ? static_cast<double>(as_integer()) : as_real(); }

  // Same kind and same value.
  friend bool operator==(const Number& a, const Number& b) { return a.value_ == b.value_; }

 private:
  explicit Number(std::int64_t value) : value_(value) {}
  explicit Number(double value) : value_(value) {}
  std::variant<std::int64_t, double> value_;
};

using MaybeNumber = std::optional<Number>;

// Printed form for logs and the analysis command: 5, 5.0, 0.05, 1e-05.
std::string to_string(const Number& number);

}  // namespace quantivo
