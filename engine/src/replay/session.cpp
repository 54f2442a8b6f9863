#include "replay/session.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <filesystem>

#include "quor/engine.h"
#include "resources/file_error.h"
#include "quor/image_loader.h"

namespace quor {

namespace {

// Set by SIGINT or SIGTERM while a recording runs; the frame loop turns it
// into a stop at its next event step, so the file is closed as on any stop.
std::atomic<bool> bStopSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnStopSignal(int nSignal) {
    bStopSignalled.store(true);
#ifdef _WIN32
    // Windows puts the default handler back before calling this one.
    std::signal(nSignal, OnStopSignal);
#else
    (void)nSignal;
#endif
}

// Removes the pictures an earlier replay of sFile left beside it:
// "<recording>.frame<N>.png".
void RemoveStalePictures(const std::string& sFile) {
    namespace fs = std::filesystem;
    const fs::path path(sFile);
    const std::string prefix = path.filename().string() + ".frame";
    std::error_code ec;
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - 4, 4, ".png") != 0)
            continue;
        const std::string n = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        if (!std::all_of(n.begin(), n.end(), [](unsigned char c) { return std::isdigit(c); })) continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

} // namespace

ResultCode Lumenforge::RecordTo(const std::string& sFile) {
    auto session = std::make_shared<Session>(Session::Mode::RECORD);
    session->sFile = sFile;
    if (!session->writer.Open(sFile)) {
        // Windows refuses a folder with "permission denied"; name it as Linux does.
        const int err = errno;
        std::error_code ec;
        SetFileError("cannot record to", sFile, WriteCause(std::filesystem::is_directory(sFile, ec) ? EISDIR : err));
        return FAIL;
    }
    session->writer.Begin(sAppName);
    pSession = std::move(session);
    return OK;
}

ResultCode Lumenforge::ReplayFrom(const std::string& sFile) {
    auto session = std::make_shared<Session>(Session::Mode::REPLAY);
    session->sFile = sFile;
    ReplayResult& result = session->result;
    const std::string sWhat = "recording '" + sFile + "' ";
    auto refuse = [&](const std::string& why, const std::string& sCause = std::string()) {
        result.sError = sWhat + why;
        SetFileError("cannot replay", sFile, sCause.empty() ? why : sCause);
        pSession = std::move(session);
        return FAIL;
    };

    // Only a plain file: opening a pipe would wait for a writer, and a
    // directory or device has no size to read.
    std::error_code ec;
    const auto status = std::filesystem::status(sFile, ec);
    if (ec || !std::filesystem::exists(status)) return refuse("cannot be opened", ReadCause(ENOENT));
    if (!std::filesystem::is_regular_file(status)) return refuse("is not a file");

    RecordingReader& reader = session->reader;
    if (!reader.OpenFile(sFile)) return refuse(reader.Error());
    result.sProgram = reader.Program();
    result.nFramesRecorded = reader.Frames();
    result.fRecordedTime = reader.Seconds();
    if (reader.Interrupted())
        result.sInterrupted = "the recording ends at frame " + std::to_string(reader.Frames()) +
                              " without its trailer (the run was interrupted)";
    if (reader.Program() != sAppName)
        return refuse("was made by '" + reader.Program() + "', not by '" + sAppName + "'");
    RemoveStalePictures(sFile);
    pSession = std::move(session);
    return OK;
}

const ReplayResult& Lumenforge::GetReplayResult() const {
    static const ReplayResult none;
    return pSession ? pSession->result : none;
}

void Lumenforge::quor_SessionStart() {
    Session& s = *pSession;
    if (s.mode != Session::Mode::RECORD || s.bHandlersInstalled) return;
    bStopSignalled = false;
#ifdef _WIN32
    s.previousInt = std::signal(SIGINT, OnStopSignal);
    s.previousTerm = std::signal(SIGTERM, OnStopSignal);
    s.bHandlersInstalled = s.previousInt != SIG_ERR && s.previousTerm != SIG_ERR;
#else
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    s.bHandlersInstalled =
        sigaction(SIGINT, &action, &s.previousInt) == 0 && sigaction(SIGTERM, &action, &s.previousTerm) == 0;
#endif
}

bool Lumenforge::quor_SessionBeginFrame(float& fFrameTime) {
    Session& s = *pSession;
    if (s.mode == Session::Mode::RECORD) {
        s.frame.fElapsedTime = fFrameTime;
        return true;
    }
    // Field by field into storage kept from frame to frame: nothing allocates.
    static_cast<InputRecord&>(s.before) = s.frame;
    if (!s.result.sError.empty() || !s.reader.Next(s.frame)) {
        // The program runs on where the recording ended; an interrupted
        // recording has no end to run past.
        if (s.result.nFirstMismatch == 0 && s.result.sInterrupted.empty()) s.result.nFirstMismatch = s.nFramesFed + 1;
        return false;
    }
    ++s.nFramesFed;
    fFrameTime = s.frame.fElapsedTime;
    return true;
}

// The input record after the event step, before the frame takes it.
void Lumenforge::quor_SessionAfterEvents() {
    Session& s = *pSession;
    RecordedFrame& f = s.frame;
    if (s.mode == Session::Mode::RECORD) {
        // A stop signal is a close request, recorded in the frame it arrives in.
        if (bStopSignalled.exchange(false)) quor_Terminate();
        // The file holds a drop only where files came or the point moved.
        const bool bDropped = !input.vDroppedFiles.empty() || input.vDropPoint != f.vDropPoint;
        // Copying an empty drop list allocates nothing.
        static_cast<InputRecord&>(f) = input;
        f.bDropped = bDropped;
        // Reload stays off while recording; the file says it was asked for.
        f.bAssetsHeld = f.bAssetsHeld || bAssetReload;
        return;
    }
    // Replay: whatever the platform reported gives way to the recording.
    input = static_cast<const InputRecord&>(f);
}

void Lumenforge::quor_SessionCompose() {
    Session& s = *pSession;
    if (s.mode == Session::Mode::RECORD) {
        s.frame.nHash = s.hasher.Picture(vLayers, bManualRender, s.frame.vPicture);
        s.frame.vSoundCalls.assign(quor_vFrameSoundCalls.begin(), quor_vFrameSoundCalls.end());
        s.writer.Add(s.frame);
        return;
    }

    ReplayResult& r = s.result;
    ++r.nFramesReplayed;
    const bool bVersion2 = s.reader.Version() >= 2;
    if (bVersion2 && r.nFirstSoundMismatch == 0 && s.frame.vSoundCalls != quor_vFrameSoundCalls)
        r.nFirstSoundMismatch = r.nFramesReplayed;
    const uint64_t nHash =
        bVersion2 ? s.hasher.Picture(vLayers, bManualRender, s.vPicture) : s.hasher.Hash(vLayers, bManualRender);
    if (nHash == s.frame.nHash) return;
    ++r.nMismatchedFrames;
    if (r.nFirstMismatch != 0) return;
    r.nFirstMismatch = r.nFramesReplayed;
    r.sMismatchInput = InputChanges(s.before, s.frame);
    // The layer that differs, as drawn, beside the recording.
    size_t nLayer = 0;
    if (bVersion2) {
        r.sMismatchDetail = DescribePictureDifference(s.frame.vPicture, s.vPicture);
        if (r.sMismatchDetail.compare(0, 6, "layer ") == 0) nLayer = std::stoul(r.sMismatchDetail.substr(6));
    }
    Sprite* layer = nLayer < vLayers.size() ? vLayers[nLayer].surface.Sprite() : nullptr;
    const std::string sImage = s.sFile + ".frame" + std::to_string(r.nFirstMismatch) + ".png";
    if (layer && Sprite::loader && Sprite::loader->SaveImageResource(layer, sImage) == OK) r.sMismatchImage = sImage;
}

bool Lumenforge::quor_SessionFinish() {
    Session& s = *pSession;
    if (s.mode == Session::Mode::RECORD) {
        if (s.bHandlersInstalled) {
#ifdef _WIN32
            std::signal(SIGINT, s.previousInt);
            std::signal(SIGTERM, s.previousTerm);
#else
            sigaction(SIGINT, &s.previousInt, nullptr);
            sigaction(SIGTERM, &s.previousTerm, nullptr);
#endif
            s.bHandlersInstalled = false;
        }
        const bool bWritten = s.writer.Finish();
        if (!bWritten) SetFileError("cannot finish recording", s.sFile, WriteCause(s.writer.FailedErrno()));
        return bWritten;
    }
    ReplayResult& r = s.result;
    // Stopped before the recording did.
    if (r.sError.empty() && r.nFirstMismatch == 0 && r.nFramesReplayed < r.nFramesRecorded)
        r.nFirstMismatch = r.nFramesReplayed + 1;
    return true;
}

bool Lumenforge::quor_SessionAllowsResume() const {
    const Session& s = *pSession;
    return s.mode == Session::Mode::RECORD || s.nFramesFed < s.result.nFramesRecorded;
}

bool Lumenforge::quor_SessionPaces() const { return pSession->mode == Session::Mode::RECORD; }

} // namespace quor
