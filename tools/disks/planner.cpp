/*
 * Places the pieces in two passes over the same list: first what has to lie on disk 1, then the
 * rest, which gets only the room that is left. `space` tracks the room on each diskette and grows
 * in step with plan.disks, so index k in both stands for diskette k + 1. When the result is false
 * the plan is only partly filled.
 */
#include "tools/disks/planner.h"

#include "tools/disks/diskette.h"

namespace disks {

bool PlanDisks(const std::vector<Piece>& pieces, const std::vector<ExtraFile>& diskOneExtras,
               std::uint64_t capacity, Plan& plan, std::string& error) {
  plan = Plan{};
  plan.diskOf.assign(pieces.size(), 0);
  std::vector<DisketteSpace> space(1, DisketteSpace(capacity));
  plan.disks.emplace_back();

  std::uint64_t diskOneNeeds = 0;
  auto addToDiskOne = [&](std::string_view dir, std::string_view name, std::uint64_t size) {
    // Added before the test, so that the total in the message includes the file that did not fit.
    diskOneNeeds += ClusteredSize(size);
    if (!space[0].Fits(dir, name, size)) {
      error = "disk 1 cannot hold the installer and what it runs: " + std::string(name) +
              " does not fit (" + std::to_string(diskOneNeeds) + " bytes needed so far, " +
              std::to_string(capacity) + " on a diskette)";
      return false;
    }
    space[0].Add(dir, name, size);
    return true;
  };
  for (const ExtraFile& extra : diskOneExtras) {
    if (!addToDiskOne(".", extra.name, extra.size)) return false;
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    if (!RunsFromDiskOne(p.placement)) continue;
    if (!addToDiskOne(p.dir, p.diskName, p.size)) return false;
    plan.disks[0].push_back(i);
    plan.diskOf[i] = 1;
  }

  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    if (RunsFromDiskOne(p.placement)) continue;
    // The search starts at disk 1 for each piece, so a small file can fill a gap on an early
    // diskette after later ones were opened.
    std::size_t disk = 0;
    while (disk < space.size() && !space[disk].Fits(p.dir, p.diskName, p.size)) ++disk;
    if (disk == space.size()) {
      // Trying an empty diskette tells a piece that is too big from diskettes that are merely
      // full. Without it, a new diskette would be given a piece it cannot hold.
      DisketteSpace empty(capacity);
      if (!empty.Fits(p.dir, p.diskName, p.size)) {
        error = p.installName + " is " + std::to_string(p.size) + " bytes" +
                (p.compressed ? " compressed" : "") + ", more than one diskette holds (" +
                std::to_string(capacity) +
                " bytes); the setup script cannot split a file over two diskettes";
        return false;
      }
      if (space.size() == static_cast<std::size_t>(kMaxDiskettes)) {
        error = "the product needs more than " + std::to_string(kMaxDiskettes) +
                " diskettes, the most a setup script can name";
        return false;
      }
      space.emplace_back(capacity);
      plan.disks.emplace_back();
    }
    space[disk].Add(p.dir, p.diskName, p.size);
    plan.disks[disk].push_back(i);
    plan.diskOf[i] = static_cast<int>(disk) + 1;
  }
  return true;
}

}  // namespace disks
