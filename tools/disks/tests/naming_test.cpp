#include "tools/disks/naming.h"

#include <gtest/gtest.h>

#include "setup/script/setup_script.h"

namespace disks {
namespace {

TEST(Naming, PackedNamesMapBackThroughTheInstaller) {
  ExtensionTable table;
  struct Case {
    const char* name;
    const char* packed;
  } cases[] = {
      {"quavlet1.hlp", "quavlet1.hl_"}, {"libcueport.so", "libcueport.s_"},
      {"libsongweld.so", "libsongweld.s_"}, {"kt_reset.mid", "kt_reset.mi_"},
      {"bsrock1.mid", "bsrock1.mi_"},   {"x.c", "x._"},
      {"quavlet1", "quavlet1"},         // no extension: keeps its name
      {"a.desktop", "a.desktop"},       // too long to map
      {"lib.so.6", "lib.so.6"},         // the installer maps from the first dot
      {"odd.in_", "odd.in_"},           // already ends in '_'
      {".hidden", ".hidden"},
  };
  for (const Case& c : cases) EXPECT_EQ(table.PackedName(c.name), c.packed) << c.name;

  setup::SetupScript script;
  for (const auto& [packed, real] : table.mappings()) script.extensionMappings.push_back({packed, real});
  EXPECT_EQ(table.mappings().size(), 4u);  // hl_, s_, mi_, _
  for (const Case& c : cases) {
    std::string target = c.packed;
    setup::ApplyExtensionMapping(script, target);
    EXPECT_EQ(target, c.name) << c.packed;
  }
}

TEST(Naming, APackedExtensionTakenByAnotherKeepsTheName) {
  ExtensionTable table;
  EXPECT_EQ(table.PackedName("a.mid"), "a.mi_");
  EXPECT_EQ(table.PackedName("b.mix"), "b.mix");  // "mi_" already means "mid"
  EXPECT_EQ(table.PackedName("c.MID"), "c.MID");  // would come back lower case
  EXPECT_EQ(table.PackedName("d.mid"), "d.mi_");
  EXPECT_EQ(table.mappings().size(), 1u);
}

}  // namespace
}  // namespace disks
