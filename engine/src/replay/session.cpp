#include "replay/session.h"

#include <filesystem>
#include <fstream>

#include "quor/engine.h"
#include "quor/image_loader.h"

namespace quor {

namespace {

// A recording this large is not one of ours; refuse it before reading it.
constexpr std::streamoff nMaxRecordingSize = std::streamoff(1) << 30;

} // namespace

ResultCode Lumenforge::RecordTo(const std::string& sFile) {
    auto session = std::make_shared<Session>(Session::Mode::RECORD);
    session->sFile = sFile;
    if (!session->writer.Open(sFile)) return FAIL;
    session->writer.Begin(sAppName);
    pSession = std::move(session);
    return OK;
}

ResultCode Lumenforge::ReplayFrom(const std::string& sFile) {
    auto session = std::make_shared<Session>(Session::Mode::REPLAY);
    session->sFile = sFile;
    ReplayResult& result = session->result;
    const std::string sWhat = "recording '" + sFile + "' ";
    auto refuse = [&](const std::string& why) {
        result.sError = sWhat + why;
        pSession = std::move(session);
        return FAIL;
    };

    // Only a plain file: opening a pipe would wait for a writer, and a
    // directory or device has no size to read.
    std::error_code ec;
    const auto status = std::filesystem::status(sFile, ec);
    if (ec || !std::filesystem::exists(status)) return refuse("cannot be opened");
    if (!std::filesystem::is_regular_file(status)) return refuse("is not a file");
    std::ifstream in(sFile, std::ios::binary);
    if (!in) return refuse("cannot be opened");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return refuse("cannot be read");
    if (size > nMaxRecordingSize) return refuse("is too large to be a recording");
    in.seekg(0, std::ios::beg);
    session->data.resize(size_t(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(session->data.data()), size)) return refuse("cannot be read");

    RecordingReader& reader = session->reader;
    if (!reader.Open(session->data.data(), session->data.size())) return refuse(reader.Error());
    result.sProgram = reader.Program();
    result.nFramesRecorded = reader.Frames();
    result.fRecordedTime = reader.Seconds();
    if (reader.Program() != sAppName)
        return refuse("was made by '" + reader.Program() + "', not by '" + sAppName + "'");
    pSession = std::move(session);
    return OK;
}

const ReplayResult& Lumenforge::GetReplayResult() const {
    static const ReplayResult none;
    return pSession ? pSession->result : none;
}

bool Lumenforge::quor_SessionBeginFrame(float& fFrameTime) {
    Session& s = *pSession;
    if (s.mode == Session::Mode::RECORD) {
        s.frame.fElapsedTime = fFrameTime;
        return true;
    }
    if (!s.result.sError.empty() || !s.reader.Next(s.frame)) {
        // The program runs on where the recording ended.
        if (s.result.nFirstMismatch == 0) s.result.nFirstMismatch = s.nFramesFed + 1;
        return false;
    }
    ++s.nFramesFed;
    fFrameTime = s.frame.fElapsedTime;
    return true;
}

void Lumenforge::quor_SessionAfterEvents() {
    Session& s = *pSession;
    RecordedFrame& f = s.frame;
    if (s.mode == Session::Mode::RECORD) {
        for (size_t k = 0; k < 256; ++k) f.bKeys[k] = bKeyNewState[k];
        f.nButtons = 0;
        for (uint32_t b = 0; b < nMouseButtons; ++b) f.nButtons |= uint8_t(bMouseNewState[b] ? 1u << b : 0u);
        f.vMousePos = vMousePosPending;
        f.vWindowMouse = vWindowMouse;
        f.nWheel = nMouseWheelPending;
        f.bKeyFocus = bKeyFocus;
        f.bMouseFocus = bMouseFocus;
        f.window = {vWindowSize, vWindowPos, vViewportPos, vViewportSize, vPixelSize, vScreenPixelSize};
        f.bResizePending = bResizePending;
        // The loop runs a frame only while active, so inactive now means the
        // platform asked to stop during the event step.
        f.bClose = !bAtomActive;
        f.bDropped = !vDroppedFilesPending.empty() || vDroppedFilesPointPending != f.vDropPoint;
        if (f.bDropped) {
            f.vDropPoint = vDroppedFilesPointPending;
            f.vDroppedFiles = vDroppedFilesPending;
        } else {
            f.vDroppedFiles.clear();
        }
        return;
    }

    // Replay: whatever the platform reported gives way to the recording.
    for (size_t k = 0; k < 256; ++k) bKeyNewState[k] = f.bKeys[k];
    for (uint32_t b = 0; b < nMouseButtons; ++b) bMouseNewState[b] = (f.nButtons >> b) & 1u;
    vMousePosPending = f.vMousePos;
    vWindowMouse = f.vWindowMouse;
    nMouseWheelPending = f.nWheel;
    bKeyFocus = f.bKeyFocus;
    bMouseFocus = f.bMouseFocus;
    vWindowSize = f.window.vWindowSize;
    vWindowPos = f.window.vWindowPos;
    vViewportPos = f.window.vViewportPos;
    vViewportSize = f.window.vViewportSize;
    vPixelSize = f.window.vPixelSize;
    vScreenPixelSize = f.window.vScreenPixelSize;
    bResizePending = f.bResizePending;
    vDroppedFilesPointPending = f.vDropPoint;
    if (f.bDropped) vDroppedFilesPending = f.vDroppedFiles;
    else vDroppedFilesPending.clear();
    if (f.bClose) bAtomActive = false;
}

void Lumenforge::quor_SessionCompose() {
    Session& s = *pSession;
    const uint64_t nHash = s.hasher.Hash(vLayers, bManualRender);
    if (s.mode == Session::Mode::RECORD) {
        s.frame.nHash = nHash;
        s.writer.Add(s.frame);
        return;
    }

    ReplayResult& r = s.result;
    ++r.nFramesReplayed;
    if (nHash == s.frame.nHash) return;
    ++r.nMismatchedFrames;
    if (r.nFirstMismatch != 0) return;
    r.nFirstMismatch = r.nFramesReplayed;
    // Layer 0 as drawn, beside the recording.
    Sprite* layer0 = vLayers.empty() ? nullptr : vLayers[0].surface.Sprite();
    const std::string sImage = s.sFile + ".frame" + std::to_string(r.nFirstMismatch) + ".png";
    if (layer0 && Sprite::loader && Sprite::loader->SaveImageResource(layer0, sImage) == OK) r.sMismatchImage = sImage;
}

bool Lumenforge::quor_SessionFinish() {
    Session& s = *pSession;
    if (s.mode == Session::Mode::RECORD) {
        return s.writer.Finish();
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

} // namespace quor
