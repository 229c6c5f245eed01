/*
 * Converts floats and doubles to and from decimal text, with the shortest output that reads back
 * as the same value. A compile-time switch picks the path behind the eng functions:
 * std::from_chars and std::to_chars where the library has them for floating point, otherwise the
 * portable namespace. Portable reading first finds where the number ends, then gives just that
 * slice to strtof or strtod. Portable writing searches for the fewest digits in exponent form,
 * derives the fixed form, and picks between the two. The helpers keep no state between calls,
 * though portable reading resets errno.
 */
#include "engine/base/DecimalText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <version>

// libstdc++ 11+ and libc++ 17+ have the floating-point overloads and say so here.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define ENG_FLOAT_CHARCONV 1
#else
#define ENG_FLOAT_CHARCONV 0
#endif

namespace eng {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The end of the decimal that starts at `first` (what from_chars' general format accepts), or
// `first` when there is none.
const char* decimalEnd(const char* first, const char* last) {
    const char* p = first;
    if (p < last && *p == '-') {
        ++p;
    }
    // A leading plus is not skipped, so "+5" has no digits here and is rejected.
    const char* digits = p;
    while (p < last && isDigit(*p)) {
        ++p;
    }
    // One digit on either side of the point is enough: "5." and ".5" are numbers, "." and "-" are
    // not.
    bool any = p != digits;
    if (p < last && *p == '.') {
        const char* fraction = ++p;
        while (p < last && isDigit(*p)) {
            ++p;
        }
        any = any || p != fraction;
    }
    if (!any) {
        return first;
    }
    // The exponent is taken only if it has a digit. For "1e+" p stays after the 1, so the caller
    // sees "e+" as unread text.
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) {
            ++q;
        }
        const char* exponent = q;
        while (q < last && isDigit(*q)) {
            ++q;
        }
        if (q != exponent) {
            p = q;
        }
    }
    return p;
}

// Leaves value untouched on failure. The returned pointer is first when there is no number, but
// the end of the number when it is out of range, so a caller can still step over it.
template <class T>
DecimalRead readWithStrtod(const char* first, const char* last, T& value) {
    const char* end = decimalEnd(first, last);
    if (end == first) {
        return {first, std::errc::invalid_argument};
    }
    // strtod needs a terminated string and would also take hex, "inf" or leading spaces. Cutting
    // at end rules those out: "0x10" reads as 0 and stops at the x.
    const std::string text(first, end);
    // strtod sets errno on a range error but never clears it, so an old ERANGE would otherwise be
    // mistaken for this call's.
    errno = 0;
    // A float goes through strtof because rounding to double first and then to float can land on a
    // neighbouring value.
    const T parsed = sizeof(T) == sizeof(float)
                         ? static_cast<T>(std::strtof(text.c_str(), nullptr))
                         : static_cast<T>(std::strtod(text.c_str(), nullptr));
    // strtod also says ERANGE for a subnormal result, which from_chars reads without
    // complaint; only overflow and underflow to zero are out of range.
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) {
        return {end, std::errc::result_out_of_range};
    }
    value = parsed;
    return {end, std::errc()};
}

// "d.ddde±x" (from %.*e) in fixed notation: "1.25e+02" -> "125", "5e-03" -> "0.005".
std::string exponentToFixed(const std::string& e) {
    std::string sign;
    size_t i = 0;
    if (e[0] == '-') {
        sign = "-";
        i = 1;
    }
    const size_t ePos = e.find('e');
    std::string digits;
    for (size_t k = i; k < ePos; ++k) {
        if (e[k] != '.') {
            digits += e[k];
        }
    }
    const int exponent = std::atoi(e.c_str() + ePos + 1);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    // "1.25e+02" has digits 125 and point 3, giving "125"; "1.25e+01" has point 2, giving "12.5";
    // "5e-03" has point -2, so two zeros go between "0." and the 5.
    const int point = exponent + 1;  // digits before the decimal point
    std::string out;
    if (point <= 0) {
        out = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (static_cast<size_t>(point) >= digits.size()) {
        out = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
    } else {
        out = digits.substr(0, static_cast<size_t>(point)) + "." +
              digits.substr(static_cast<size_t>(point));
    }
    return sign + out;
}

// The fewest significant digits that read back as `v`, in %e form.
template <class T>
std::string shortestExponent(T v) {
    // 9 significant digits identify any finite float and 17 any finite double, so the last try
    // reads back exactly.
    const int maxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    char buf[64];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
        const T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(buf, nullptr))
                                                  : static_cast<T>(std::strtod(buf, nullptr));
        if (back == v) {
            break;
        }
    }
    return buf;
}

// to_chars' exponent form: "1e+20", "1.5e-07" (two exponent digits at least).
std::string tidyExponent(const std::string& e) {
    const size_t ePos = e.find('e');
    std::string mantissa = e.substr(0, ePos);
    // Zeros are dropped only behind a decimal point, where they carry no value.
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0') {
            mantissa.pop_back();
        }
        if (mantissa.back() == '.') {
            mantissa.pop_back();
        }
    }
    return mantissa + e.substr(ePos);
}

template <class T>
std::string writeWithSnprintf(T v, bool fixed) {
    // Negative zero compares equal to 0, so the sign bit is what keeps its minus.
    if (v == 0) {
        return std::signbit(v) ? "-0" : "0";
    }
    const std::string e = shortestExponent(v);
    // A whole number is written out in full, every digit exact (1e22 as
    // "10000000000000000000000" but 1e23 as "99999999999999991611392"), as to_chars does.
    std::string asFixed;
    if (std::fabs(v) >= 1 && std::floor(v) == v) {
        // The largest double has 309 digits before the point, so 512 bytes hold any finite value.
        char buf[512];
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
        asFixed = buf;
    } else {
        asFixed = exponentToFixed(e);
    }
    if (fixed) {
        return asFixed;
    }
    const std::string asExponent = tidyExponent(e);
    // Fixed notation wins a tie: 10000 stays "10000" against "1e+04", while 100000 becomes
    // "1e+05".
    return asExponent.size() < asFixed.size() ? asExponent : asFixed;
}

}  // namespace

#if ENG_FLOAT_CHARCONV
DecimalRead readDecimal(const char* first, const char* last, double& value) {
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    return {ptr, ec};
}
DecimalRead readDecimal(const char* first, const char* last, float& value) {
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    return {ptr, ec};
}
std::string writeShortest(double v, bool fixed) {
    char buf[512];
    // Without a format argument to_chars itself picks the shorter notation, with ties going to
    // fixed.
    auto [ptr, ec] = fixed ? std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed)
                           : std::to_chars(buf, buf + sizeof(buf), v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}
std::string writeShortest(float v, bool fixed) {
    char buf[512];
    auto [ptr, ec] = fixed ? std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed)
                           : std::to_chars(buf, buf + sizeof(buf), v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}
#else
DecimalRead readDecimal(const char* first, const char* last, double& value) {
    return portable::readDecimal(first, last, value);
}
DecimalRead readDecimal(const char* first, const char* last, float& value) {
    return portable::readDecimal(first, last, value);
}
std::string writeShortest(double v, bool fixed) {
    return portable::writeShortest(v, fixed);
}
std::string writeShortest(float v, bool fixed) {
    return portable::writeShortest(v, fixed);
}
#endif

namespace portable {
// These are compiled whichever branch was chosen above, so they can be called directly even where
// charconv is in use.
DecimalRead readDecimal(const char* first, const char* last, double& value) {
    return readWithStrtod(first, last, value);
}
DecimalRead readDecimal(const char* first, const char* last, float& value) {
    return readWithStrtod(first, last, value);
}
std::string writeShortest(double v, bool fixed) {
    return writeWithSnprintf(v, fixed);
}
std::string writeShortest(float v, bool fixed) {
    return writeWithSnprintf(v, fixed);
}
}  // namespace portable

}  // namespace eng
