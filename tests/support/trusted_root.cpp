/*
 * Adds a PEM certificate to the current user's ROOT store for a TrustedRoot's lifetime. The
 * constructor decodes it to DER and adds it, keeping the DER. The destructor uses the kept DER to
 * find an equal certificate in the store and delete it.
 */
#include "tests/support/trusted_root.h"

#include <wincrypt.h>

namespace TestSupport {

TrustedRoot::TrustedRoot(const std::string& pem) {
    DWORD size = 0;
    ::CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr);
    // The first decode only reported the needed size; 0 means the PEM did not decode, and added_
    // stays false.
    der_.resize(size);
    added_ = size != 0 &&
             ::CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, der_.data(), &size, nullptr, nullptr) &&
             ::CertAddEncodedCertificateToSystemStoreW(L"ROOT", der_.data(), size);
}

TrustedRoot::~TrustedRoot() {
    HCERTSTORE store = ::CertOpenSystemStoreW(0, L"ROOT");
    PCCERT_CONTEXT wanted =
        ::CertCreateCertificateContext(X509_ASN_ENCODING, der_.data(), static_cast<DWORD>(der_.size()));
    if (store && wanted) {
        // CERT_FIND_EXISTING matches a certificate equal to wanted; deleting it also frees the
        // found context.
        PCCERT_CONTEXT found = ::CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, wanted, nullptr);
        if (found) ::CertDeleteCertificateFromStore(found);
    }
    if (wanted) ::CertFreeCertificateContext(wanted);
    if (store) ::CertCloseStore(store, 0);
}

}  // namespace TestSupport
