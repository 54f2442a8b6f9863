#pragma once

namespace quor {

class Lumenforge;

// Base class of engine extensions. The engine borrows them and never deletes
// one, so the destructor is not virtual.
class LMFX {
public:
    // Set by the engine constructor; extensions are constructed after the engine.
    static Lumenforge* lmf;

    virtual void OnBeforeUserCreate();
    virtual void OnAfterUserCreate();
    // Returning true keeps the application's update from running this frame.
    virtual bool OnBeforeUserUpdate(float& fElapsedTime);
    virtual void OnAfterUserUpdate(float fElapsedTime);

protected:
    LMFX(bool bHook = false);
    ~LMFX() = default;
    LMFX(const LMFX&) = default;
    LMFX& operator=(const LMFX&) = default;
};

} // namespace quor
