/*
 * Finds the table files in a list of directories and records them in rgtbdDesc. IInitializeTb
 * drops all earlier registrations, then tries each table and side in each directory through
 * FCheckExistance, which walks the extents. FCheckExtentExistance opens the first file name that
 * exists, checks its size or its decoder, and only then fills in the extent. The result is the
 * number of men of the largest table found.
 */
#include "egtb/registry.h"

#include <cstdio>
#include <cstring>

#include "console/print.h"
#include "egtb/cache.h"
#include "egtb/descriptors.h"
#include "egtb/index/enumeration.h"

int cOpenFilesAttempts = 0;
int cOpenFilesSuceed = 0;
int cCompressed = 0;

namespace {

constexpr char kSeparator = '/';
// Extent letters: 0-9, then a-h for extents 10-17.
constexpr char kExtentChars[] = "0123456789abcdefgh";

// The file names of one extent, in the order they are tried; the first is
// the plain file. Returns the number of names.
int CandidateNames(const char* directory, int id, int side, int extent,
                   char names[5][kTbPathSize]) {
  const CTbDesc& d = rgtbdDesc[id];
  const bool split = d.flags & kTbSplit;
  const size_t length = std::strlen(directory);
  // An empty directory gets no slash, so the bare file name is tried in the current directory.
  const char* slash = length && directory[length - 1] != kSeparator ? "/" : "";
  const char* ending = side == 0 ? "nbw" : "nbb";
  char stem[kTbPathSize - 16];  // room left for the endings
  if (split)
    std::snprintf(stem, sizeof stem, "%s%s%s.%c", directory, slash, d.name, kExtentChars[extent]);
  else
    std::snprintf(stem, sizeof stem, "%s%s%s", directory, slash, d.name);
  int n = 0;
  // For the stem TB/x and White's side the order is x.nbw, x.nbw.emd, x_nbw.emd, x_nbw_emd and
  // xnbw.emd. Five is the most that can be added, which is the size of names. Position 0 must stay
  // the plain file, since the caller takes any other as compressed.
  std::snprintf(names[n++], kTbPathSize, "%s.%s", stem, ending);
  std::snprintf(names[n++], kTbPathSize, "%s.%s.emd", stem, ending);
  if (!split) {
    std::snprintf(names[n++], kTbPathSize, "%s_%s.emd", stem, ending);
    std::snprintf(names[n++], kTbPathSize, "%s_%s_emd", stem, ending);
  }
  if (id < kTbFirstSixMen) std::snprintf(names[n++], kTbPathSize, "%s%s.emd", stem, ending);
  return n;
}

void ReportUnreadable(const char* path, int error) {
  switch (CompErrorKindOf(error)) {
    case kCompOutOfMemory:
      Print(kPrintAll, "*** Unable to read %s - out of memory\n", path);
      break;
    case kCompBroken:
      Print(kPrintAll, "*** Unable to read %s - file broken\n", path);
      break;
    case kCompReadError:
      Print(kPrintAll, "*** Unable to read %s - read error\n", path);
      break;
    default:
      Print(kPrintAll, "*** Unable to read %s - error %d\n", path, error);
      break;
  }
}

void ForgetRegistrations() {
  for (CTbDesc& d : rgtbdDesc)
    for (int side = 0; side < 2; side++) {
      d.bucket_directory[side].reset();
      d.side_lock[side].store(0, std::memory_order_relaxed);
      d.live_extents[side].store(0, std::memory_order_relaxed);
      for (TbExtent& x : d.extent[side]) {
        // The path is what marks an extent as registered, so clearing it makes the next scan look
        // for the file again.
        x.path.reset();
        x.decoder.reset();
        x.disabled.store(0, std::memory_order_relaxed);
      }
    }
}

}  // namespace

bool VCheckSize(int id, int side, int extent, uint64_t size, const char* path) {
  (void)extent;
  const CTbDesc& d = rgtbdDesc[id];
  const uint64_t count = d.entry_count[side];
  // Without a known entry count there is nothing to compare, and the file is accepted.
  if (count == 0) return true;
  uint64_t first = count, second = count;
  // A split side has full extents and a remainder: 10 entries in extents of 4 allow the sizes 4
  // and 2.
  if (d.flags & kTbSplit) {
    first = TbExtentSize(id);
    second = count % first;
  }
  if (size == first || size == second) return true;
  Print(kPrintAll, "*** %s corrupted %llu %llu %llu\n", path,
        static_cast<unsigned long long>(first), static_cast<unsigned long long>(second),
        static_cast<unsigned long long>(size));
  return false;
}

bool FCheckExtentExistance(const char* directory, int id, int side, int extent) {
  CTbDesc& d = rgtbdDesc[id];
  TbExtent& x = d.extent[side][extent];
  // An extent found earlier is kept, so the first directory in the list that has it wins.
  if (x.path) return true;
  char names[5][kTbPathSize];
  const int count = CandidateNames(directory, id, side, extent, names);
  std::FILE* file = nullptr;
  int which = 0;
  for (; which < count; which++) {
    cOpenFilesAttempts++;
    file = std::fopen(names[which], "rb");
    // The search ends at the first name that opens. If that file then fails a check, the remaining
    // names are not tried.
    if (file) break;
  }
  if (!file) return false;
  cOpenFilesSuceed++;
  const char* path = names[which];
  const bool two_byte = d.flags & kTbTwoByteEntries;
  std::unique_ptr<decode_info> decoder;
  bool fits = true;
  if (which == 0) {
    // Sides too large for a size check (and two-byte ones) are taken on trust.
    if (!two_byte && d.entry_count[side] < kTbExtentOneByte) {
      // size stays -1 when the seek fails, so a failed seek and a failed ftell end in the same
      // message.
      long size = -1;
      if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
      if (size < 0) {
        Print(kPrintAll, "*** Seek in %s failed\n", path);
        fits = false;
      } else {
        fits = VCheckSize(id, side, extent, static_cast<uint64_t>(size), path);
      }
    }
  } else {
    cCompressed++;
    const int error = comp_open_file(&decoder, file, 0);
    if (error) {
      ReportUnreadable(path, error);
      fits = false;
    } else if (decoder->block_size != kTbBlockSize) {
      Print(kPrintAll, "*** %s: Unsupported block size %d\n", path, decoder->block_size);
      fits = false;
    } else {
      // Sizes are compared in entries, so the byte count is halved for two-byte tables.
      const uint64_t bytes = comp_decoded_size(decoder.get());
      fits = VCheckSize(id, side, extent, two_byte ? bytes / 2 : bytes, path);
    }
  }
  std::fclose(file);
  if (!fits) return false;
  if (!FRegisterTb(&d)) {
    Print(kPrintAll, "*** Unable to register %s\n", path);
    return false;
  }
  const size_t length = std::strlen(path) + 1;
  // The extent is filled in only after every check and FRegisterTb have succeeded, since a set
  // path counts as registered. The path is copied because names is local.
  x.path.reset(new char[length]);
  std::memcpy(x.path.get(), path, length);
  x.decoder = std::move(decoder);
  x.disabled.store(0, std::memory_order_relaxed);
  // The side's bucket directory is made with its first extent and shared by the later ones.
  if (!d.bucket_directory[side]) d.bucket_directory[side].reset(new TbBucket[kTbBuckets]);
  d.live_extents[side].fetch_add(1, std::memory_order_relaxed);
  return true;
}

bool FCheckExistance(const char* directory, int id, int side) {
  const int extents = TbExtentCount(id, side);
  bool any = false;
  for (int e = 0; e < extents; e++) {
    // The scan stops at the first gap: with extent 2 absent, 0 and 1 stay registered and 3 is not
    // looked for. A later directory can continue from there, as extents already registered count
    // as found.
    if (!FCheckExtentExistance(directory, id, side, e)) break;
    any = true;
  }
  return any;
}

int IInitializeTb(const char* list) {
  cOpenFilesAttempts = cOpenFilesSuceed = 0;
  cbEGTBCompBytes = 0;
  VTbCloseFiles();
  VInitEnumerations();
  VCreateEmptyTbTable();
  VInitDescriptors();
  // Cache entries point into the bucket directories about to be freed.
  VTbClearCache();
  ForgetRegistrations();
  VTbFreeDecodeBlocks();
  // A null list therefore just drops everything registered before.
  if (!list) return 0;

  int highest = 0;
  // Directories are separated by commas or semicolons. One that is too long is reported and
  // skipped, and the scan goes on with the next.
  for (const char* at = list;;) {
    const char* end = at + std::strcspn(at, ",;");
    const size_t length = static_cast<size_t>(end - at);
    if (length >= static_cast<size_t>(kTbDirectorySize)) {
      Print(kPrintAll, "*** tablebase directory name longer than %d characters skipped\n",
            kTbDirectorySize - 1);
    } else {
      char directory[kTbDirectorySize];
      std::memcpy(directory, at, length);
      directory[length] = 0;
      for (int id = 1; id < kTbCount; id++) {
        bool found = FCheckExistance(directory, id, 0);
        // A symmetric table needs only side 0. For the others the call stands before the ||, so
        // side 1 is looked for even when side 0 was found.
        if (!(rgtbdDesc[id].flags & kTbSymmetric))
          found = FCheckExistance(directory, id, 1) || found;
        if (found && id > highest) highest = id;
      }
    }
    if (!*end) break;
    at = end + 1;
  }
  // Decode blocks are needed only for compressed files, and failing to get them ends the program.
  if (cCompressed)
    if (const int error = ITbAllocDecodeBlocks()) {
      Print(kPrintAll, "*** Cannot allocate decode block: error code %d\n", error);
      BramikExit(1);
    }
  VTbClearCache();
  // Ids are grouped by number of men, so the highest one found decides the result. A single
  // five-man table is enough to return 5.
  if (highest >= kTbFirstSixMen) return 6;
  if (highest >= kTbFirstFiveMen) return 5;
  if (highest >= kTbFirstFourMen) return 4;
  return highest ? 3 : 0;
}
