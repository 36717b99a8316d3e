#pragma once
// The calling thread in a single-threaded COM apartment for as long as this object
// lives. A thread already in one stays there (the call only counts up); a thread in
// another kind of apartment keeps it, and this object then leaves nothing behind.
#include <objbase.h>

namespace Utils {

class ComApartment {
public:
    ComApartment() : entered_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (entered_) ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool entered_;
};

}  // namespace Utils
