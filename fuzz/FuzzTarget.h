// FuzzTarget: one fuzz entry point, written once and run two ways. Built for libFuzzer (HP_LIBFUZZER) the
// body becomes LLVMFuzzerTestOneInput of that target's own program; otherwise it is listed by name, so the
// corpus replay test can run every target's corpus through the same body in the ordinary build.
//
//   HP_FUZZ_TARGET(byte_range) { hp::contentserver::ResolveRange(fuzz::AsText(input), 100); }
//
// A body may throw only what its code under test documents, and must catch that; anything else that
// escapes is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace hp::fuzz {

using Input = std::span<const std::uint8_t>;
using Body = void (*)(Input);

// Every target of this program, by name.
inline std::map<std::string, Body>& Targets() {
    static std::map<std::string, Body> targets;
    return targets;
}

inline bool Register(const char* name, Body body) { return Targets().emplace(name, body).second; }

inline std::string_view AsText(Input input) { return {reinterpret_cast<const char*>(input.data()), input.size()}; }

}  // namespace hp::fuzz

#ifdef HP_LIBFUZZER
#define HP_FUZZ_ENTRY(name)                                                             \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        HpFuzzBody_##name({data, size});                                                \
        return 0;                                                                       \
    }
#else
#define HP_FUZZ_ENTRY(name) \
    [[maybe_unused]] static const bool hpFuzzRegistered_##name = hp::fuzz::Register(#name, HpFuzzBody_##name);
#endif

#define HP_FUZZ_TARGET(name)                              \
    static void HpFuzzBody_##name(hp::fuzz::Input input); \
    HP_FUZZ_ENTRY(name)                                   \
    static void HpFuzzBody_##name(hp::fuzz::Input input)
