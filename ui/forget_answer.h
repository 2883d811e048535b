// Forgetting one answer when the user asks for it: a question first, "Nie"
// the default, then the forget, and the box that says when memory ran out.
// The knowledge browser's buttons and the chat window's "Zła odpowiedź" ask
// and forget through here alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/forget.h"
#include "engine/tables.h"

class QWidget;

namespace gadak {

class Tprogres;

// Asks whether to forget answer `v` of sentence `k`, taught `times` times:
// with `repeats`, that alone; without, every time or once, both offered when
// it was taught more than once. Returns the choice, nothing when declined.
// The question's loop runs the owner's timers.
std::optional<Repeats> AskForgetAnswer(QWidget* owner, const Engine& engine, std::uint32_t k,
                                       std::uint32_t v, std::uint64_t times,
                                       std::optional<Repeats> repeats = std::nullopt);

// ForgetAnswer once the knowledge is ready (KnowledgeReady, its wait shown in
// `progress`), and when memory runs out, the box saying that nothing was
// forgotten. Returns how many answers went.
std::size_t ForgetAnswerAsked(QWidget* owner, Engine& engine, Tprogres& progress, std::uint32_t k,
                              std::uint32_t v, Repeats repeats);

}  // namespace gadak
