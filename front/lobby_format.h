#pragma once
// Number formats of the lobby's texts.
#include <cstdint>
#include <string>

namespace aero {

// Flight time: below 600 minutes the minutes and "min" ("599min"); from 600
// on the hours with one decimal and "h" ("10.0h", "10.5h").
std::string FlyTimeText(int flyMinutes);
// A whole number with a "," between each group of three digits ("1,000",
// "-2,147,483,649").
std::string GroupedNumber(int64_t value);
// A number with a fixed count of decimals, rounded ("9.99", "10.0").
std::string Decimals(double value, int decimals);

}  // namespace aero
