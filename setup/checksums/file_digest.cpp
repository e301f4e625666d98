#include <QByteArrayView>
#include <QCryptographicHash>

#include "platform/fs/fs.h"
#include "setup/checksums/expanded_sums.h"

namespace setup {

// Qt's SHA-256, already in every program that links this: the installer
// and the diskette tool.
std::optional<std::string> Sha256OfFile(const std::string& path) {
  std::string bytes;
  if (!platform::fs::ReadFile(path, bytes)) return std::nullopt;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return hash.result().toHex().toStdString();
}

}  // namespace setup
