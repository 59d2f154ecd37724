#pragma once
// One HTTP fetch with libcurl, start to end, on the calling thread: the whole
// work of the fetcher program (volten-fetch). Plain C++, no Qt.
#include <optional>
#include <string>

#include "hardware/linux/FetchRequest.h"

namespace volten {

// An HTTP/1.0 GET of an http or https address with "Accept: */*", no cache and
// the request's user-agent; redirects are not followed. The body, whatever the
// status, when it holds at least one byte and no more than the limit and the
// fetch ended within its time limits; otherwise nothing.
std::optional<std::string> CurlFetch(const FetchRequest& request);

}  // namespace volten
