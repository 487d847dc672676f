// Detailed help for the EPD commands: a title line naming the command, an
// empty line, then prose lines of at most 61 characters.
#pragma once

constexpr int kEPDHelpCommands = 26;
constexpr int kEPDHelpLines = 22;

// The lines of command `index` (command-table order), ending at the first
// null or after kEPDHelpLines; null for an index out of range.
const char* const* EGHelpParagraph(int index);
