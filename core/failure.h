#pragma once
// The three failure styles of the component, each in one visible idiom:
//
//  1. Every step with errors ignored:      Step([&] { ... });  one call per step
//  2. One trap for the whole operation:    return Trap([&] { ... });  false on the first error
//                                          (running out of memory is such an error)
//  3. No trap:                             plain code; a CadError propagates to the caller
//
// A test that guards further steps and whose own evaluation fails counts as satisfied:
//                                           if (HoldsUnlessFailing([&] { return test; })) ...
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/error.h"

namespace vx {

// Runs one step; a CadError raised inside it is swallowed. Returns whether the step completed.
template <class F>
bool Step(F&& step) {
  try {
    std::forward<F>(step)();
    return true;
  } catch (const CadError&) {
    return false;
  }
}

// Runs a whole operation under one error trap: true when it completed, false on the first error.
template <class F>
bool Trap(F&& operation) {
  try {
    std::forward<F>(operation)();
    return true;
  } catch (const CadError&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

// The same trap, keeping the error's message in `why` for callers that report it.
template <class F>
bool Trap(F&& operation, std::string& why) {
  try {
    std::forward<F>(operation)();
    return true;
  } catch (const CadError& e) {
    why = e.what();
    return false;
  } catch (const std::bad_alloc&) {
    why = kOutOfMemory;
    return false;
  } catch (const std::length_error&) {
    why = kOutOfMemory;
    return false;
  }
}

// Evaluates a test inside an error-ignoring procedure: a test whose evaluation fails holds.
template <class F>
bool HoldsUnlessFailing(F&& test) {
  try {
    return static_cast<bool>(std::forward<F>(test)());
  } catch (const CadError&) {
    return true;
  }
}

// Requires that an optional value (an entity that was made, a point that was set) is there.
template <class Optional>
decltype(auto) Need(Optional&& value, const char* what = kNoObject) {
  if (!value) Fail(what);
  return *std::forward<Optional>(value);
}

}  // namespace vx
