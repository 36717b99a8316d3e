// The standard library's default terminate handler prints the escaping exception's
// demangled type to standard error, then aborts. The installer is a window program
// with no standard error anyone reads, and the demangler that message needs is the
// largest single piece of the standard library in the download. Defining the handler
// here, in the executable's own objects, keeps the library's version (and with it the
// demangler) out of the link: what remains is what the user ever saw, the abort.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
