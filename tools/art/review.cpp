#include "review.h"

namespace art {

std::vector<OutputFile> review_files() { return {}; }

} // namespace art
