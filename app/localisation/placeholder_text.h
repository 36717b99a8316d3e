#pragma once
// Texts from the language file that carry numbers or other texts: "{0}", "{1}", ... mark
// where each value goes, so that every language puts them where its word order wants
// them ("剩余 {0}", "{0} left", "{0}초 남음").
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace Localisation {

// The pattern with each "{N}" replaced by the N-th value. A language file is skin data,
// so a pattern is used only when it is sound: every "{N}" names a given value and every
// value appears at least once (a dropped number would leave a misleading text); nullopt
// otherwise. Braces that do not form "{digit}" are kept as written.
std::optional<std::wstring> FillPlaceholders(std::wstring_view pattern, std::initializer_list<std::wstring_view> values);

}  // namespace Localisation
