// The time texts of the clock commands and the reading of the front end's
// time-control words.
#pragma once

// A time text of decimal parts separated by ':' (the last part in the
// smallest unit): "90", "1:30" and "1:00:00" give 90, 90 and 3600. Any other
// character is reported and skipped; an empty text gives 0. The result is
// limited so that a caller's multiplication by 6000 stays in range.
int ParseTime(const char* text);

// Centiseconds as "%3u:%02u" hours and minutes, in a static text the next
// call overwrites.
const char* DisplayHHMM(unsigned cs);

// The base time of "level": whole minutes ("5") or minutes and seconds
// ("0:30"), in centiseconds. 0 when the word is no such time.
int LevelBaseTime(const char* word, int* centiseconds);

// A decimal number of seconds ("3", "0.1"), not negative and at most a day,
// in centiseconds (rounded). 0 when the word is no such number.
int DecimalSeconds(const char* word, int* centiseconds);

// The moves to the next time control, worked out from the game's move
// number: what is left of the primary control, or of the secondary control
// the game has reached. For moves the engine did not count itself (a game
// replayed, moves made in force mode).
void SetMovesToNextControl();
