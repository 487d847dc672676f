// A small PGN file for the annotation tests: games with tags that need
// escaping, a set-up game that starts with Black, comments and variations
// that suggest moves, a bad move word in the middle of a game, and a game
// after it that starts normally again, with tags whose names begin like
// White and Black.
#pragma once

namespace e2e {

// The game without a result ends at the next game's first tag.
inline const char* kFixture = R"([Event "Fixture \"one\""]
[Site "Here & there"]
[Date "2020.01.01"]
[Round "1"]
[White "Alpha"]
[Black "Beta"]
[Result "1-0"]

1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 {3...g6 holds} 4. Qxf7# 1-0

[Event "Set-up"]
[Site "?"]
[Date "?"]
[Round "2"]
[White "Gamma"]
[Black "Alpha"]
[Result "0-1"]
[FEN "4k3/8/8/8/8/8/q7/4K3 b - - 0 1"]

1... Qb1+ 2. Kd2 (2. Ke2 Qe4+) Qb2+ 3. Ke3 {the king walks} Qc3+ 0-1

[Event "Bad word"]
[White "Delta"]
[Black "Alpha"]
[Result "*"]

1. d4 d5 2. Kd3 Nf6 3. Nf3 *

[Event "No result"]
[White "Alpha"]
[Black "Zeta"]

1. e4 e6 2. d4

[Event "Normal again"]
[White "Alpha"]
[Black "Epsilon"]
[BlackFideId "4100"]
[WhiteTeam "Club"]
[Result "1/2-1/2"]

1. c4 c5 2. Nc3 Nc6 1/2-1/2
)";

inline constexpr int kFixtureGames = 5;

}  // namespace e2e
