#pragma once
// How the shooter writes its numbers: decimal, filled on the left with zeros up to a minimum
// number of digits (42 reads 000042 with six); a longer number is written whole.

#include <cstdint>
#include <string>

namespace hop {

/// `value` in decimal with at least `minDigits` digits. A negative number keeps its sign in
/// front of the filled digits.
inline std::string zeroFilled(int32_t value, int minDigits) {
    const int64_t wide = value;
    std::string digits = std::to_string(wide < 0 ? -wide : wide);
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    return wide < 0 ? "-" + digits : digits;
}

}  // namespace hop
