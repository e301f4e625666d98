// The installer's icons: 10 the installer itself, 11 a disk, drawn from the
// pictures library's resources (":/pictures/setup_icon.svg",
// ":/pictures/disk_icon.svg").
#pragma once

#include <QPixmap>

namespace setup {

inline constexpr int kSetupIconId = 10;
inline constexpr int kDiskIconId = 11;
inline constexpr int kSetupIconSize = 32;

// The icon as a pixmap of kSetupIconSize pixels; null when it is not there.
QPixmap LoadSetupIcon(int iconId);

}  // namespace setup
