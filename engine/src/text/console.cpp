#include "quor/engine.h"

namespace quor {

// Placeholders: text entry and the console.
void Lumenforge::UpdateTextEntry() {}
void Lumenforge::UpdateConsole() {}

} // namespace quor
