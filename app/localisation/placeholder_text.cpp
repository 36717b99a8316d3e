/*
 * Substitutes "{digit}" markers in a single pass and tracks which values were consumed. A pattern
 * is rejected both when it names a value that was not given and when it leaves a given value out.
 */
#include "app/localisation/placeholder_text.h"

#include <vector>

namespace Localisation {

std::optional<std::wstring> FillPlaceholders(std::wstring_view pattern, std::initializer_list<std::wstring_view> values) {
    std::vector<bool> used(values.size(), false);
    std::wstring text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Only one digit between braces counts, so at most ten values can be addressed and "{10}"
        // is copied as written.
        const bool placeholder = pattern[i] == L'{' && i + 2 < pattern.size() && pattern[i + 1] >= L'0' &&
                                 pattern[i + 1] <= L'9' && pattern[i + 2] == L'}';
        if (!placeholder) {
            text += pattern[i];
            continue;
        }
        const size_t index = static_cast<size_t>(pattern[i + 1] - L'0');
        // Example: "{1} left" with the single value "5" gives nullopt, while "{0} left" gives "5
        // left".
        if (index >= values.size()) return std::nullopt;
        // A value may appear more than once; each occurrence copies it again.
        text += values.begin()[index];
        used[index] = true;
        i += 2;
    }
    for (const bool valueUsed : used) {
        if (!valueUsed) return std::nullopt;
    }
    return text;
}

}  // namespace Localisation
