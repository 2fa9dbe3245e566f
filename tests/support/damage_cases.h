// The ways the test disks break, each with what the tool cuts from the
// disk and says about it: one table for the tool's own tests and for the
// check that d88info foresees the same.
#ifndef D88CUT_TESTS_SUPPORT_DAMAGE_CASES_H_
#define D88CUT_TESTS_SUPPORT_DAMAGE_CASES_H_

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/layout_disk.h"

namespace fixture {

struct DamageCase {
  const char* what;
  Edition edition;
  std::function<void(Disk&, Edition)> damage;
  std::vector<std::string> cut;          // files announced and written, in order
  std::map<std::string, Bytes> changed;  // files whose contents differ from the complete disk's
  std::string err;                       // what the tool says on standard error
};

std::vector<DamageCase> DamageCases();

// Disks whose planned sectors carry the marks of the disk itself (deleted
// data, CRC errors, ...), with the lines the tool says of them. Each
// cuts what the same disk does with its marks cleared.
std::vector<DamageCase> MarkedCases();

// Clears every sector's density, deleted mark and status.
void ClearMarks(Disk& disk);

// The complete disk of the case's edition, damaged as the case says.
Disk DamagedDisk(const DamageCase& c);

}  // namespace fixture

#endif  // D88CUT_TESTS_SUPPORT_DAMAGE_CASES_H_
