#include "backends/x11/platform_linux.h"

namespace quor {

std::map<uint64_t, uint8_t> mapKeys;

// Not yet connected to a display: set-up reports FAIL, the rest does nothing.
ResultCode Platform_Linux::ApplicationStartUp() { return FAIL; }
ResultCode Platform_Linux::ApplicationCleanUp() { return FAIL; }
ResultCode Platform_Linux::ThreadStartUp() { return FAIL; }
ResultCode Platform_Linux::ThreadCleanUp() { return FAIL; }
ResultCode Platform_Linux::CreateGraphics(bool, bool, const v_2d<int>&, const v_2d<int>&) { return FAIL; }
ResultCode Platform_Linux::CreateWindowPane(const v_2d<int>&, v_2d<int>&, bool) { return FAIL; }
ResultCode Platform_Linux::SetWindowTitle(const std::string&) { return FAIL; }
ResultCode Platform_Linux::ShowWindowFrame(bool) { return FAIL; }
ResultCode Platform_Linux::SetWindowSize(const v_2d<int>&, const v_2d<int>&) { return FAIL; }
ResultCode Platform_Linux::StartSystemEventLoop() { return FAIL; }
ResultCode Platform_Linux::HandleSystemEvent() { return FAIL; }

} // namespace quor
