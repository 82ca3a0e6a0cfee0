#pragma once
#include <cstddef>
#include <string>

namespace mossfern::bench {

// A care document of about `bytes` bytes shaped like real ones: pets with photos as data
// URLs, many dated events with Vietnamese notes, a few tasks and the settings.
std::string care_document_of_size(std::size_t bytes, unsigned seed);

}  // namespace mossfern::bench
