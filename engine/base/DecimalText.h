// Decimal numbers to and from text without the locale: std::from_chars / std::to_chars where
// the standard library has them for floating point, and a strtod / snprintf stand-in where it
// does not (the browser build's library lacks them). Both read and write the same plain
// decimals, so data reads alike on every platform.
#pragma once

#include <string>
#include <system_error>

namespace eng {

// Reads a plain decimal ("12", "-0.5", "3.2e-4"; no "inf", "nan" or hex) at [first, last).
// Returns one past its last character and std::errc() on success; on
// result_out_of_range `value` is left alone; on invalid_argument nothing was read.
struct DecimalRead {
    const char* ptr;
    std::errc ec;
};
DecimalRead readDecimal(const char* first, const char* last, double& value);
DecimalRead readDecimal(const char* first, const char* last, float& value);

// The shortest text that reads back as `v`: fixed notation ("100000", "0.25") when `fixed`,
// otherwise whichever of fixed and exponent form is shorter.
std::string writeShortest(double v, bool fixed);
std::string writeShortest(float v, bool fixed);

// The stand-in itself, on every platform, so tests can hold it against the standard library.
namespace portable {
DecimalRead readDecimal(const char* first, const char* last, double& value);
DecimalRead readDecimal(const char* first, const char* last, float& value);
std::string writeShortest(double v, bool fixed);
std::string writeShortest(float v, bool fixed);
}  // namespace portable

}  // namespace eng
