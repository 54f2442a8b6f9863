#pragma once

namespace quor {

class Lumenforge;

/// Base class of engine extensions: objects that hook into the engine's
/// creation and every frame without changing the application class. Derive from
/// it, override the hooks you need and construct the extension after the
/// engine, with `LMFX(true)` or by passing it to Lumenforge::lmfx_Register. The
/// engine borrows extensions and never deletes one (so the destructor is not
/// virtual): keep each alive until Start returns. Every hook runs on the engine
/// thread, in registration order.
class LMFX {
public:
    /// The engine, set by its constructor; null before any engine exists.
    static Lumenforge* lmf;

    /// Runs just before the application's OnUserCreate. Does nothing by default.
    virtual void OnBeforeUserCreate();
    /// Runs just after the application's OnUserCreate. Does nothing by default.
    virtual void OnAfterUserCreate();
    /// Runs every frame before the application's OnUserUpdate. May change the
    /// frame time the application is given (GetElapsedTime keeps the measured
    /// one). Returning true keeps OnUserUpdate from running this frame; the
    /// other extensions' hooks still run. Returns false by default.
    virtual bool OnBeforeUserUpdate(float& fElapsedTime);
    /// Runs every frame after OnUserUpdate (or where it would have run), with
    /// the frame time the application was given. Does nothing by default.
    virtual void OnAfterUserUpdate(float fElapsedTime);

protected:
    /// With bHook true, registers the new extension with the engine in lmf
    /// (nothing happens when no engine exists yet).
    LMFX(bool bHook = false);
    ~LMFX() = default;
    /// Copies register nothing; a copy of a registered extension is not registered.
    LMFX(const LMFX&) = default;
    /// Copies no registration.
    LMFX& operator=(const LMFX&) = default;
};

} // namespace quor
