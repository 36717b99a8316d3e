/*
 * Decides whether a package file is trusted in stages, each refusing with its own HRESULT. First
 * the system's Authenticode check of digest and signature. Next the PKCS #7 message is read out of
 * the file's certificate table, and its signer is found and its signature verified. Then the
 * signer's code-signing usage and common name are checked against the pin. Last comes a walk up
 * the certificates carried in the signature until one is signed by the pinned authority's key.
 * Stores, messages and certificate contexts are held in handle wrappers whose traits name their
 * release calls.
 */
#include "pipeline/package_signature.h"

#include <wincrypt.h>
#include <softpub.h>
#include <wintrust.h>

#include <optional>
#include <vector>

#include "pipeline/pe_certificate_table.h"
#include "pipeline/publisher_pin.h"  // generated at build time
#include "utils/unique_handle.h"

namespace Pipeline {
namespace {

constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
// Signer, intermediates, pinned authority: a longer chain is no chain this publisher uses.
constexpr int kLongestChain = 6;
// A signature table larger than this is no signature the publisher made.
constexpr uint64_t kLargestSignatureTable = 1024 * 1024;

// Each traits type gives a wrapper its empty value and the call that releases the handle.
struct StoreTraits {
    static HCERTSTORE Invalid() noexcept { return nullptr; }
    static void Close(HCERTSTORE store) noexcept { ::CertCloseStore(store, 0); }
};
struct MessageTraits {
    static HCRYPTMSG Invalid() noexcept { return nullptr; }
    static void Close(HCRYPTMSG message) noexcept { ::CryptMsgClose(message); }
};
struct CertificateTraits {
    static PCCERT_CONTEXT Invalid() noexcept { return nullptr; }
    static void Close(PCCERT_CONTEXT certificate) noexcept { ::CertFreeCertificateContext(certificate); }
};
using CertStore = Utils::UniqueHandle<StoreTraits>;
using CryptMessage = Utils::UniqueHandle<MessageTraits>;
using Certificate = Utils::UniqueHandle<CertificateTraits>;

// The HRESULT is kept bit for bit in the int32 code, so a failure such as TRUST_E_NOSIGNATURE
// stays negative.
SignatureVerdict Refused(HRESULT code) { return {false, static_cast<int32_t>(code)}; }

// The system's own Authenticode check: the digest against the file and the signature
// against the signer's certificate. Whom the chain leads to is decided below, so an
// authority the machine does not trust is no failure here.
HRESULT CheckDigestAndSignature(HANDLE file, const std::wstring& path) {
    WINTRUST_FILE_INFO fileInfo = {};
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = path.c_str();
    fileInfo.hFile = file;
    WINTRUST_DATA data = {};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // The second call, with WTD_STATEACTION_CLOSE, releases the state opened by the verifying
    // call, and its result is ignored. Revocation is not checked and URL retrieval is limited to
    // the cache, so this check fetches nothing from the network.
    const LONG result = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // Only these three chain-trust errors are forgiven; a bad digest or a missing signature still
    // fails here.
    switch (static_cast<HRESULT>(result)) {
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_UNTRUSTEDTESTROOT:
    case CERT_E_CHAINING:
        return S_OK;
    default:
        return static_cast<HRESULT>(result);
    }
}

bool ReadAt(HANDLE file, uint64_t offset, std::string& bytes) {
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    // The offset travels in the OVERLAPPED structure, so no separate seek is made. A short read
    // shrinks the string to the bytes actually read, which is why the table read below compares
    // its size afterwards.
    if (!::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, &at)) return false;
    bytes.resize(read);
    return true;
}

// The signature's PKCS #7 message, read from the held file.
std::optional<std::string> ReadSignatureMessage(HANDLE file) {
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(file, &size)) return std::nullopt;
    std::string headers(kPeHeaderBytes, '\0');
    if (!ReadAt(file, 0, headers)) return std::nullopt;
    const auto table = LocateCertificateTable(headers, static_cast<uint64_t>(size.QuadPart));
    // The size cap is checked before the table buffer is allocated, so a header claiming a huge
    // table is refused before any buffer of that size exists.
    if (!table || table->size > kLargestSignatureTable) return std::nullopt;
    std::string tableBytes(static_cast<size_t>(table->size), '\0');
    if (!ReadAt(file, table->offset, tableBytes) || tableBytes.size() != table->size) return std::nullopt;
    const auto message = FirstAuthenticodeSignature(tableBytes);
    if (!message) return std::nullopt;
    return std::string(*message);
}

std::optional<std::vector<BYTE>> DerFromPem(std::string_view pem) {
    DWORD size = 0;
    // The first call, with no buffer, only reports the size needed; the second call decodes. The
    // header form expects the PEM's BEGIN and END lines around the base64.
    if (!::CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, nullptr,
                                &size, nullptr, nullptr)) {
        return std::nullopt;
    }
    std::vector<BYTE> der(size);
    if (!::CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, der.data(),
                                &size, nullptr, nullptr)) {
        return std::nullopt;
    }
    der.resize(size);
    return der;
}

bool IsSignedBy(PCCERT_CONTEXT subject, const CERT_PUBLIC_KEY_INFO& issuerKey) {
    // True when the subject's signature verifies under the issuer's public key alone; names and
    // validity dates play no part.
    return ::CryptVerifyCertificateSignatureEx(0, X509_ASN_ENCODING, CRYPT_VERIFY_CERT_SIGN_SUBJECT_CERT,
                                               const_cast<CERT_CONTEXT*>(subject),
                                               CRYPT_VERIFY_CERT_SIGN_ISSUER_PUBKEY,
                                               const_cast<CERT_PUBLIC_KEY_INFO*>(&issuerKey), 0, nullptr) != FALSE;
}

// Only an authority may issue certificates: a leaf the pinned CA gave someone else must
// not be able to mint a certificate in the publisher's name.
bool IsAuthority(PCCERT_CONTEXT certificate) {
    const CERT_INFO& info = *certificate->pCertInfo;
    const PCERT_EXTENSION extension = ::CertFindExtension(szOID_BASIC_CONSTRAINTS2, info.cExtension, info.rgExtension);
    // A certificate without the basic constraints extension counts as no authority.
    if (!extension) return false;
    CERT_BASIC_CONSTRAINTS2_INFO constraints = {};
    DWORD size = sizeof(constraints);
    return ::CryptDecodeObjectEx(X509_ASN_ENCODING, X509_BASIC_CONSTRAINTS2, extension->Value.pbData,
                                 extension->Value.cbData, 0, nullptr, &constraints, &size) &&
           constraints.fCA;
}

// A certificate without a usage list may sign anything; one with a list must name
// code signing.
bool MaySignCode(PCCERT_CONTEXT certificate) {
    DWORD size = 0;
    // The first call only sizes the buffer. CRYPT_E_NOT_FOUND there means the certificate has no
    // usage extension at all, which is allowed.
    if (!::CertGetEnhancedKeyUsage(certificate, CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG, nullptr, &size)) {
        return ::GetLastError() == static_cast<DWORD>(CRYPT_E_NOT_FOUND);
    }
    std::vector<BYTE> buffer(size);
    auto* usage = reinterpret_cast<CERT_ENHKEY_USAGE*>(buffer.data());
    if (!::CertGetEnhancedKeyUsage(certificate, CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG, usage, &size)) return false;
    for (DWORD i = 0; i < usage->cUsageIdentifier; ++i) {
        if (std::string_view(usage->rgpszUsageIdentifier[i]) == szOID_PKIX_KP_CODE_SIGNING) return true;
    }
    return false;
}

std::wstring CommonName(PCCERT_CONTEXT certificate) {
    wchar_t name[256] = {};
    ::CertGetNameStringW(certificate, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(szOID_COMMON_NAME), name, 256);
    return name;
}

// Walks from the signer up through the certificates the signature carries until one is
// signed by the pinned authority's key. Every step is checked by signature, never by
// name alone: a look-alike authority may copy the real one's name, not its key.
bool ChainsToPinnedAuthority(PCCERT_CONTEXT signer, HCERTSTORE carried, const CERT_PUBLIC_KEY_INFO& pinnedKey) {
    Certificate current(::CertDuplicateCertificateContext(signer));
    // Example: a signer issued by one intermediate, which the pinned key signed. Depth 0 finds the
    // intermediate, and depth 1 sees the pinned signature. After six steps without reaching the
    // pinned key, the walk gives up; this also ends a loop of certificates that sign each other.
    for (int depth = 0; depth < kLongestChain; ++depth) {
        // This is checked before any search, so a signer issued directly by the pinned authority
        // passes at depth 0. The pinned certificate itself never needs to be among the carried
        // ones.
        if (IsSignedBy(current.Get(), pinnedKey)) return true;
        Certificate issuer;
        // Candidates are carried certificates whose subject equals the current issuer name.
        // Passing the previous candidate back to the search frees it, so only the chosen one needs
        // an explicit free before the break.
        for (PCCERT_CONTEXT candidate = nullptr;
             (candidate = ::CertFindCertificateInStore(carried, kEncoding, 0, CERT_FIND_SUBJECT_NAME,
                                                       &current.Get()->pCertInfo->Issuer, candidate)) != nullptr;) {
            // The current certificate itself is skipped, so a self-signed certificate cannot stand
            // as its own issuer. A candidate is taken only when it is an authority whose key
            // actually signed the current certificate.
            if (!::CertCompareCertificate(kEncoding, candidate->pCertInfo, current.Get()->pCertInfo) &&
                IsAuthority(candidate) && IsSignedBy(current.Get(), candidate->pCertInfo->SubjectPublicKeyInfo)) {
                issuer.Reset(::CertDuplicateCertificateContext(candidate));
                ::CertFreeCertificateContext(candidate);
                break;
            }
        }
        if (!issuer) return false;
        current = std::move(issuer);
    }
    return false;
}

}  // namespace

SignatureVerdict CheckPackageSignature(HANDLE file, const std::wstring& path, const PublisherPin& pin) {
    // The system check runs first, so a file whose digest does not match is refused before its
    // signature table is parsed.
    if (const HRESULT system = CheckDigestAndSignature(file, path); FAILED(system)) return Refused(system);

    const auto message = ReadSignatureMessage(file);
    if (!message) return Refused(TRUST_E_NOSIGNATURE);
    CERT_BLOB blob = {static_cast<DWORD>(message->size()),
                      reinterpret_cast<BYTE*>(const_cast<char*>(message->data()))};
    HCERTSTORE rawStore = nullptr;
    HCRYPTMSG rawMessage = nullptr;
    if (!::CryptQueryObject(CERT_QUERY_OBJECT_BLOB, &blob, CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED,
                            CERT_QUERY_FORMAT_FLAG_BINARY, 0, nullptr, nullptr, nullptr, &rawStore, &rawMessage,
                            nullptr)) {
        return Refused(TRUST_E_NOSIGNATURE);
    }
    const CertStore carried(rawStore);
    const CryptMessage signedData(rawMessage);

    DWORD size = 0;
    if (!::CryptMsgGetParam(signedData.Get(), CMSG_SIGNER_CERT_INFO_PARAM, 0, nullptr, &size)) {
        return Refused(TRUST_E_NO_SIGNER_CERT);
    }
    std::vector<BYTE> signerInfo(size);
    if (!::CryptMsgGetParam(signedData.Get(), CMSG_SIGNER_CERT_INFO_PARAM, 0, signerInfo.data(), &size)) {
        return Refused(TRUST_E_NO_SIGNER_CERT);
    }
    // The signer is looked up in the carried store by the issuer and serial number that the signer
    // info names.
    const Certificate signer(::CertGetSubjectCertificateFromStore(carried.Get(), kEncoding,
                                                                  reinterpret_cast<PCERT_INFO>(signerInfo.data())));
    if (!signer) return Refused(TRUST_E_NO_SIGNER_CERT);
    // The certificate examined below is the one whose key made the signature.
    if (!::CryptMsgControl(signedData.Get(), 0, CMSG_CTRL_VERIFY_SIGNATURE, signer.Get()->pCertInfo)) {
        return Refused(TRUST_E_BAD_DIGEST);
    }
    if (!MaySignCode(signer.Get())) return Refused(CERT_E_WRONG_USAGE);
    // The name must match the pin exactly. A look-alike with the same name must still pass the
    // chain walk below.
    if (CommonName(signer.Get()) != pin.signerName) return Refused(CERT_E_CN_NO_MATCH);

    const auto pinnedDer = DerFromPem(pin.caCertificatePem);
    // Every failure around the pinned authority, a pin that will not decode included, reports
    // CERT_E_UNTRUSTEDROOT.
    if (!pinnedDer) return Refused(CERT_E_UNTRUSTEDROOT);
    const Certificate pinned(
        ::CertCreateCertificateContext(X509_ASN_ENCODING, pinnedDer->data(), static_cast<DWORD>(pinnedDer->size())));
    if (!pinned) return Refused(CERT_E_UNTRUSTEDROOT);
    if (!ChainsToPinnedAuthority(signer.Get(), carried.Get(), pinned.Get()->pCertInfo->SubjectPublicKeyInfo)) {
        return Refused(CERT_E_UNTRUSTEDROOT);
    }
    return {true, S_OK};
}

// Both values come from the generated header, so the pin changes only with a rebuild.
PublisherPin PinnedPublisher() { return {kPinnedPublisherCaPem, kPinnedPublisherSignerName}; }

}  // namespace Pipeline
