#pragma once
/// \file
/// The component's one error type. Every failure that the component's rules speak of
/// (a failing host call, a division by zero, an overflow, an index out of range, an
/// operation on an entity that does not exist) is raised as a CadError and handled by one of
/// the three failure styles of failure.h.
#include <stdexcept>
#include <string>

namespace vx {

class CadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Raises the component's error with a message.
[[noreturn]] void Fail(const std::string& what);

/// Messages of the arithmetic failures, so that every place raises the same text.
inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kDivisionByZero = "Division by zero";
inline constexpr const char* kOutOfRange = "Subscript out of range";
inline constexpr const char* kInvalidCall = "Invalid procedure call or argument";
inline constexpr const char* kNoObject = "Object variable not set";
// The message of an operation that ran out of memory (std::bad_alloc, or a size the standard
// library refuses as too long).
inline constexpr const char* kOutOfMemory = "Out of memory";

}  // namespace vx
