/*
 * Rewrites the argument list of one Invoke call to fit the parameter types in the type
 * information. Bind finds the member's FUNCDESC, copies the VARIANT array and edits the copy:
 * by-reference parameters go through BindByReference, and references passed for by-value
 * parameters are read out into a temporary. The edited entries own nothing. They point into the
 * caller's variables or into temporaries_ and arrays_, so the object has to live until the
 * dispatch call that uses Params() has returned.
 */
#include "component/com/bound_arguments.h"

#include "component/com/real_arrays.h"

namespace vx::com {
namespace {

// The VARIANT type of a by-reference parameter's target (0: none this binding handles).
VARTYPE TargetType(const TYPEDESC& declared) {
  switch (declared.vt) {
    case VT_BSTR: return VT_BSTR;
    case VT_DISPATCH: return VT_DISPATCH;
    case VT_SAFEARRAY:
      return declared.lptdesc && declared.lptdesc->vt == VT_R8 ? VARTYPE(VT_ARRAY | VT_R8) : 0;
    default: return 0;
  }
}

// The function description of member `id` of `info`, released on destruction.
class FuncDescOf {
 public:
  // Walks the functions by index until one has the wanted member id. The match is kept for the
  // destructor, and desc_ stays null when nothing matches or the attributes cannot be read.
  FuncDescOf(ITypeInfo* info, MEMBERID id) : info_(info) {
    TYPEATTR* attr = nullptr;
    if (FAILED(info_->GetTypeAttr(&attr))) return;
    const WORD count = attr->cFuncs;
    info_->ReleaseTypeAttr(attr);
    for (UINT i = 0; i < count && !desc_; ++i) {
      FUNCDESC* d = nullptr;
      if (FAILED(info_->GetFuncDesc(i, &d))) continue;
      if (d->memid == id) {
        desc_ = d;
      } else {
        info_->ReleaseFuncDesc(d);
      }
    }
  }
  ~FuncDescOf() {
    if (desc_) info_->ReleaseFuncDesc(desc_);
  }
  FuncDescOf(const FuncDescOf&) = delete;
  FuncDescOf& operator=(const FuncDescOf&) = delete;
  const FUNCDESC* get() const { return desc_; }

 private:
  ITypeInfo* info_;
  FUNCDESC* desc_ = nullptr;
};

// The reference goes to the member inside holder, not to a copy, so a string or object the method
// stores lands in holder itself. The holder must therefore outlive the call.
void PointInto(VARIANT& arg, VARIANT* holder, VARTYPE target) {
  VariantInit(&arg);
  arg.vt = static_cast<VARTYPE>(VT_BYREF | target);
  if (target == VT_BSTR) arg.pbstrVal = &holder->bstrVal;
  if (target == VT_DISPATCH) arg.ppdispVal = &holder->pdispVal;
  if (target == (VT_ARRAY | VT_R8)) arg.pparray = &holder->parray;
}

// Converts `holder` in place to `target` (an object parameter takes Empty as Nothing).
bool ConvertInPlace(VARIANT* holder, VARTYPE target) {
  if (holder->vt == target) return true;
  if (target == VT_DISPATCH && holder->vt == VT_EMPTY) {
    holder->vt = VT_DISPATCH;
    holder->pdispVal = nullptr;
    return true;
  }
  return SUCCEEDED(VariantChangeType(holder, holder, 0, target));
}

}  // namespace

BoundArguments::~BoundArguments() {
  // A temporary may by now hold a string or object the method wrote through the reference;
  // clearing it releases that value.
  for (auto& t : temporaries_) VariantClear(t.get());
  for (SAFEARRAY* a : arrays_) SafeArrayDestroy(a);
}

VARIANT* BoundArguments::Temporary() {
  // Each VARIANT has its own allocation, so pointers handed out earlier stay valid when the vector
  // grows.
  temporaries_.push_back(std::make_unique<VARIANT>());
  VariantInit(temporaries_.back().get());
  return temporaries_.back().get();
}

HRESULT BoundArguments::BindByReference(VARIANT& arg, const TYPEDESC& declared) {
  const VARTYPE target = TargetType(declared);
  if (target == 0 || arg.vt == (VT_BYREF | target)) return S_OK;
  const bool array = target == (VT_ARRAY | VT_R8);
  try {
    if (array) {
      if (SAFEARRAY* converted = ConvertToRealArray(arg)) {
        arrays_.push_back(converted);
        VariantInit(&arg);
        arg.vt = VT_BYREF | VT_ARRAY | VT_R8;
        arg.pparray = &arrays_.back();
        return S_OK;
      }
    }
  } catch (...) {
    return DISP_E_TYPEMISMATCH;
  }
  if (arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal) {
    VARIANT* inner = arg.pvarVal;
    if (array) {
      // The variable itself holds a reference to an array of doubles; passing that inner pointer
      // on removes one level of indirection.
      if (inner->vt == (VT_BYREF | VT_ARRAY | VT_R8)) {
        SAFEARRAY** pointee = inner->pparray;
        VariantInit(&arg);
        arg.vt = VT_BYREF | VT_ARRAY | VT_R8;
        arg.pparray = pointee;
        return S_OK;
      }
      if (inner->vt != target) return DISP_E_TYPEMISMATCH;
    } else if (!ConvertInPlace(inner, target)) {
      return DISP_E_TYPEMISMATCH;
    }
    PointInto(arg, inner, target);
    return S_OK;
  }
  // A value where a variable is declared: bound to a temporary copy.
  VARIANT* holder = Temporary();
  // VariantCopyInd follows a reference and copies the value, so what the method writes stays in
  // the temporary and is discarded with it.
  if (FAILED(VariantCopyInd(holder, &arg))) return DISP_E_TYPEMISMATCH;
  if (array ? holder->vt != target : !ConvertInPlace(holder, target)) return DISP_E_TYPEMISMATCH;
  PointInto(arg, holder, target);
  return S_OK;
}

HRESULT BoundArguments::Bind(ITypeInfo* info, MEMBERID id, const DISPPARAMS& params,
                             UINT* bad_argument) {
  params_ = params;
  FuncDescOf func(info, id);
  if (!func.get() || params.cArgs == 0) return S_OK;
  args_.assign(params.rgvarg, params.rgvarg + params.cArgs);
  const FUNCDESC& desc = *func.get();
  for (UINT i = 0; i < params.cArgs; ++i) {
    // Named arguments come first; positional ones follow, last parameter first.
    const UINT param = i < params.cNamedArgs ? static_cast<UINT>(params.rgdispidNamedArgs[i])
                                             : params.cArgs - 1 - i;
    // With three positional arguments, index 0 maps to parameter 2 and index 2 to parameter 0. A
    // named id beyond the parameter list, such as DISPID_PROPERTYPUT (-3, huge once cast to UINT),
    // leaves the argument as it came.
    if (param >= static_cast<UINT>(desc.cParams)) continue;
    const TYPEDESC& declared = desc.lprgelemdescParam[param].tdesc;
    VARIANT& arg = args_[i];
    HRESULT hr = S_OK;
    if (declared.vt == VT_PTR && declared.lptdesc) {
      hr = BindByReference(arg, *declared.lptdesc);
    } else if (arg.vt & VT_BYREF) {
      VARIANT* copy = Temporary();
      hr = VariantCopyInd(copy, &arg);
      // A shallow copy: the temporary keeps ownership of the string or object and releases it.
      if (SUCCEEDED(hr)) arg = *copy;
    }
    if (FAILED(hr)) {
      // The index counts in the order of rgvarg, not in declaration order.
      if (bad_argument) *bad_argument = i;
      return DISP_E_TYPEMISMATCH;
    }
  }
  params_.rgvarg = args_.data();
  return S_OK;
}

}  // namespace vx::com
