// What the program remembers between runs besides its knowledge, kept by Qt's
// settings under the application's name (on Windows, in the registry). A test
// gives the application a name of its own, so it never reads the user's.
#pragma once

namespace gadak {

// Whether a turn learns from the conversation; true until switched off.
bool LearnsFromConversation();
void SetLearnsFromConversation(bool on);

}  // namespace gadak
