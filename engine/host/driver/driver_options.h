#pragma once
// The command line of the headless, scripted run of the app:
//
//   aerolark --headless --script FILE [--dt SECONDS] [--unpaced]
//            [--data-dir DIR] [--assets DIR] [--balance HOST:PORT] [--address-list URL]
//            [--ca-file FILE]
#include <string>

namespace eng {

struct DriverOptions {
  bool headless = false;
  std::string script;       // the script file
  double dt = 1.0 / 64;     // seconds per frame
  bool paced = true;        // frames take at least dt of wall time
  std::string dataDir;      // the persistent data folder (preferences, credentials)
  std::string assetsDir;    // the read-only asset folder
  std::string balance;      // the load-balance server, HOST:PORT
  std::string addressList;  // the URL of the downloadable server address list
  std::string caFile;       // certificates to trust for HTTPS instead of the system's
};

// Reads argv[1..]; false with a message naming the bad argument.
bool ParseDriverOptions(int argc, const char* const* argv, DriverOptions& options,
                        std::string& error);
std::string DriverUsage();

}  // namespace eng
