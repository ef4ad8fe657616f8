/*
 * Reads host arrays of doubles into a RealArray and rebuilds arrays of other number types as
 * arrays of doubles, the one element type ReadRealArray accepts. Both ways count the elements over
 * all dimensions and walk the locked data as one flat run, which keeps the storage order without
 * computing any indexes. ArrayData holds the lock during the walk and gives it up on every way
 * out, including a raised error.
 */
#include "component/com/real_arrays.h"

#include <cstring>
#include <vector>

#include "core/error.h"

namespace vx::com {
namespace {

constexpr const char* kTypeMismatch = "Type mismatch";

// Locks an array's data for the lifetime of the object.
class ArrayData {
 public:
  explicit ArrayData(SAFEARRAY* array) : array_(array) {
    // When the lock fails, Fail leaves the constructor by an exception, so the destructor does not
    // run and no unlock happens without its lock.
    if (FAILED(SafeArrayAccessData(array_, &data_))) Fail(kTypeMismatch);
  }
  ~ArrayData() { SafeArrayUnaccessData(array_); }
  ArrayData(const ArrayData&) = delete;
  ArrayData& operator=(const ArrayData&) = delete;
  void* get() const { return data_; }

 private:
  SAFEARRAY* array_;
  void* data_ = nullptr;
};

std::size_t ElementCount(SAFEARRAY* array) {
  std::size_t count = 1;
  for (UINT d = 1; d <= SafeArrayGetDim(array); ++d) {
    // Bounds 1 to 3 and 0 to 3 give 3 * 4 = 12 elements. The starting values describe an empty
    // dimension, and a single empty dimension makes the whole product 0.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, d, &lower);
    SafeArrayGetUBound(array, d, &upper);
    count *= upper >= lower ? static_cast<std::size_t>(upper - lower + 1) : 0;
  }
  return count;
}

// Element types that convert to a double one by one.
bool IsNumberType(VARTYPE type) {
  switch (type) {
    case VT_VARIANT: case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
    case VT_INT: case VT_UINT: case VT_I8: case VT_UI8: case VT_R4: case VT_CY: case VT_BOOL:
    case VT_DECIMAL: case VT_DATE:
      return true;
    default:
      return false;
  }
}

double ElementAsDouble(const unsigned char* element, VARTYPE type, ULONG size) {
  VARIANT source;
  VariantInit(&source);
  if (type == VT_VARIANT) {
    std::memcpy(&source, element, sizeof source);
  } else if (type == VT_DECIMAL) {
    std::memcpy(&source, element, sizeof(DECIMAL));
    // Must follow the copy: a DECIMAL fills the whole VARIANT and its first two bytes lie over vt.
    source.vt = VT_DECIMAL;
  } else {
    // The members of the VARIANT's union share one address, so raw bytes written at bVal fill
    // whichever member the type selects.
    std::memcpy(&source.bVal, element, size);
    source.vt = type;
  }
  VARIANT number;
  VariantInit(&number);
  // VariantChangeType does not change the source; the VARIANT copied bit for bit stays owned
  // by the array.
  if (FAILED(VariantChangeType(&number, &source, 0, VT_R8))) Fail(kTypeMismatch);
  return number.dblVal;
}

}  // namespace

RealArray ReadRealArray(SAFEARRAY* array) {
  if (!array) return RealArray::Unallocated();
  VARTYPE type = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(array, &type)) || type != VT_R8) Fail(kTypeMismatch);
  RealArray result;
  result.dimensions = static_cast<int>(SafeArrayGetDim(array));
  if (result.dimensions == 0) return RealArray::Unallocated();
  LONG lower = 0;
  SafeArrayGetLBound(array, 1, &lower);
  result.lower = static_cast<std::int32_t>(lower);
  // Extents are filled only for several dimensions; with one, the length is the size of data.
  if (result.dimensions > 1) {
    for (UINT d = 1; d <= SafeArrayGetDim(array); ++d) {
      LONG lo = 0, hi = -1;
      SafeArrayGetLBound(array, d, &lo);
      SafeArrayGetUBound(array, d, &hi);
      result.extents.push_back(static_cast<std::int32_t>(hi >= lo ? hi - lo + 1 : 0));
    }
  }
  const std::size_t count = ElementCount(array);
  if (count > 0) {
    ArrayData data(array);
    const auto* values = static_cast<const double*>(data.get());
    result.data.assign(values, values + count);
  }
  return result;
}

SAFEARRAY* ConvertToRealArray(const VARIANT& value) {
  const VARIANT* v = &value;
  // A caller may pass a variable as a reference to a VARIANT that in turn holds the array; one
  // such level is followed.
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
  if ((v->vt & VT_ARRAY) == 0) return nullptr;
  SAFEARRAY* source = (v->vt & VT_BYREF) ? (v->pparray ? *v->pparray : nullptr) : v->parray;
  // The mask strips the array and by-reference flags: 0x600C (VT_BYREF, VT_ARRAY, VT_VARIANT)
  // leaves 0x000C, VT_VARIANT.
  const VARTYPE element_type = static_cast<VARTYPE>(v->vt & VT_TYPEMASK);
  if (!source || element_type == VT_R8 || !IsNumberType(element_type)) return nullptr;

  const UINT dims = SafeArrayGetDim(source);
  std::vector<SAFEARRAYBOUND> bounds(dims);
  for (UINT d = 1; d <= dims; ++d) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(source, d, &lo);
    SafeArrayGetUBound(source, d, &hi);
    bounds[d - 1] = SAFEARRAYBOUND{static_cast<ULONG>(hi >= lo ? hi - lo + 1 : 0), lo};
  }
  SAFEARRAY* target = SafeArrayCreate(VT_R8, dims, bounds.data());
  if (!target) Fail("Out of memory");
  try {
    const std::size_t count = ElementCount(source);
    if (count > 0) {
      const ULONG size = SafeArrayGetElemsize(source);
      ArrayData from(source);
      ArrayData to(target);
      const auto* in = static_cast<const unsigned char*>(from.get());
      auto* out = static_cast<double*>(to.get());
      for (std::size_t i = 0; i < count; ++i) out[i] = ElementAsDouble(in + i * size, element_type, size);
    }
  } catch (...) {
    // Both ArrayData objects were unwound before this handler runs. That matters because
    // SafeArrayDestroy refuses an array that is still locked.
    SafeArrayDestroy(target);
    throw;
  }
  // The caller owns the new array and has to destroy it.
  return target;
}

}  // namespace vx::com
