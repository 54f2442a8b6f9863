// Opens an engine window, runs three frames and quits.
//
//   start_stop              one run; exit status 0 when it went through
//   start_stop --cycles N   N runs in this one process, each with a new
//                           engine object, printing after each what the
//                           process holds: "cycle I threads T fds F sockets S".
//                           Fails (status 1) when a run fails or when a cycle
//                           after the first leaves more behind than the first
//                           (which may load the GL driver for good).
//
// The program opens no sockets of its own, so its sockets are its
// connections to the X server.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include <quor/lumenforge.h>

namespace {

class ThreeFrames : public quor::Lumenforge {
public:
    ThreeFrames() { sAppName = "Start and stop"; }
    int frames = 0;

    bool OnUserCreate() override { return true; }
    bool OnUserUpdate(float) override {
        Clear(quor::DARK_BLUE);
        DrawString(2, 2, std::to_string(frames));
        return ++frames < 3;
    }
};

struct Levels {
    int threads = 0, fds = 0, sockets = 0;
    bool Above(const Levels& o) const { return threads > o.threads || fds > o.fds || sockets > o.sockets; }
};

Levels Measure() {
    namespace fs = std::filesystem;
    Levels l;
    for (const auto& e : fs::directory_iterator("/proc/self/task")) {
        (void)e;
        l.threads++;
    }
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        // The iterator's own descriptor shows up too; it is gone by the next count.
        const fs::path target = fs::read_symlink(e.path(), ec);
        if (ec) continue;
        l.fds++;
        if (target.string().rfind("socket:", 0) == 0) l.sockets++;
    }
    return l;
}

bool RunOnce() {
    auto engine = std::make_unique<ThreeFrames>();
    if (engine->Construct(64, 48, 2, 2) != quor::OK) return false;
    if (engine->Start() != quor::OK) return false;
    if (engine->frames != 3) {
        std::cerr << "start_stop: " << engine->frames << " frames instead of 3\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 1) return RunOnce() ? 0 : 1;
    if (argc != 3 || std::strcmp(argv[1], "--cycles") != 0 || std::atoi(argv[2]) < 1) {
        std::cerr << "usage: start_stop [--cycles N]\n";
        return 2;
    }
    const int cycles = std::atoi(argv[2]);
    const Levels before = Measure();
    std::cout << "before threads " << before.threads << " fds " << before.fds << " sockets " << before.sockets << '\n';
    Levels first;
    bool ok = true;
    for (int i = 1; i <= cycles; ++i) {
        if (!RunOnce()) {
            std::cerr << "start_stop: run " << i << " failed\n";
            return 1;
        }
        const Levels now = Measure();
        std::cout << "cycle " << i << " threads " << now.threads << " fds " << now.fds << " sockets " << now.sockets
                  << std::endl;
        if (i == 1) {
            first = now;
        } else if (now.Above(first)) {
            ok = false;
        }
    }
    if (!ok) std::cerr << "start_stop: a cycle left threads, descriptors or connections behind\n";
    return ok ? 0 : 1;
}
