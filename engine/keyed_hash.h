// The one hash of the engine's indexes over what a user types: SipHash-1-3
// under a key drawn once per run. Texts chosen so that they collide would make
// every lookup walk them all, and without the key nobody can choose such
// texts. What an index finds never depends on the key, only how fast.
#pragma once

#include <cstdint>
#include <string_view>

namespace gadak {

std::uint64_t KeyedHash(std::string_view bytes);

}  // namespace gadak
