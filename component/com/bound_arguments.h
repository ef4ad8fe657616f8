#pragma once
// The arguments of an automation call made ready for the type library's dispatch: what a
// scripting host passes (every variable as a VARIANT by reference, arrays of VARIANTs,
// literals where a variable is declared) becomes exactly the types the method declares.
//
// - A by-value parameter receives a copy of the value a reference points to.
// - A by-reference string or object parameter refers into the caller's VARIANT, so the
//   method's write reaches the caller's variable; the VARIANT is first converted to the
//   declared type (an Empty variable becomes Nothing for an object). A literal is bound to a
//   temporary.
// - A by-reference array of doubles takes a VARIANT holding an array of doubles, or a
//   temporary array of doubles converted from an array of other numbers or of VARIANTs.
#include <windows.h>
#include <oleauto.h>

#include <memory>
#include <vector>

namespace vx::com {

class BoundArguments {
 public:
  BoundArguments() = default;
  ~BoundArguments();
  BoundArguments(const BoundArguments&) = delete;
  BoundArguments& operator=(const BoundArguments&) = delete;

  // Binds `params` to the parameters of member `id`. On failure returns the HRESULT for
  // Invoke (DISP_E_TYPEMISMATCH) and sets `bad_argument` to the argument's position.
  HRESULT Bind(ITypeInfo* info, MEMBERID id, const DISPPARAMS& params, UINT* bad_argument);
  DISPPARAMS* Params() { return &params_; }

 private:
  HRESULT BindByReference(VARIANT& arg, const TYPEDESC& declared);
  VARIANT* Temporary();

  std::vector<VARIANT> args_;
  std::vector<std::unique_ptr<VARIANT>> temporaries_;
  std::vector<SAFEARRAY*> arrays_;
  DISPPARAMS params_{};
};

}  // namespace vx::com
