/*
 * Sets the current user's DefaultConnectionSettings value for the lifetime of a
 * ScopedInternetSettings and puts the earlier state back afterwards. The constructor saves any
 * existing bytes, then writes what Encode builds from the InternetSettings fields. The destructor
 * writes the saved bytes back, or deletes the value if there were none. Every step opens the key
 * through ConnectionsKey, which creates the key when it is missing and closes it at scope end.
 */
#include "tests/support/internet_settings.h"

#include <stdexcept>

namespace TestSupport {

namespace {

constexpr wchar_t kConnectionsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
constexpr wchar_t kValueName[] = L"DefaultConnectionSettings";

// The value's layout: a version marker, a change counter, the flags, then three
// counted ANSI strings (proxy server, bypass list, script URL) and reserved fields.
constexpr DWORD kSettingsVersion = 0x46;
// Bits OR'ed into the flags field by Encode.
constexpr DWORD kFlagDirect = 0x1;
constexpr DWORD kFlagProxy = 0x2;
constexpr DWORD kFlagScript = 0x4;
constexpr DWORD kFlagAutoDetect = 0x8;
constexpr size_t kReservedBytes = 32;

// Copies the four bytes in the machine's own byte order.
void AppendDword(std::vector<BYTE>& bytes, DWORD value) {
    const auto* raw = reinterpret_cast<const BYTE*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(value));
}

// A length prefix followed by the bytes with no terminator; "a:1" gives the DWORD 3, then the
// three characters.
void AppendCounted(std::vector<BYTE>& bytes, const std::string& text) {
    AppendDword(bytes, static_cast<DWORD>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

std::vector<BYTE> Encode(const InternetSettings& settings) {
    // The direct bit is always set, and the others come from non-empty fields; bypassList sets no
    // flag.
    DWORD flags = kFlagDirect;
    if (!settings.proxyServer.empty()) flags |= kFlagProxy;
    if (!settings.pacUrl.empty()) flags |= kFlagScript;
    if (settings.autoDetect) flags |= kFlagAutoDetect;
    std::vector<BYTE> bytes;
    AppendDword(bytes, kSettingsVersion);
    // The change counter is written as 0.
    AppendDword(bytes, 0);
    AppendDword(bytes, flags);
    AppendCounted(bytes, settings.proxyServer);
    AppendCounted(bytes, settings.bypassList);
    AppendCounted(bytes, settings.pacUrl);
    bytes.insert(bytes.end(), kReservedBytes, 0);
    return bytes;
}

// Holds the Connections key open for one scope and throws if it cannot be created or opened.
class ConnectionsKey {
public:
    ConnectionsKey() {
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, kConnectionsKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_,
                              nullptr) != ERROR_SUCCESS) {
            throw std::runtime_error("cannot open the internet settings' key");
        }
    }
    ~ConnectionsKey() { ::RegCloseKey(key_); }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

}  // namespace

ScopedInternetSettings::ScopedInternetSettings(const InternetSettings& settings) {
    const ConnectionsKey key;
    DWORD size = 0;
    // A null buffer asks only for the size; if the value is missing, previous_ stays empty and the
    // destructor deletes the value instead of restoring it.
    if (::RegQueryValueExW(key.Get(), kValueName, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        std::vector<BYTE> old(size);
        if (::RegQueryValueExW(key.Get(), kValueName, nullptr, nullptr, old.data(), &size) == ERROR_SUCCESS) {
            // Trims to the size the second query actually returned.
            old.resize(size);
            previous_ = std::move(old);
        }
    }
    const std::vector<BYTE> bytes = Encode(settings);
    if (::RegSetValueExW(key.Get(), kValueName, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())) !=
        ERROR_SUCCESS) {
        throw std::runtime_error("cannot write the internet settings");
    }
}

// Every error is swallowed, so a ConnectionsKey throw cannot escape the destructor; the results of
// setting or deleting the value are ignored.
ScopedInternetSettings::~ScopedInternetSettings() {
    try {
        const ConnectionsKey key;
        if (previous_) {
            ::RegSetValueExW(key.Get(), kValueName, 0, REG_BINARY, previous_->data(),
                             static_cast<DWORD>(previous_->size()));
        } else {
            ::RegDeleteValueW(key.Get(), kValueName);
        }
    } catch (...) {
    }
}

}  // namespace TestSupport
