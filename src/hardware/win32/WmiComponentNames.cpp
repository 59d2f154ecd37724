/*
 * Names the processor from the registry and reads other component properties through WMI.
 * QueryWmiProperty checks both names, opens a COM scope and connects a locator to root\cimv2. It
 * then confirms that the class exists, runs a SELECT * query over it, and walks every object
 * returned. Bstr and ValueText own the BSTR and VARIANT memory along that path.
 */
#include "hardware/win32/WmiComponentNames.h"

// clang-format off
#include <windows.h>
#include <oleauto.h>
#include <wbemidl.h>
// clang-format on

#include "config/Utf16.h"
#include "hardware/win32/ComScope.h"

namespace volten {
namespace {

// Letters, digits and underscores, not starting with a digit.
bool PlainIdentifier(const std::string& name) {
    // Example: "Abc_1" passes, while "1abc", "a-b" and the empty string fail.
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// A BSTR freed at the end of scope.
class Bstr {
public:
    // The length is passed explicitly, so the text is copied whole rather than up to its first
    // null.
    explicit Bstr(const std::wstring& text) : b_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~Bstr() { SysFreeString(b_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR Get() const { return b_; }

private:
    BSTR b_;
};

// The text of a property's value: empty for null or empty, else its text form.
bool ValueText(VARIANT& value, std::string& text) {
    if (value.vt == VT_NULL || value.vt == VT_EMPTY) {
        text.clear();
        return true;
    }
    VARIANT converted;
    VariantInit(&converted);
    // VARIANT_ALPHABOOL turns booleans into the words True or False rather than numbers; a failed
    // conversion leaves text untouched.
    if (FAILED(VariantChangeType(&converted, &value, VARIANT_ALPHABOOL, VT_BSTR))) return false;
    text = converted.bstrVal ? Utf16ToUtf8(std::wstring_view(converted.bstrVal, SysStringLen(converted.bstrVal)))
                             : std::string();
    VariantClear(&converted);
    return true;
}

}  // namespace

std::string WmiComponentNames::GetProcessorName() {
    wchar_t name[256] = {};
    // The size is in bytes and leaves room for one wchar_t: 512 bytes give 510, so the zeroed last
    // element always terminates the name.
    DWORD size = sizeof name - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", L"ProcessorNameString",
                     RRF_RT_REG_SZ, nullptr, name, &size) != ERROR_SUCCESS)
        return {};
    return Utf16ToUtf8(name);
}

std::string WmiComponentNames::QueryWmiProperty(const std::string& wmiClass, const std::string& property) {
    // Both names are rejected before any COM work, so only plain identifiers ever reach the query
    // text.
    if (!PlainIdentifier(wmiClass) || !PlainIdentifier(property)) return kUnknownComponent;
    // The COM pointers are declared after com, so they are released before the scope closes.
    ComScope com;
    if (!com.Usable()) return kUnknownComponent;
    ComPtr<IWbemLocator> locator;
    if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator, locator.OutVoid())))
        return kUnknownComponent;
    ComPtr<IWbemServices> services;
    const Bstr space(L"root\\cimv2");
    if (FAILED(locator->ConnectServer(space.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Out())))
        return kUnknownComponent;
    // The caller's identity for the calls into the WMI service.
    CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                      RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    // A class WMI does not know fails here; a query of it may just answer nothing.
    {
        const Bstr path(Utf8ToUtf16(wmiClass));
        ComPtr<IWbemClassObject> definition;
        // The definition lives only inside this block, so it is released before the query runs.
        if (FAILED(services->GetObject(path.Get(), 0, nullptr, definition.Out(), nullptr))) return kUnknownComponent;
    }
    const Bstr language(L"WQL");
    const Bstr query(L"SELECT * FROM " + Utf8ToUtf16(wmiClass));
    ComPtr<IEnumWbemClassObject> objects;
    if (FAILED(services->ExecQuery(language.Get(), query.Get(), WBEM_FLAG_FORWARD_ONLY, nullptr, objects.Out())))
        return kUnknownComponent;
    const std::wstring name = Utf8ToUtf16(property);
    std::string result;
    for (;;) {
        ComPtr<IWbemClassObject> object;
        ULONG returned = 0;
        // WBEM_INFINITE waits for each object in turn, with no time limit.
        const HRESULT hr = objects->Next(WBEM_INFINITE, 1, object.Out(), &returned);
        if (FAILED(hr)) return kUnknownComponent;
        if (returned == 0) break;
        VARIANT value;
        VariantInit(&value);
        if (FAILED(object->Get(name.c_str(), 0, &value, nullptr, nullptr))) {
            result.clear();  // no such property
            continue;
        }
        // Each object overwrites result, so the last one wins: objects "A" then "B" give "B", and
        // a later object without the property gives "".
        const bool read = ValueText(value, result);
        VariantClear(&value);
        if (!read) return kUnknownComponent;
    }
    return result;
}

}  // namespace volten
