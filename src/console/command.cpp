/*
 * Forwards command lines through one installed function pointer.
 */
#include "console/command.h"

#include <cstring>

namespace {
CommandInterpreter installed = nullptr;
}  // namespace

void SetCommandInterpreter(CommandInterpreter interpreter) { installed = interpreter; }

int InterpretCommand(SearchState* tree) { return installed ? installed(tree) : kOptionUnknown; }

// Comparing only the length of `word` lets "an" match "analyze", but not the reverse.
int OptionMatch(const char* command, const char* word) {
  const size_t length = std::strlen(word);
  return std::strncmp(command, word, length) == 0;
}
