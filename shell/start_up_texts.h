#pragma once
// The two start-up text formats read by the scene root: the channel file and
// the downloaded address list.
#include <optional>
#include <string_view>
#include <vector>

#include "shell/server_address.h"

namespace aero {

// A decimal int32 with an optional sign ('+' or '-') and white space before
// and after; the whole text must be used. Nothing otherwise (letters, no
// digits, out of range).
std::optional<int> ParseChannelInt(std::string_view text);

// The address list: entries joined by "+", each a host, "_" and a decimal
// port. Entries without "_" or with more than one are skipped; the host is
// kept as written; a port that does not parse (ParseChannelInt) is 0. An empty
// body or one without any "_" gives no entries.
std::vector<ServerAddress> ParseAddressList(std::string_view body);

}  // namespace aero
