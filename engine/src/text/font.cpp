#include "quor/engine.h"

namespace quor {

// Placeholder: the font sheet and keyboard map are built here.
void Lumenforge::quor_ConstructFontSheet() {}

} // namespace quor
