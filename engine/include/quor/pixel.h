#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

namespace quor {

/// Alpha of a Pixel made without one: fully opaque.
constexpr uint8_t nDefaultAlpha = 0xFF;
/// The packed value of a default Pixel and of new sprite pixels: opaque black.
constexpr uint32_t nDefaultPixel = uint32_t(nDefaultAlpha) << 24;

/// A 32-bit RGBA colour, passed by value. The four channels sit in memory as
/// r, g, b, a, so an array of pixels is a tightly packed RGBA image that the
/// renderer uploads as is. The arithmetic saturates: channels stop at 0 and 255.
struct Pixel {
    // The channels share storage with the packed word n. The unnamed struct is
    // the one way to keep both p.r and p.n as plain lvalues of their own types;
    // every compiler we build with accepts it, and -Wpedantic's note about it
    // is silenced here only, so programs built with -Wpedantic stay quiet.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wgnu-anonymous-struct"
#pragma clang diagnostic ignored "-Wnested-anon-types"
#endif
    union {
        /// The four channels as one word: r + 256*g + 65536*b + 16777216*a.
        uint32_t n = nDefaultPixel;
        struct {
            uint8_t r; ///< Red, 0 to 255.
            uint8_t g; ///< Green, 0 to 255.
            uint8_t b; ///< Blue, 0 to 255.
            uint8_t a; ///< Alpha, 0 (transparent) to 255 (opaque).
        };
    };
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

    /// How Draw writes a pixel into the draw target (Lumenforge::SetPixelMode).
    enum Mode : int32_t {
        NORMAL = 0, ///< Written as it is, alpha included.
        MASK = 1,   ///< Written only when its alpha is 255; anything else is skipped.
        ALPHA = 2,  ///< Blended over the target by alpha times the blend factor; the result is opaque.
        CUSTOM = 3  ///< Computed by the program's pixel function from the new and the old pixel.
    };

    /// Opaque black.
    constexpr Pixel() = default;
    /// From four channels; alpha defaults to opaque.
    constexpr Pixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = nDefaultAlpha)
        : n(uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16) | (uint32_t(alpha) << 24)) {}
    /// From the packed word n (see n for the layout).
    constexpr Pixel(uint32_t p) : n(p) {}

    /// All four channels equal; alpha counts, so BLANK != BLACK.
    bool operator==(const Pixel& p) const { return n == p.n; }
    /// Any channel differs, alpha included.
    bool operator!=(const Pixel& p) const { return n != p.n; }

    /// r, g and b times f, clamped to 0..255 and truncated; alpha unchanged.
    Pixel operator*(float f) const;
    /// r, g and b divided by f, clamped to 0..255 and truncated; alpha unchanged.
    Pixel operator/(float f) const;
    /// As operator*(float), in place.
    Pixel& operator*=(float f);
    /// As operator/(float), in place.
    Pixel& operator/=(float f);
    /// r, g and b added, stopping at 255; alpha is this pixel's.
    Pixel operator+(const Pixel& p) const;
    /// r, g and b subtracted, stopping at 0; alpha is this pixel's.
    Pixel operator-(const Pixel& p) const;
    /// As operator+, in place.
    Pixel& operator+=(const Pixel& p);
    /// As operator-, in place.
    Pixel& operator-=(const Pixel& p);
    /// Every channel, alpha included, multiplied as fractions of 255: tinting.
    Pixel operator*(const Pixel& p) const;
    /// As operator*(const Pixel&), in place.
    Pixel& operator*=(const Pixel& p);
    /// 255 minus each of r, g and b; alpha unchanged.
    Pixel inv() const;
};

static_assert(sizeof(Pixel) == 4, "Pixel must be exactly four bytes");

/// A colour from channels between 0 and 1. Each channel is the low 8 bits of
/// 255 * x truncated, with no clamping: values outside 0..1 wrap around.
Pixel PixelF(float red, float green, float blue, float alpha = 1.0f);
/// The colour t of the way from p1 to p2, (p2 * t) + (p1 * (1 - t)) with the
/// saturating operators; the alpha is p2's.
Pixel PixelLerp(const Pixel& p1, const Pixel& p2, float t);

/// @name Named colours
/// Opaque, except BLANK. Being short and common, they are best written
/// qualified: `quor::RED`.
///@{
inline constexpr Pixel GREY(192, 192, 192);          ///< (192, 192, 192).
inline constexpr Pixel DARK_GREY(128, 128, 128);     ///< (128, 128, 128).
inline constexpr Pixel VERY_DARK_GREY(64, 64, 64);   ///< (64, 64, 64).
inline constexpr Pixel RED(255, 0, 0);               ///< (255, 0, 0).
inline constexpr Pixel DARK_RED(128, 0, 0);          ///< (128, 0, 0).
inline constexpr Pixel VERY_DARK_RED(64, 0, 0);      ///< (64, 0, 0).
inline constexpr Pixel YELLOW(255, 255, 0);          ///< (255, 255, 0).
inline constexpr Pixel DARK_YELLOW(128, 128, 0);     ///< (128, 128, 0).
inline constexpr Pixel VERY_DARK_YELLOW(64, 64, 0);  ///< (64, 64, 0).
inline constexpr Pixel GREEN(0, 255, 0);             ///< (0, 255, 0).
inline constexpr Pixel DARK_GREEN(0, 128, 0);        ///< (0, 128, 0).
inline constexpr Pixel VERY_DARK_GREEN(0, 64, 0);    ///< (0, 64, 0).
inline constexpr Pixel CYAN(0, 255, 255);            ///< (0, 255, 255).
inline constexpr Pixel DARK_CYAN(0, 128, 128);       ///< (0, 128, 128).
inline constexpr Pixel VERY_DARK_CYAN(0, 64, 64);    ///< (0, 64, 64).
inline constexpr Pixel BLUE(0, 0, 255);              ///< (0, 0, 255).
inline constexpr Pixel DARK_BLUE(0, 0, 128);         ///< (0, 0, 128).
inline constexpr Pixel VERY_DARK_BLUE(0, 0, 64);     ///< (0, 0, 64).
inline constexpr Pixel MAGENTA(255, 0, 255);         ///< (255, 0, 255).
inline constexpr Pixel DARK_MAGENTA(128, 0, 128);    ///< (128, 0, 128).
inline constexpr Pixel VERY_DARK_MAGENTA(64, 0, 64); ///< (64, 0, 64).
inline constexpr Pixel WHITE(255, 255, 255);         ///< (255, 255, 255).
inline constexpr Pixel BLACK(0, 0, 0);               ///< (0, 0, 0).
inline constexpr Pixel BLANK(0, 0, 0, 0);            ///< Fully transparent; what reads outside a sprite give.
///@}

} // namespace quor

// Pixel storage starts on a 64-byte boundary: a sprite's rows then start on
// cache lines whenever its width is a multiple of 16 pixels, so a 16-pixel
// row of a tile is one cache line rather than two. The container keeps its
// type, std::vector<quor::Pixel>; only where its memory comes from changes.
/// @cond INTERNAL
template <>
struct std::allocator<quor::Pixel> {
    using value_type = quor::Pixel;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;
    static constexpr std::align_val_t kAlignment{64};

    constexpr allocator() noexcept = default;
    constexpr allocator(const allocator&) noexcept = default;
    template <class U>
    constexpr allocator(const std::allocator<U>&) noexcept {}
    constexpr allocator& operator=(const allocator&) = default;

    [[nodiscard]] quor::Pixel* allocate(std::size_t n) {
        if (n > max_size()) throw std::bad_array_new_length();
        return static_cast<quor::Pixel*>(::operator new(n * sizeof(quor::Pixel), kAlignment));
    }
    // The unsized form: clang++ offers the sized one only with -fsized-deallocation.
    void deallocate(quor::Pixel* p, std::size_t) noexcept { ::operator delete(p, kAlignment); }
    constexpr std::size_t max_size() const noexcept { return std::size_t(PTRDIFF_MAX) / sizeof(quor::Pixel); }

    friend constexpr bool operator==(const allocator&, const allocator&) noexcept { return true; }
};
/// @endcond
