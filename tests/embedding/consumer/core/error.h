#pragma once
// The host's own core/error.h: a C++ host may have one, and including Vextrane's headers must
// not take this one for Vextrane's (nor Vextrane's for this one).
#define HOST_OWN_CORE_ERROR 1
namespace host {
struct Error {
  const char* what;
};
}  // namespace host
