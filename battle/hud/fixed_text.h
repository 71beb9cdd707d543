#pragma once
// A number as the HUD shows it: fixed point with a given number of decimals,
// rounded as printf's "%.*f" rounds (the exact binary value, halves to even),
// without going through printf's format parsing and locale every frame.
#include <string>

namespace aero {

// `value` with `decimals` digits after the point ("280.50", "-0.10", "3");
// what printf("%.*f", decimals, value) writes, NaN and infinities included.
std::string FixedText(double value, int decimals);
// The same text added to the end of `out`: a string kept from frame to frame
// grows once and then formats without allocating.
void AppendFixedText(std::string& out, double value, int decimals);

}  // namespace aero
