// The nine tag lines of a saved game ("savegame", "tags").
#pragma once

#include <cstdio>

// Event, Site, today's Date, Round, White, WhiteElo, Black, BlackElo and
// Result, with quotes and backslashes in the values escaped.
void WritePgnTags(std::FILE* out);
