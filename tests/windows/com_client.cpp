// A C++ client of Vextrane.dll: reads the type library back and compares it with the
// interface table, checks the version resource and the exports, calls the dual interface
// through its vtable with real SAFEARRAYs of doubles, and checks that reference counts return
// to zero and the DLL may then unload. Run under Wine after regsvr32 ("com_client DLL", and
// "com_client DLL window" with a desktop); prints one line per check and exits with the
// number of failed checks.
#include <windows.h>
#include <initguid.h>
#include <oleauto.h>

#include <cstdio>
#include <string>
#include <vector>

#include "vextrane_h.h"

namespace {

// Both counters cover the whole run; this one also becomes the exit code.
int failures = 0;
int passes = 0;

// Only counts and prints, and never stops the run. A caller whose next step needs a pointer from a
// failed call has to return by itself. The detail is shown only on failure.
void Check(bool ok, const std::string& what, const std::string& detail = {}) {
  if (ok) {
    ++passes;
    std::printf("ok - %s\n", what.c_str());
  } else {
    ++failures;
    std::printf("FAIL - %s%s%s\n", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
  }
  // Flushed after each line, so the results so far are not lost if a later call crashes the
  // process.
  std::fflush(stdout);
}

std::string Narrow(const wchar_t* text) {
  if (!text) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // With length -1 the count includes the terminator: "cad" gives n = 4 and a string of 3. The
  // second conversion then writes its zero onto the string's own terminator. A failed count of 0
  // gives an empty string.
  std::string s(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, s.data(), n, nullptr, nullptr);
  return s;
}

std::string Hex(long value) {
  char text[16];
  // The unsigned cast prints a failure code as its bit pattern: E_FAIL comes out as 0x80004005.
  // That is ten characters plus the terminator, within the buffer of 16.
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
  return text;
}

// ---- the interface table -----------------------------------------------------------------

struct Param {
  const wchar_t* name;
  // Written in the words that Describe produces, since the two are compared as text.
  const char* type;
};
struct Method {
  const wchar_t* name;
  // The dispatch id, compared on its own: the ids have gaps, so they cannot be worked out from a
  // method's position.
  MEMBERID id;
  std::vector<Param> params;
  const char* result;  // "none" for no result
};

// These texts must match Describe's output character for character. The words "by reference" carry
// a second meaning: CheckTypeLibrary also expects such a parameter to be flagged both in and out.
const char* const kStr = "string";
const char* const kStrRef = "string by reference";
const char* const kF32 = "float32";
const char* const kF64 = "float64";
const char* const kI32 = "int32";
const char* const kObjRef = "object by reference";
const char* const kArrRef = "array of float64 by reference";

// The order matters, because entry i is compared with the method in vtable slot 7 + i. A new
// method needs its row at the matching place.
const std::vector<Method> kTable = {
    {L"Init", 0x60030000, {{L"filename", kStr}, {L"Fattore", kF32}}, "boolean"},
    {L"LoadEntities", 0x60030002, {{L"filename", kStr}, {L"loader", kObjRef}}, "boolean"},
    {L"Save", 0x60030003, {{L"filename", kStrRef}}, "boolean"},
    {L"Termina", 0x60030004, {}, "none"},
    {L"DrawPolygon", 0x60030008, {{L"pts", kArrRef}, {L"Color", kI32}, {L"stile", kI32}, {L"penW", kI32}}, "none"},
    {L"FillPolygon", 0x60030009, {{L"pts", kArrRef}, {L"Color", kI32}, {L"stile", kI32}}, "none"},
    {L"DrawLine", 0x6003000A, {{L"X", kF64}, {L"Y", kF64}, {L"x2", kF64}, {L"y2", kF64}, {L"Color", kI32}, {L"penStyle", kI32}, {L"penW", kI32}}, "none"},
    {L"SetCurrentLayer", 0x6003000B, {{L"layname", kStrRef}}, "boolean"},
    {L"FillRectangle", 0x6003000C, {{L"X", kF64}, {L"Y", kF64}, {L"w", kF64}, {L"H", kF64}, {L"Color", kI32}, {L"angle", kF32}}, "int32"},
    {L"DrawRectangle", 0x6003000D, {{L"X", kF64}, {L"Y", kF64}, {L"w", kF64}, {L"H", kF64}, {L"Color", kI32}, {L"penStyle", kI32}, {L"penW", kI32}}, "none"},
    {L"DrawEllipse", 0x60030011, {{L"X", kF64}, {L"Y", kF64}, {L"w", kF64}, {L"H", kF64}, {L"Color", kI32}, {L"penStyle", kI32}, {L"penW", kI32}}, "none"},
    {L"DrawString2", 0x60030012, {{L"text", kStr}, {L"X", kF64}, {L"Y", kF64}, {L"FSIZE", kF64}, {L"angle", kF64}, {L"Color", kI32}}, "none"},
    {L"DrawString", 0x60030013, {{L"text", kStr}, {L"X", kF64}, {L"Y", kF64}, {L"Fnt", kObjRef}, {L"angle", kF64}, {L"Color", kI32}}, "none"},
    {L"DrawPie", 0x60030014, {{L"X", kF64}, {L"Y", kF64}, {L"r", kF64}, {L"startAngle", kF64}, {L"endAngle", kF64}, {L"Color", kI32}, {L"penW", kI32}}, "none"},
    {L"DrawArc", 0x60030015, {{L"X", kF64}, {L"Y", kF64}, {L"r", kF64}, {L"startAngle", kF64}, {L"endAngle", kF64}, {L"Color", kI32}, {L"penStyle", kI32}, {L"penW", kI32}}, "none"},
    {L"ElaboraJob", 0x60030016, {{L"Preview", "boolean"}, {L"Dati", kStr}, {L"fileSave", kStr}, {L"vTot", kObjRef}, {L"vSag", kObjRef}, {L"amb", kObjRef}}, "none"},
};

// Builds the text by recursion, from the outside in: a pointer to a SAFEARRAY of VT_R8 becomes
// "array of float64" and then "array of float64 by reference". The type info passed in must be the
// one that the description came from, because a reference to another type has meaning only within
// it.
std::string Describe(ITypeInfo* info, const TYPEDESC& t) {
  switch (t.vt) {
    case VT_BSTR: return "string";
    case VT_R4: return "float32";
    case VT_R8: return "float64";
    case VT_I4: return "int32";
    case VT_BOOL: return "boolean";
    case VT_DISPATCH: return "object";
    case VT_HRESULT: return "HRESULT";
    case VT_SAFEARRAY: return "array of " + Describe(info, *t.lptdesc);
    case VT_PTR: return Describe(info, *t.lptdesc) + " by reference";
    case VT_USERDEFINED: {
      ITypeInfo* ref = nullptr;
      BSTR name = nullptr;
      // Stays as the answer if the referenced type cannot be resolved, so the comparison fails
      // visibly and no name is made up.
      std::string text = "userdefined";
      if (SUCCEEDED(info->GetRefTypeInfo(t.hreftype, &ref))) {
        if (SUCCEEDED(ref->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr))) {
          text = Narrow(name);
          SysFreeString(name);
        }
        ref->Release();
      }
      // A type library can refer to IDispatch by name instead of by VT_DISPATCH; both get the same
      // word here.
      return text == "IDispatch" ? "object" : text;
    }
    // A type the table does not use shows up in the report with its number.
    default: return "vt " + std::to_string(t.vt);
  }
}

void CheckTypeLibrary(const std::wstring& dll) {
  ITypeLib* lib = nullptr;
  // REGKIND_NONE loads the library without registering it, so this check neither relies on the
  // registry nor changes it.
  HRESULT hr = LoadTypeLibEx(dll.c_str(), REGKIND_NONE, &lib);
  Check(SUCCEEDED(hr), "the type library loads from the DLL", Hex(hr));
  if (FAILED(hr)) return;

  TLIBATTR* lattr = nullptr;
  lib->GetLibAttr(&lattr);
  BSTR lib_name = nullptr;
  // Index -1 asks for the name of the library itself and not of a type in it.
  lib->GetDocumentation(-1, &lib_name, nullptr, nullptr, nullptr);
  Check(lattr->guid == LIBID_Vextrane && lattr->wMajorVerNum == 1 && lattr->wMinorVerNum == 0 &&
            Narrow(lib_name) == "Vextrane",
        "library Vextrane, its LIBID, version 1.0", Narrow(lib_name));
  SysFreeString(lib_name);
  lib->ReleaseTLibAttr(lattr);

  // The coclass cad with _cad as its default interface.
  ITypeInfo* coclass = nullptr;
  hr = lib->GetTypeInfoOfGuid(CLSID_cad, &coclass);
  // Stays false if any of the nested steps fails, so one check covers the whole chain.
  bool default_is_cad = false;
  if (SUCCEEDED(hr)) {
    BSTR name = nullptr;
    coclass->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    INT flags = 0;
    HREFTYPE ref = 0;
    ITypeInfo* iface = nullptr;
    if (SUCCEEDED(coclass->GetImplTypeFlags(0, &flags)) && SUCCEEDED(coclass->GetRefTypeOfImplType(0, &ref)) &&
        SUCCEEDED(coclass->GetRefTypeInfo(ref, &iface))) {
      TYPEATTR* a = nullptr;
      iface->GetTypeAttr(&a);
      // Three things must hold together: the first implemented interface is flagged as default,
      // its IID is that of _cad, and the coclass is named cad.
      default_is_cad = (flags & IMPLTYPEFLAG_FDEFAULT) && a->guid == IID__cad && Narrow(name) == "cad";
      iface->ReleaseTypeAttr(a);
      iface->Release();
    }
    SysFreeString(name);
    coclass->Release();
  }
  Check(default_is_cad, "coclass cad (its CLSID) has _cad as default interface");

  ITypeInfo* dispatch = nullptr;
  hr = lib->GetTypeInfoOfGuid(IID__cad, &dispatch);
  Check(SUCCEEDED(hr), "interface _cad (its IID) is in the library", Hex(hr));
  if (FAILED(hr)) {
    lib->Release();
    return;
  }
  TYPEATTR* dattr = nullptr;
  dispatch->GetTypeAttr(&dattr);
  const WORD wanted = TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE;
  // Copied out because the attribute block may not be read after ReleaseTypeAttr.
  const WORD dispatch_flags = dattr->wTypeFlags;
  dispatch->ReleaseTypeAttr(dattr);

  // The vtable part: sixteen methods after the seven entries of IDispatch, in table order.
  HREFTYPE vtable_ref = 0;
  ITypeInfo* iface = nullptr;
  // For a dual interface, index -1 leads from the dispatch description to its vtable counterpart,
  // which holds the real slots and the HRESULT signatures.
  hr = dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtable_ref);
  if (SUCCEEDED(hr)) hr = dispatch->GetRefTypeInfo(vtable_ref, &iface);
  Check(SUCCEEDED(hr), "the dual interface has a vtable part", Hex(hr));
  if (FAILED(hr)) {
    dispatch->Release();
    lib->Release();
    return;
  }
  TYPEATTR* iattr = nullptr;
  iface->GetTypeAttr(&iattr);
  // Both parts are hidden, dual and non-extensible; the vtable part is marked for automation
  // (the standard marshaler's condition).
  Check((dispatch_flags & wanted) == wanted &&
            (iattr->wTypeFlags & (wanted | TYPEFLAG_FOLEAUTOMATION)) == (wanted | TYPEFLAG_FOLEAUTOMATION),
        "_cad is hidden, dual, non-extensible, automation",
        "flags " + std::to_string(dispatch_flags) + " " + std::to_string(iattr->wTypeFlags));
  Check(iattr->cFuncs == kTable.size(), "sixteen methods", std::to_string(iattr->cFuncs));
  const WORD count = iattr->cFuncs;
  iface->ReleaseTypeAttr(iattr);
  // Bounded by both counts, so a library with too many or too few methods still gets its common
  // part compared without reading past either end.
  for (UINT i = 0; i < count && i < kTable.size(); ++i) {
    const Method& m = kTable[i];
    FUNCDESC* f = nullptr;
    iface->GetFuncDesc(i, &f);
    BSTR names[16] = {};
    UINT got = 0;
    // Fills in the method's name first and then the parameter names. The longest row has eight
    // parameters, so 16 places are enough.
    iface->GetNames(f->memid, names, 16, &got);
    std::string problems;
    if (Narrow(names[0]) != Narrow(m.name)) problems += " name " + Narrow(names[0]);
    if (f->memid != m.id) problems += " id " + Hex(f->memid);
    // The offset is in bytes, and IDispatch takes the first seven slots. DrawPolygon is entry 4,
    // so with 4-byte pointers it must be at (7 + 4) * 4 = 44.
    if (f->oVft != static_cast<SHORT>((7 + i) * sizeof(void*))) problems += " vtable slot " + std::to_string(f->oVft);
    std::string result = "none";
    // Counts only the parameters a caller sees. The loop index also passes over the return value,
    // so the two can drift apart.
    std::size_t param = 0;
    for (SHORT p = 0; p < f->cParams; ++p) {
      const ELEMDESC& e = f->lprgelemdescParam[p];
      if (e.paramdesc.wParamFlags & PARAMFLAG_FRETVAL) {
        // The return value is declared as a pointer to its type, so one level is taken off: a
        // pointer to VT_BOOL is reported as "boolean".
        result = Describe(iface, *e.tdesc.lptdesc);  // [out, retval] T*
        continue;
      }
      const std::string type = Describe(iface, e.tdesc);
      // Shifted by one because the first name is the method's own. A parameter without a name
      // becomes "?".
      const std::string name = p + 1 < static_cast<SHORT>(got) ? Narrow(names[p + 1]) : "?";
      // An extra parameter is reported without looking it up, since the table row has no entry for
      // it.
      if (param >= m.params.size()) {
        problems += " extra parameter " + name;
      } else {
        if (name != Narrow(m.params[param].name)) problems += " parameter " + name;
        if (type != m.params[param].type) problems += " " + name + " is " + type;
        const bool in_out = (e.paramdesc.wParamFlags & (PARAMFLAG_FIN | PARAMFLAG_FOUT)) == (PARAMFLAG_FIN | PARAMFLAG_FOUT);
        // Flags and type must agree both ways: a by-reference parameter has to be in and out, and
        // a by-value one must not be.
        if (in_out != (type.find("by reference") != std::string::npos)) problems += " " + name + " in/out flags";
      }
      ++param;
    }
    if (param != m.params.size()) problems += " parameter count " + std::to_string(param);
    if (result != m.result) problems += " result " + result;
    // All differences of a method are gathered first, so each method gives one line that lists
    // everything wrong with it.
    Check(problems.empty(), "method " + std::to_string(i + 1) + " " + Narrow(m.name), problems);
    for (UINT n = 0; n < got; ++n) SysFreeString(names[n]);
    iface->ReleaseFuncDesc(f);
  }
  iface->Release();
  dispatch->Release();
  lib->Release();
}

// ---- version resource and exports -----------------------------------------------------

std::string VersionString(const std::vector<BYTE>& block, const wchar_t* key) {
  // The block's name is the language and code page in hexadecimal: 0410, then 04B0, which is 1200.
  // It has to agree with the translation entry checked in CheckVersionAndExports.
  std::wstring path = std::wstring(L"\\StringFileInfo\\041004B0\\") + key;
  void* value = nullptr;
  UINT size = 0;
  // A marker and not an empty string, because OLESelfRegister is expected to exist with an empty
  // value.
  if (!VerQueryValueW(block.data(), path.c_str(), &value, &size)) return "<missing>";
  // The value points into the resource block, so the text is copied out while the block is still
  // there.
  return Narrow(static_cast<const wchar_t*>(value));
}

void CheckVersionAndExports(const std::wstring& dll) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(dll.c_str(), &handle);
  std::vector<BYTE> block(size);
  // A size of 0 means no version information was found; the read is then skipped and everything
  // that depends on it is left out.
  const bool read = size > 0 && GetFileVersionInfoW(dll.c_str(), 0, size, block.data());
  Check(read, "the DLL has a version resource");
  if (read) {
    struct Translation { WORD language, code_page; }* t = nullptr;
    UINT tsize = 0;
    const bool found = VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&t), &tsize);
    Check(found && tsize >= sizeof(Translation) && t->language == 0x0410 && t->code_page == 1200,
          "version resource in Italian, code page 1200");
    const struct { const wchar_t* key; const char* value; } entries[] = {
        {L"FileVersion", "4.01.0703"}, {L"ProductVersion", "4.01.0703"}, {L"ProductName", "Vextrane"},
        {L"InternalName", "Vextrane"}, {L"OriginalFilename", "Vextrane.dll"}, {L"OLESelfRegister", ""}};
    for (const auto& e : entries) {
      const std::string got = VersionString(block, e.key);
      Check(got == e.value, "version entry " + Narrow(e.key), got);
    }
  }
  HMODULE module = LoadLibraryW(dll.c_str());
  for (const char* name : {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"}) {
    // If the DLL did not load, each export is reported as failed instead of being looked up in a
    // null module.
    Check(module && GetProcAddress(module, name), std::string("export ") + name);
  }
  // Gives back the reference taken above, so that this check does not keep the DLL loaded during
  // the later ones.
  if (module) FreeLibrary(module);
}

// ---- calls through the vtable -------------------------------------------------------------

SAFEARRAY* Doubles(const std::vector<double>& values, LONG lower = 0) {
  // The element count comes first, then the lower bound: eight values from lower bound 1 have the
  // indices 1 to 8.
  SAFEARRAYBOUND bound{static_cast<ULONG>(values.size()), lower};
  SAFEARRAY* a = SafeArrayCreate(VT_R8, 1, &bound);
  double* data = nullptr;
  // Gives direct access to the elements, counted from 0 whatever the lower bound is. The array is
  // locked until the matching unaccess call, and a locked array cannot be destroyed.
  SafeArrayAccessData(a, reinterpret_cast<void**>(&data));
  for (std::size_t i = 0; i < values.size(); ++i) data[i] = values[i];
  SafeArrayUnaccessData(a);
  // The caller owns the array and has to destroy it.
  return a;
}

std::string ErrorDescription() {
  IErrorInfo* info = nullptr;
  // GetErrorInfo hands over the thread's error object and clears it, so a second call finds
  // nothing. It returns S_FALSE when there is none, which counts as success; hence the comparison
  // with S_OK.
  if (GetErrorInfo(0, &info) != S_OK || !info) return {};
  BSTR text = nullptr;
  info->GetDescription(&text);
  std::string s = Narrow(text);
  SysFreeString(text);
  info->Release();
  return s;
}

using CanUnloadFunction = HRESULT(STDAPICALLTYPE*)();

HRESULT CanUnloadNow() {
  // Finds the DLL only if it is already loaded and adds no reference, so asking the question does
  // not change the answer.
  HMODULE module = GetModuleHandleW(L"Vextrane.dll");
  if (!module) return E_FAIL;
  auto f = reinterpret_cast<CanUnloadFunction>(reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
  // E_FAIL is neither S_OK nor S_FALSE, so a missing DLL or export fails whichever answer a check
  // expects.
  return f ? f() : E_FAIL;
}

void CheckVtableCalls() {
  _cad* cad = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_cad, nullptr, CLSCTX_INPROC_SERVER, IID__cad, reinterpret_cast<void**>(&cad));
  Check(SUCCEEDED(hr) && cad, "CoCreateInstance of cad for _cad", Hex(hr));
  if (!cad) return;
  Check(CanUnloadNow() == S_FALSE, "DllCanUnloadNow is S_FALSE while an object lives");
  // The counts are exact because this client holds the only reference: 1 goes to 2 and back to 1.
  Check(cad->AddRef() == 2 && cad->Release() == 1, "AddRef and Release count");

  // Set to the opposite of the expected result, here and before later calls, so a method that
  // never writes its result is noticed.
  VARIANT_BOOL ok = VARIANT_FALSE;
  BSTR empty = SysAllocString(L"");
  hr = cad->Init(empty, 10.0f, &ok);
  Check(SUCCEEDED(hr) && ok == VARIANT_TRUE, "Init returns true as -1", Hex(hr) + " " + std::to_string(ok));

  // Arrays of doubles, from lower bound 0 and 1, as a C++ or VB host passes them.
  SAFEARRAY* triangle = Doubles({0, 0, 100, 0, 100, 50});
  // The address of the pointer is passed because the parameter is an array by reference.
  hr = cad->DrawPolygon(&triangle, 255, 0, 1);
  Check(SUCCEEDED(hr), "DrawPolygon with a SAFEARRAY of doubles", Hex(hr) + " " + ErrorDescription());
  SAFEARRAY* from_one = Doubles({0, 0, 10, 0, 10, 10, 0, 10}, 1);
  hr = cad->FillPolygon(&from_one, 65280, 0);
  Check(SUCCEEDED(hr), "FillPolygon with an array from lower bound 1", Hex(hr) + " " + ErrorDescription());
  Check(triangle && from_one, "the host's arrays are left in place");
  SafeArrayDestroy(triangle);
  SafeArrayDestroy(from_one);

  // An array of another element type is no array of doubles.
  SAFEARRAYBOUND bound{4, 0};
  SAFEARRAY* longs = SafeArrayCreate(VT_I4, 1, &bound);
  hr = cad->DrawPolygon(&longs, 0, 0, 1);
  // The description is read once, inside the condition. Reading it empties it, so the detail can
  // show only the code.
  Check(FAILED(hr) && ErrorDescription().find("Type mismatch") != std::string::npos,
        "an array of 32-bit integers is refused with Type mismatch", Hex(hr));
  SafeArrayDestroy(longs);

  hr = cad->DrawLine(0, 0, 100, 100, 0xFF, 0, 1);
  Check(SUCCEEDED(hr), "DrawLine", Hex(hr));
  // An unlikely starting value, so that any other value afterwards shows that the method wrote its
  // result.
  LONG filled = -12345;
  hr = cad->FillRectangle(10, 10, 20, 20, 0xFF00, 0.0f, &filled);
  Check(SUCCEEDED(hr) && filled != -12345, "FillRectangle returns its 32-bit result", Hex(hr));

  // SetCurrentLayer leaves the caller's string as it was.
  BSTR layer = SysAllocString(L"Piano");
  ok = VARIANT_TRUE;
  hr = cad->SetCurrentLayer(&layer, &ok);
  // The call succeeds while its result is false: the HRESULT and the returned boolean are separate
  // answers.
  Check(SUCCEEDED(hr) && ok == VARIANT_FALSE && Narrow(layer) == "Piano",
        "SetCurrentLayer returns false and keeps the caller's string", Narrow(layer));
  SysFreeString(layer);

  // DrawString with no font hands the window's font back through the parameter.
  IDispatch* font = nullptr;
  BSTR text = SysAllocString(L"Testo");
  hr = cad->DrawString(text, 10, 20, &font, 0, 0);
  bool has_size = false;
  if (font) {
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(L"Size");
    VARIANT size;
    VariantInit(&size);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // Reads Size by name, as a late-bound host would. Each step runs only if the one before it
    // succeeded, and the value is converted to a double because the property may arrive as another
    // numeric type.
    if (SUCCEEDED(font->GetIDsOfNames(IID_NULL, &name, 1, 0, &id)) &&
        SUCCEEDED(font->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &size, nullptr, nullptr)) &&
        SUCCEEDED(VariantChangeType(&size, &size, 0, VT_R8))) {
      has_size = size.dblVal > 0;
    }
  }
  Check(SUCCEEDED(hr) && font && has_size, "DrawString without a font writes the window's font back", Hex(hr));
  // Kept for comparison: the second call must leave the very same pointer in the parameter, and
  // the single Release below then gives back the one reference held.
  IDispatch* passed = font;
  hr = cad->DrawString(text, 10, 40, &font, 0, 0);
  Check(SUCCEEDED(hr) && font == passed, "DrawString with that font keeps it", Hex(hr));
  if (font) font->Release();
  SysFreeString(text);

  // Save cannot show the window without a desktop: a failed call with a description.
  BSTR file = SysAllocString(L"C:\\panel.dwg");
  ok = VARIANT_TRUE;
  hr = cad->Save(&file, &ok);
  // Stored because it is needed twice, and reading the error object clears it.
  const std::string why = ErrorDescription();
  Check(FAILED(hr) && ok == VARIANT_FALSE && !why.empty(), "Save without a desktop fails with a description",
        Hex(hr) + " " + why);
  SysFreeString(file);

  hr = cad->Termina();
  Check(SUCCEEDED(hr), "Termina", Hex(hr));

  // Late-bound: the names resolve to the table's ids.
  DISPID id = 0;
  // Deliberately in lower case, unlike the name in the type library.
  LPOLESTR name = const_cast<LPOLESTR>(L"drawline");
  hr = cad->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
  Check(SUCCEEDED(hr) && id == 0x6003000A, "GetIDsOfNames finds DrawLine without regard to case", Hex(id));

  ITypeInfo* own_type = nullptr;
  bool dispatch_type = false;
  if (SUCCEEDED(cad->GetTypeInfo(0, 0, &own_type)) && own_type) {
    TYPEATTR* a = nullptr;
    own_type->GetTypeAttr(&a);
    // Both parts of the dual interface share one IID, so the type kind is what tells them apart.
    dispatch_type = a->guid == IID__cad && a->typekind == TKIND_DISPATCH;
    own_type->ReleaseTypeAttr(a);
    own_type->Release();
  }
  Check(dispatch_type, "GetTypeInfo hands out the dispatch part of _cad");

  ISupportErrorInfo* support = nullptr;
  hr = cad->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support));
  // Has to be S_OK exactly: S_FALSE would mean no error information for this interface, yet it
  // still counts as success.
  Check(SUCCEEDED(hr) && support && support->InterfaceSupportsErrorInfo(IID__cad) == S_OK,
        "ISupportErrorInfo for _cad");
  if (support) support->Release();

  IUnknown* aggregated = nullptr;
  // Any outer object is enough to ask for aggregation. IUnknown is requested because COM requires
  // it in that case, so the refusal comes from aggregation and not from the interface asked for.
  hr = CoCreateInstance(CLSID_cad, reinterpret_cast<IUnknown*>(cad), CLSCTX_INPROC_SERVER, IID_IUnknown,
                        reinterpret_cast<void**>(&aggregated));
  Check(hr == CLASS_E_NOAGGREGATION, "aggregation is refused", Hex(hr));

  SysFreeString(empty);
  // Reaching 0 shows that none of the calls above left an extra reference on the object.
  Check(cad->Release() == 0, "the last Release returns 0");
  Check(CanUnloadNow() == S_OK, "DllCanUnloadNow is S_OK once every object is released");

  IClassFactory* factory = nullptr;
  hr = CoGetClassObject(CLSID_cad, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (SUCCEEDED(hr)) {
    factory->LockServer(TRUE);
    // Released before the question is asked, so that the lock alone can account for the S_FALSE.
    factory->Release();
    const HRESULT locked = CanUnloadNow();
    // A second factory undoes the lock set through the first, which shows that the lock counts for
    // the whole DLL and not for one factory.
    CoGetClassObject(CLSID_cad, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    factory->LockServer(FALSE);
    // The order within the condition matters: the factory must be gone before the last
    // CanUnloadNow is asked.
    Check(factory->Release() == 0 && locked == S_FALSE && CanUnloadNow() == S_OK,
          "LockServer keeps the DLL loaded until unlocked");
  }
}

// With a desktop: the export window that Init creates outlives the object and its window
// procedure is in the DLL, so the DLL must not be unloaded while the window exists.
void CheckWindowKeepsDll() {
  _cad* cad = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_cad, nullptr, CLSCTX_INPROC_SERVER, IID__cad, reinterpret_cast<void**>(&cad));
  Check(SUCCEEDED(hr) && cad, "CoCreateInstance of cad", Hex(hr));
  if (!cad) return;
  VARIANT_BOOL ok = VARIANT_FALSE;
  BSTR empty = SysAllocString(L"");
  cad->Init(empty, 1.0f, &ok);
  SysFreeString(empty);
  // With the object gone, the window is what remains to explain the S_FALSE that follows.
  Check(cad->Release() == 0, "the last Release returns 0");
  Check(CanUnloadNow() == S_FALSE, "DllCanUnloadNow is S_FALSE while the export window exists");
  // FindWindowW looks up top-level windows by title whether or not they are visible, so a hidden
  // one is found too.
  Check(FindWindowW(nullptr, L"Export DWG File") != nullptr, "the hidden export window exists");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::printf("usage: com_client PATH-OF-Vextrane.dll\n");
    return 2;
  }
  // The client works as a single-threaded apartment, and every call below is made from this one
  // thread.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // A run of its own, because the ordinary run expects Save to fail for want of a desktop.
  if (argc > 2 && std::wstring(argv[2]) == L"window") {
    CheckWindowKeepsDll();
    std::printf("com_client: %d passed, %d failed\n", passes, failures);
    return failures;
  }
  // The first two checks read the DLL by its path; CheckVtableCalls creates the object by its
  // CLSID and therefore needs the DLL to be registered.
  CheckTypeLibrary(argv[1]);
  CheckVersionAndExports(argv[1]);
  CheckVtableCalls();
  // Comes after the checks have released their interfaces, since COM may unload the DLL here.
  CoUninitialize();
  std::printf("com_client: %d passed, %d failed\n", passes, failures);
  return failures;
}
