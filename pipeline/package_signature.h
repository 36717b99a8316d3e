#pragma once
// Whether a downloaded package comes from the publisher pinned at build time: its
// Authenticode digest matches the file, and its signer carries the pinned name and
// chains to the pinned certificate authority, checked against that authority's public
// key here rather than left to the system's root store (a self-signed look-alike of the
// publisher passes WinVerifyTrust under Wine).
//
// The only file that calls crypt32 and wintrust, neither of them a KnownDLL.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace Pipeline {

struct PublisherPin {
    std::string_view caCertificatePem;  // the authority that issues the publisher's certificates
    std::wstring_view signerName;       // the signer certificate's common name
};

// The publisher this build trusts.
PublisherPin PinnedPublisher();

struct SignatureVerdict {
    bool trusted = false;
    // S_OK, or the HRESULT that says why not (TRUST_E_NOSIGNATURE, TRUST_E_BAD_DIGEST,
    // CERT_E_UNTRUSTEDROOT, CERT_E_CN_NO_MATCH, ...): it goes into the failure report.
    int32_t code = 0;
};

// Checks the file open as `file` (read from this handle: the caller holds it so that
// nobody can change the file meanwhile), whose name is `path`.
SignatureVerdict CheckPackageSignature(HANDLE file, const std::wstring& path, const PublisherPin& pin);

}  // namespace Pipeline
