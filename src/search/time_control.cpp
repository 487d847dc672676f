// The clock: how long to think about a move (TimeSet), when to stop
// (TimeCheck, with the periodic progress line), and charging the time a move
// took (TimeAdjust). All times are centiseconds.
#include <atomic>
#include <cmath>
#include <cstdio>

#include "console/format.h"
#include "console/print.h"
#include "console/session.h"
#include "platform/clock.h"
#include "search/search.h"
#include "search/search_globals.h"
#include "search/smp/locks.h"

namespace {

// Both arguments must have the same type: a call that mixes int and int64_t matches the two
// overloads equally well and does not compile, hence the int64_t{...} wrappers at the calls.
inline int Max(int a, int b) { return a > b ? a : b; }
inline int Min(int a, int b) { return a < b ? a : b; }
inline int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
inline int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }
// A time worked out in 64 bits, as the int the records keep (a negative one
// cannot come out, but is kept out all the same). Within kMaxClock, the
// search's multiples of its target stay an int.
inline int ClockValue(int64_t cs) {
  return static_cast<int>(cs < 0 ? 0 : Min(cs, int64_t{kMaxClock}));
}
// Divisors that come from the time control: a control of zero moves (or a
// moves-to-go count that reached zero) must not divide by zero.
inline int AtLeastOne(int n) { return n > 0 ? n : 1; }

}  // namespace

// The addition runs in 64 bits and is then held within plus or minus kMaxClock, so a large
// increment on a full clock cannot wrap.
int ClockSum(int64_t clock, int64_t amount) {
  const int64_t sum = clock + amount;
  return static_cast<int>(sum < -kMaxClock ? -kMaxClock : Min(sum, int64_t{kMaxClock}));
}

int ElapsedSince(int32_t stamp) { return ClockDiff(ReadClock(), static_cast<uint32_t>(stamp)); }

// Builds a base target from the clock, derives the hard limit from it, then adjusts the target.
// The order matters: usage level, pondering, opening bonus and opponent's clock change only the
// target, while a fixed time or a puzzle search replaces both limits.
void TimeSet(int search_type) {
  SharedState& s = *shared;
  const int moves_left = AtLeastOne(s.clock_moves_left);
  // Worked out in 64 bits: clocks and controls a front end may set (days
  // of time, thousands of moves) overflow int in these products.
  const int64_t reserve = int64_t{s.clock_moves_left} * s.clock_operator_time;
  int64_t surplus = 0;
  int64_t target;
  const bool sudden_death = s.clock_sudden_death == 1;
  if (sudden_death) {
    if (!s.clock_increment) {
      // With 35000 left this gives 1000, or 1206 when pondering is on.
      target = s.clock_left / (ponder ? 29 : 35);
    } else {
      target = (s.clock_left - reserve) / (ponder ? 23 : 28) + s.clock_increment;
      // The lower threshold is tested last so that it wins: with 250 left and an increment of 100
      // the target is 50.
      if (s.clock_left < 600) target = s.clock_increment;
      if (s.clock_left < 300) target = s.clock_increment / 2;
    }
  } else {
    int64_t per_move;
    if (s.move_number <= s.clock_moves)
      per_move = (s.clock_time - reserve) / AtLeastOne(s.clock_moves);
    else
      per_move = (s.clock_secondary_time - reserve) / AtLeastOne(s.clock_secondary_moves);
    // Surplus is what remains after the reserve and an average share for each move left. With
    // 80000 on the clock, 10 moves left, a share of 6000 and no reserve or increment, surplus is
    // 20000 and spread 8000. The target is then 6000 below the safety margin, otherwise min(12000,
    // 8000) = 8000.
    surplus = Max(int64_t{0}, s.clock_left - reserve - s.clock_moves_left * per_move);
    const int64_t spread =
        ((int64_t{s.clock_increment} - s.clock_operator_time) * s.clock_moves_left + s.clock_left) /
        moves_left;
    target = surplus < s.clock_safety_margin ? Min(per_move, spread) : Min(2 * per_move, spread);
  }
  if (s.clock_increment > 200 && s.moves_out_of_book <= 1)
    target = static_cast<int64_t>(static_cast<double>(target) * 1.2);
  // Must come before the hard limit, which is capped at seven times this value.
  if (target < 1) target = 5;
  // With 60000 left, no surplus or reserve and a target of 1000, the sum is 16000; the cap of
  // seven targets cuts it to 7000, and half the clock, 30000, leaves it there.
  int64_t hard = surplus / 2 + (s.clock_left - reserve) / 4 + target;
  hard = Min(hard, 7 * target);
  hard = Min(hard, int64_t{s.clock_left} / 2);
  if (usage_level)
    target = static_cast<int64_t>(static_cast<double>(target) * (1.0 + usage_level / 100.0));
  if (!ponder) target = target * 3 / 4;
  int64_t extra = 0;
  if (s.timebook_factor && s.moves_out_of_book < s.timebook_span) {
    const int span = AtLeastOne(s.timebook_span);
    // The bonus shrinks with each move out of book. For a target of 1000, factor 100 and span 10
    // it is 1100 at move 0 and 200 at move 9. Dividing last keeps the fraction.
    extra = target * s.timebook_factor * (s.timebook_span + 1 - s.moves_out_of_book) / span / 100;
    target += extra;
  }
  if (mode != 1 && !s.opponent_is_computer) {
    static const double ratios[6] = {32, 16, 8, 4, 2, 1.5};
    static const int divisors[6] = {96, 48, 24, 12, 6, 3};
    for (int i = 0; i < 6; i++) {
      // Ratios fall, so the first match is the largest deficit. With 1000 against 5000, ratio 4 is
      // the first to match and the target is divided by 12.
      if (s.clock_left * ratios[i] < s.clock_left_opponent) {
        target = target / divisors[i];
        Print(128, "bramik is behind %4.1f on time, reducing by 1/%d.\n", ratios[i], divisors[i]);
        break;
      }
    }
    // These cuts add up: 2500 left halves the target, 1500 quarters it, and 900 sets it to 1.
    if (!s.clock_increment && s.clock_left < s.clock_left_opponent && s.clock_left < 3000) {
      target /= 2;
      if (s.clock_left < 2000) target /= 2;
      if (s.clock_left < 1000) target = 1;
    }
  }
  if (s.time_fixed) target = hard = s.time_fixed;
  // Applies to a fixed time too: 1000 becomes a target of 100 and a hard limit of 300.
  if (search_type == puzzle || s.book_searching) {
    target /= 10;
    hard = 3 * target;
  }
  // Caps the target at three average moves of the first control; 240000 for 40 moves allows 18000.
  if (!sudden_death && !s.time_fixed)
    target = Min(target, int64_t{3} * s.clock_time / AtLeastOne(s.clock_moves));
  s.time_target = ClockValue(target);
  s.time_hard_limit = ClockValue(hard);

  if (search_type != puzzle) {
    if (!sudden_death)
      Print(128, "              time surplus %s  ",
            DisplayTime(static_cast<unsigned>(ClockValue(surplus))));
    else
      Print(128, "              ");
    Print(128, "time limit %s", DisplayTimeKibitz(static_cast<unsigned>(ClockValue(target))));
    Print(128, " (+%s)", DisplayTimeKibitz(static_cast<unsigned>(ClockValue(extra))));
    Print(128, " (%s)", DisplayTimeKibitz(static_cast<unsigned>(ClockValue(hard))));
    if (std::fabs(static_cast<double>(usage_level)) > 0.0001) {
      Print(128, "/");
      Print(128, "(%d)", usage_level);
    }
    if (s.easy_move) Print(128, " [easy move]");
    Print(128, "\n");
  }
  // Also clears the global usage level, so later calls start without it.
  if (s.time_target <= 1) {
    s.time_target = 1;
    usage_level = 0;
  }
}

// Returns 1 to stop and 0 to go on; `busy` is the answer given where the score alone does not
// settle it.
int TimeCheck(SearchState* tree, int busy) {
  SharedState& s = *shared;
  // Thread 0 also checks while it waits at a split, when the workers add
  // their counts to this record.
  const uint64_t nodes = LoadRelaxed(tree->nodes);
  if (search_nodes && nodes >= static_cast<uint64_t>(search_nodes)) return 1;
  if (s.root_move_count == 1 && !s.book_searching && !annotate_mode && !s.pondering &&
      s.depth_iteration > 4)
    return 1;
  int searched = 0;
  for (int i = 0; i < s.root_move_count; i++)
    if (s.root_move_list[i].status & kRootSearched) searched++;
  // With just one root move searched, every later `return busy` means stop.
  if (searched == 1) busy = 1;
  if (s.depth_iteration <= 2) return 0;
  const int elapsed = ElapsedSince(s.search_start);

  if (nodes > static_cast<uint64_t>(s.noise_nodes) && (s.display_options & 32) &&
      elapsed > s.progress_due) {
    Lock(shared->lock_output);
    std::printf("               %2i   %s%7s%c  ", s.depth_iteration,
                DisplayTime(static_cast<unsigned>(elapsed)), tree->progress_text,
                s.pondering ? '?' : '*');
    if ((s.display_options & 32) && (s.display_options & 64)) {
      std::printf("%d. ", s.move_number);
      if (s.root_side != 1) std::printf("... ");
    }
    std::printf("%s(%snps)             \r", tree->root_move_text,
                DisplayKM(static_cast<unsigned>(s.nps)));
    // Rounds up to the next multiple of 1500: a line printed at 3200 makes the next one due after
    // 4500.
    s.progress_due = (elapsed / 1500 + 1) * 1500;
    std::fflush(stdout);
    Unlock(shared->lock_output);
  }

  // Comes after the progress line, so pondering and analysis still show progress but ignore the
  // clock.
  if (s.pondering || analyze_mode) return 0;
  if (elapsed > s.time_hard_limit) return 1;
  if (s.easy_move && !s.time_fixed) {
    if (s.time_target > 100 && elapsed >= s.time_target / 3) return 1;
  }
  if (elapsed < s.time_target) return 0;
  if (s.time_fixed) return 1;

  const unsigned first_status = s.root_move_list[0].status;
  const bool failed_low = (first_status & kRootFailedLowAny) != 0;
  const int r = s.root_score, p = s.previous_root_score;
  const int64_t t = s.time_target, left = int64_t{s.clock_left} - 500;
  if (r == s.window_alpha && !failed_low && searched == 1) return 1;
  // The score has held up. With a target of 1000, `busy` decides up to 2000 and the search stops
  // beyond that.
  if ((r >= p - 24 && !failed_low) || (r > 350 && r >= p - 50)) return elapsed <= 2 * t ? busy : 1;
  // The score has dropped, so the search may run on to 2.5 targets, or until the clock less 500 is
  // used up. After that a moderate drop or a score above 550 leaves it to `busy`; a worse one
  // continues up to seven targets. The hard limit tested above still bounds all of this.
  if (elapsed >= 2.5 * static_cast<double>(t) || left <= elapsed) {
    if (r >= p - 67 && !failed_low) return busy;
    if (r > 550) return busy;
    if (elapsed >= 7 * t) return 1;
    return left <= elapsed ? 1 : 0;
  }
  return 0;
}

void TimeAdjust(int time_used, int opponent) {
  SharedState& s = *shared;
  if (!opponent) {
    s.clock_moves_left--;
    // The charge is capped at the clock, so an overrun leaves 0 and the increment is then added
    // whole: 50 left, 80 used and an increment of 100 give 100.
    s.clock_left -= Min(time_used, s.clock_left);
    if (s.clock_moves_left == 0) {
      // From here on TimeSet takes its sudden-death branch.
      if (s.clock_sudden_death == 2) s.clock_sudden_death = 1;
      s.clock_left = s.clock_left_opponent = s.clock_secondary_time;
      s.clock_moves_left = s.clock_secondary_moves;
      Print(kPrintAll, "time control reached\n");
    }
    s.clock_left = ClockSum(s.clock_left, s.clock_increment);
  } else {
    s.clock_left_opponent -= Min(time_used, s.clock_left_opponent);
    s.clock_left_opponent = ClockSum(s.clock_left_opponent, s.clock_increment);
  }
}
