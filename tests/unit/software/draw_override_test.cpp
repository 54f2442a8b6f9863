// The primitives write the target's rows only for objects whose Draw is the
// engine's own. These are the shapes application classes take; an override
// anywhere between the object's class and the engine must be seen.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <quor/lumenforge.h>

#include "headless.h"

namespace {

using quor::Lumenforge;

// A polymorphic base of the application's own, placed before the engine.
struct Other {
    virtual ~Other() = default;
    virtual int Tag() { return tag; }
    int tag = 7;
};

struct Forwarding : Lumenforge {
    bool Draw(int32_t x, int32_t y, quor::Pixel p) override { return Lumenforge::Draw(x, y, p); }
};

struct Plain : Lumenforge {};
struct Final final : Lumenforge {};
struct EngineSecond : Other, Lumenforge {};
struct VirtualBase : virtual Lumenforge {};
struct Diamond : VirtualBase, virtual Lumenforge {};
struct InheritsOverride : Forwarding {};
struct FinalInheritsOverride final : Forwarding {};
struct EngineSecondOverriding : Other, Lumenforge {
    bool Draw(int32_t x, int32_t y, quor::Pixel p) override { return Lumenforge::Draw(x, y, p); }
};
struct VirtualBaseOverriding : virtual Lumenforge {
    bool Draw(int32_t x, int32_t y, quor::Pixel p) override { return Lumenforge::Draw(x, y, p); }
};

struct Case {
    const char* shape;
    std::function<std::unique_ptr<Lumenforge>()> make;
    bool own;
};

template <class T>
std::unique_ptr<Lumenforge> Make() {
    return std::make_unique<T>();
}

TEST(DrawOverride, RowsOnlyWhereDrawIsTheEngines) {
    const std::vector<Case> cases = {
        {"the engine itself", Make<Lumenforge>, true},
        {"plain derived class", Make<Plain>, true},
        {"final class", Make<Final>, true},
        {"engine as second base", Make<EngineSecond>, true},
        {"engine as virtual base", Make<VirtualBase>, true},
        {"engine as shared virtual base", Make<Diamond>, true},
        {"override", Make<Forwarding>, false},
        {"override inherited from a class between", Make<InheritsOverride>, false},
        {"final class inheriting an override", Make<FinalInheritsOverride>, false},
        {"override with the engine second", Make<EngineSecondOverriding>, false},
        {"override with the engine a virtual base", Make<VirtualBaseOverriding>, false},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<Lumenforge> e = c.make();
        EXPECT_EQ(e->quor_DrawIsOwn(), c.own) << c.shape;
    }
    lftest::InstallFakes();
}

} // namespace
