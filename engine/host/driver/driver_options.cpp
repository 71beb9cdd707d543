/*
 * Turns the command line into a DriverOptions in one pass from left to right: flags set their
 * field at once, other options take the next argument as their value. Fields are written as the
 * pass goes, so a failure leaves those already read in place, and a repeated option keeps its last
 * value.
 */
#include "engine/host/driver/driver_options.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace eng {

std::string DriverUsage() {
  return "usage: aerolark --headless --script FILE [--dt SECONDS] [--unpaced] [--data-dir DIR] "
         "[--assets DIR] [--balance HOST:PORT] [--address-list URL] [--ca-file FILE]";
}

bool ParseDriverOptions(int argc, const char* const* argv, DriverOptions& options,
                        std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--headless") {
      options.headless = true;
      continue;
    }
    if (arg == "--unpaced") {
      options.paced = false;
      continue;
    }
    std::string* text = nullptr;
    if (arg == "--script") {
      text = &options.script;
    } else if (arg == "--data-dir") {
      text = &options.dataDir;
    } else if (arg == "--assets") {
      text = &options.assetsDir;
    } else if (arg == "--balance") {
      text = &options.balance;
    } else if (arg == "--address-list") {
      text = &options.addressList;
    } else if (arg == "--ca-file") {
      text = &options.caFile;
    } else if (arg != "--dt") {
      error = "unknown argument " + std::string(arg) + "\n" + DriverUsage();
      return false;
    }
    if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
      error = std::string(arg) + " needs a value\n" + DriverUsage();
      return false;
    }
    const char* value = argv[++i];
    // A null text here means --dt, the one option with a value that is not a string.
    if (text) {
      *text = value;
      continue;
    }
    char* end = nullptr;
    const double dt = std::strtod(value, &end);
    // In "0.5s" end stops on the "s", so trailing text is refused. NaN would pass both range
    // comparisons, which is why isfinite is asked first.
    if (*end != '\0' || !std::isfinite(dt) || dt <= 0 || dt > 1) {
      error = "--dt needs seconds per frame above 0 and at most 1, saw " + std::string(value);
      return false;
    }
    options.dt = dt;
  }
  // Checked after the loop, so the two options may come in either order.
  if (!options.script.empty() && !options.headless) {
    error = "--script runs only with --headless\n" + DriverUsage();
    return false;
  }
  return true;
}

}  // namespace eng
