// Positions for the evaluation symmetry checks (unit test and "evtest"):
// openings, middlegames, passed pawns and races, opposite bishops, pawnless
// endings and king-safety cases, both sides to move.
#pragma once

namespace eval_test {

// Plain pair of string literals with static storage, so entries own nothing and can be built at
// compile time.
struct NamedPosition {
  // Short label that tells the entries apart; it takes no part in the position, so keep it
  // distinct when adding one.
  const char* id;
  // Only the first two FEN fields are given: castling rights, en passant square and move counters
  // are left out, even where kings and rooks stand at home as in "kiwipete".
  const char* fen;  // board, side to move
};

// The array takes its length from the initialiser, so a new entry needs no count to be updated.
// Ranks run from 8 down to 1, capitals are White: "connected_passers" puts the Black king on e6,
// White pawns on c4 and d4, the White king on f2, and Black to move.
inline constexpr NamedPosition kSymmetryPositions[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w"},
    {"e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b"},
    {"sicilian", "r1bqkb1r/pp2pppp/2np1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w"},
    {"qgd", "rnbqkb1r/ppp2ppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR b"},
    {"kings_indian", "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP2BPPP/R1BQK2R b"},
    {"castled_middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w"},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w"},
    {"open_files", "2r2rk1/pp3ppp/2n1b3/3q4/3P4/P1N2N2/1P3PPP/R2QR1K1 b"},
    {"rooks_on_seventh", "6k1/pR3ppp/8/8/8/8/1r3PPP/6K1 w"},
    {"queen_offside", "q5k1/5ppp/8/8/8/8/PPPPPPPP/5QK1 b"},
    {"knight_outpost", "r4rk1/pp3ppp/2p5/3nP3/3P4/2N5/PP3PPP/R4RK1 w"},
    {"trapped_bishop", "rn1qk2r/pppp1ppB/4pn2/8/8/8/PPPPPPPP/RNBQK1NR b"},
    {"pawn_storm", "r1bq1rk1/pppp1pp1/2n2n1p/4p3/4P1PP/2NP1N2/PPP2P2/R1BQKB1R w"},
    {"passed_pawns", "8/5pk1/6p1/1P6/P7/6P1/5PK1/8 w"},
    {"connected_passers", "8/8/4k3/8/2PP4/8/5K2/8 b"},
    {"outside_passer", "8/5kp1/7p/8/P7/6PP/6K1/8 w"},
    {"candidate", "8/1p4k1/8/8/8/8/PPP3K1/8 w"},
    {"hidden_passer", "4k3/5p2/5P2/6P1/8/8/8/4K3 b"},
    {"race_opposition", "8/4k3/8/4K3/4P3/8/8/8 b"},
    {"race_unstoppable", "7k/8/8/8/P7/8/8/7K w"},
    {"kp_one_wing", "8/5pk1/6p1/8/5PK1/6P1/8/8 w"},
    {"rook_pawn_wrong_bishop", "7k/8/8/8/4B3/8/7P/4K3 w"},
    {"opposite_bishops", "4k3/pp2b3/8/8/8/8/PPPP4/4KB2 w"},
    {"opposite_bishops_even", "6k1/4bpp1/8/8/8/3B4/5PP1/6K1 b"},
    {"rook_ending", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w"},
    {"rook_pawn_vs_rook", "4k3/8/8/4P3/4K3/8/r7/R7 w"},
    {"queen_vs_rook", "8/8/8/3k4/8/8/1r6/2Q1K3 w"},
    {"bishop_knight_mate", "8/8/8/4k3/8/8/8/2BNK3 b"},
    {"rook_mate", "8/8/8/8/8/2k5/8/R3K3 w"},
    {"two_knights", "8/8/8/4k3/8/8/8/2NNK3 w"},
    {"minor_vs_minor", "8/8/3nk3/8/8/3BK3/8/8 w"},
    {"bare_kings", "4k3/8/8/8/8/8/8/4K3 b"},
    {"promotion_near", "8/P5k1/8/8/8/8/6Kp/8 w"},
};

}  // namespace eval_test
