/*
 * Packs the arguments of the platform interfaces' methods into VARIANTs, sends them through
 * CallByName and turns results and by-reference changes back into C++ values. The VARIANTs in an
 * argument list only borrow their text: a TextArg or TextVariable in the calling method owns the
 * BSTR and has to outlive the call. An error raised by CallByName passes straight through to the
 * caller, whose in-out arguments are then still unchanged.
 */
#include "component/com/host_adapters.h"

#include <olectl.h>

#include <array>
#include <cmath>
#include <variant>

#include "component/com/bstr_text.h"
#include "component/com/dispatch_call.h"
#include "core/error.h"

namespace vx::com {
namespace {

constexpr WORD kCall = DISPATCH_METHOD;
// With both flags set, the host may answer the name either as a function or as a property that
// takes an argument.
constexpr WORD kCallForValue = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
constexpr const char* kObjectRequired = "Object required";
// An OLE font's size is a currency value: points times 10000.
constexpr double kCurrencyScale = 10000.0;

// A text argument passed by value; the VARIANT owns its BSTR.
struct TextArg {
  Variant value;
  explicit TextArg(const std::string& text) {
    value.v.vt = VT_BSTR;
    value.v.bstrVal = ToBstr(text);
  }
};

VARIANT ByRef(BSTR* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_BSTR;
  v.pbstrVal = text;
  return v;
}

VARIANT ByRef(float* number) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_R4;
  v.pfltVal = number;
  return v;
}

VARIANT Single(float number) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R4;
  v.fltVal = number;
  return v;
}

VARIANT Integer(std::int16_t number) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = number;
  return v;
}

// A layer name the loader may replace: passed by reference, read back after the call.
class TextVariable {
 public:
  explicit TextVariable(const std::string& text) : bstr_(ToBstr(text)) {}
  // Frees the string held at this moment, which need not be the first one: a callee given a BSTR
  // by reference may free it and store another in its place.
  ~TextVariable() { SysFreeString(bstr_); }
  TextVariable(const TextVariable&) = delete;
  TextVariable& operator=(const TextVariable&) = delete;
  BSTR* get() { return &bstr_; }
  std::string Text() const { return FromBstr(bstr_); }

 private:
  BSTR bstr_;
};

std::string CallForText(IDispatch* object, const wchar_t* name, const std::string& argument) {
  TextArg arg(argument);
  Variant result;
  CallByName(object, name, kCallForValue, std::span<VARIANT>(&arg.value.v, 1), &result.v);
  return ResultText(result.v);
}

}  // namespace

void DispatchLoader::Clear() { CallByName(object_.get(), L"Clear", kCall, {}, nullptr); }

void DispatchLoader::AddLine(std::string& layer, float& x1, float y1, float& x2, float y2) {
  TextVariable name(layer);
  // The host writes into copies. The in-out arguments are assigned only once the call has
  // returned, so a raised error leaves layer, x1 and x2 as they were; y1 and y2 go by value and
  // cannot come back changed.
  float a = x1, b = x2;
  std::array<VARIANT, 5> args{ByRef(name.get()), ByRef(&a), Single(y1), ByRef(&b), Single(y2)};
  CallByName(object_.get(), L"AddLine", kCall, args, nullptr);
  layer = name.Text();
  x1 = a;
  x2 = b;
}

void DispatchLoader::AddArc(std::string& layer, float& cx, float cy, float& radius, Angle start,
                            float end) {
  TextVariable name(layer);
  float x = cx, r = radius;
  // The host sees which type the angle has: an integer 90 arrives as VT_I2, a float 90.5 as VT_R4.
  const VARIANT start_arg = std::holds_alternative<std::int16_t>(start)
                                ? Integer(std::get<std::int16_t>(start))
                                : Single(std::get<float>(start));
  std::array<VARIANT, 6> args{ByRef(name.get()), ByRef(&x), Single(cy), ByRef(&r), start_arg,
                              Single(end)};
  CallByName(object_.get(), L"AddArc", kCall, args, nullptr);
  layer = name.Text();
  cx = x;
  radius = r;
}

void DispatchVariableSet::Add(const std::string& name, const std::string& value) {
  TextArg a(name), b(value);
  // These are bitwise copies that share their BSTRs with a and b. Clearing them here as well would
  // free each string twice.
  std::array<VARIANT, 2> args{a.value.v, b.value.v};
  CallByName(object_.get(), L"Add", kCall, args, nullptr);
}

std::string DispatchVariableSet::Var(const std::string& name) {
  return CallForText(object_.get(), L"Var", name);
}

std::string DispatchVariableSet::ValutaAll(const std::string& template_text) {
  return CallForText(object_.get(), L"ValutaAll", template_text);
}

std::shared_ptr<VariableSet> DispatchEnvironment::GetObject(const std::string& name) {
  TextArg arg(name);
  Variant result;
  CallByName(object_.get(), L"GetObject", kCallForValue, std::span<VARIANT>(&arg.value.v, 1),
             &result.v);
  IDispatch* set = nullptr;
  // The pointer is borrowed from result. The adapter takes its own reference while it is
  // constructed, before result is cleared on return.
  if (result.v.vt == VT_DISPATCH) set = result.v.pdispVal;
  if (result.v.vt == (VT_BYREF | VT_DISPATCH) && result.v.ppdispVal) set = *result.v.ppdispVal;
  if (result.v.vt == VT_UNKNOWN && result.v.punkVal) {
    IDispatch* queried = nullptr;
    if (SUCCEEDED(result.v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&queried)))) {
      auto adapter = std::make_shared<DispatchVariableSet>(queried);
      // QueryInterface added a reference and the adapter another, so the first one is given back
      // here.
      queried->Release();
      return adapter;
    }
  }
  // Reached for a null object and for a result that is no object at all, such as a number or a
  // text.
  if (!set) Fail(kObjectRequired);
  return std::make_shared<DispatchVariableSet>(set);
}

std::string DispatchTemplateStore::Var(const std::string& name) {
  return CallForText(object_.get(), L"Var", name);
}

double DispatchFont::Size() {
  Variant result;
  CallByName(object_.get(), L"Size", DISPATCH_PROPERTYGET, {}, &result.v);
  return ResultNumber(result.v);
}

IDispatch* MakeOleFont(double points) {
  FONTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  desc.lpstrName = const_cast<LPOLESTR>(L"MS Sans Serif");
  // For example 8.25 points become 82500. Rounding keeps a product that lands just below a whole
  // number from losing one unit in the cast.
  desc.cySize.int64 = static_cast<LONGLONG>(std::llround(points * kCurrencyScale));
  desc.sWeight = FW_NORMAL;
  desc.sCharset = DEFAULT_CHARSET;
  IDispatch* font = nullptr;
  if (FAILED(OleCreateFontIndirect(&desc, IID_IDispatch, reinterpret_cast<void**>(&font)))) {
    Fail("Out of memory");
  }
  return font;
}

}  // namespace vx::com
