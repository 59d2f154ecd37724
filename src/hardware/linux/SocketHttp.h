#pragma once
// HTTP fetches of plain http addresses over a socket of the program's own, on
// the GUI thread's event loop: no library and no process for a fetch. A host
// name (not an address literal) is looked up on a short-lived thread, as the
// system's resolver blocks.
#include <memory>
#include <string>

#include "hardware/HttpGet.h"

namespace volten {

// A fetcher as HttpGet describes it for http addresses; any other address (and
// any ParseHttpTarget refuses) fails at once.
std::unique_ptr<HttpGet> CreateSocketHttpGet(std::string userAgent, const HttpLimits& limits,
                                             HttpGet::BodyHandler onBody);

}  // namespace volten
