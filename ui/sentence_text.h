// A sentence as the windows show it, from its number.
#pragma once

#include <QString>
#include <cstdint>

#include "engine/tables.h"

namespace gadak {

// The sentence as the log shows it, with its leading space; a number past the
// table as the listings show it (" #n").
QString SentenceText(const Engine& engine, std::uint32_t s);

// The same inside quotation marks, without the leading space: „ala ma kota”.
QString Quoted(const Engine& engine, std::uint32_t s);

}  // namespace gadak
