#pragma once
// A certificate among the system's trusted roots (the prefix's ROOT store, which every
// process of the prefix reads) for the scope of a test.
#include <windows.h>

#include <string>
#include <vector>

namespace TestSupport {

class TrustedRoot {
public:
    explicit TrustedRoot(const std::string& pem);
    ~TrustedRoot();
    TrustedRoot(const TrustedRoot&) = delete;
    TrustedRoot& operator=(const TrustedRoot&) = delete;
    bool Added() const { return added_; }

private:
    std::vector<BYTE> der_;
    bool added_ = false;
};

}  // namespace TestSupport
